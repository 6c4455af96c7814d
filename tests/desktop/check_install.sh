#!/usr/bin/env bash
# `cmake --install` into a scratch prefix gives one folder layout: the programs
# in bin, their data in share/kvx400, the desktop files and manual pages in
# their usual places; the installed kvx400, started from another folder, goes
# online with its built-in virtual unit.
#   check_install.sh BUILD_DIR
set -uo pipefail
build=$1
prefix=$(mktemp -d)
elsewhere=$(mktemp -d)
app=""
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; rm -rf "$prefix" "$elsewhere"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }

fail=0
for f in bin/kvx400 bin/kvx400-sim share/kvx400/LICENSE \
         share/applications/org.kvx400.kvx400.desktop share/metainfo/org.kvx400.kvx400.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.kvx400.kvx400.svg share/man/man1/kvx400.1 share/man/man1/kvx400-sim.1; do
  if [ -e "$prefix/$f" ]; then echo "ok: $f"; else echo "FAIL: $f missing" >&2; fail=1; fi
done
# The icon rendered at each size of the hicolor theme, a PNG of that size.
for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/org.kvx400.kvx400.png"
  got=$(python3 -c 'import struct,sys; h=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", h[16:24]) if h[:8]==b"\x89PNG\r\n\x1a\n" else "no PNG")' "$png" 2>/dev/null)
  if [ "$got" = "${size}x${size}" ]; then echo "ok: ${size}x${size} icon"; else echo "FAIL: ${size}x${size} icon is ${got:-missing}" >&2; fail=1; fi
done
man -l "$prefix/share/man/man1/kvx400.1" 2>/dev/null | grep -q "kvx400 - remote control" || { echo "FAIL: man page" >&2; fail=1; }
# The data folder the page names is the one of the prefix installed to, not of the configure step.
if grep -q -- "^\.B $prefix/share/kvx400/\$" "$prefix/share/man/man1/kvx400.1"; then echo "ok: man page names $prefix/share/kvx400"; else
  echo "FAIL: man page does not name $prefix/share/kvx400" >&2; grep -n "share/kvx400" "$prefix/share/man/man1/kvx400.1" >&2; fail=1; fi

cd "$elsewhere"
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$elsewhere/config" QT_LOGGING_RULES="kvx.status.info=true" \
  "$prefix/bin/kvx400" --simulate --connect >out 2>err &
app=$!
for _ in $(seq 1 100); do
  grep -q "online .* ms after Start" err && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if grep -q "online .* ms after Start" err; then echo "ok: installed kvx400 --simulate went online"; else
  echo "FAIL: installed kvx400 --simulate did not go online" >&2; cat err >&2; fail=1; fi
# Its window icon is made of the PNGs: the SVG icon engine was not loaded to
# start it. (Where Qt's SVG module is installed, Qt's own image reader loads its
# image plugin while it looks for the format of the style's built-in icons of
# the menu bar and the Stop button.)
if [ -r "/proc/$app/maps" ] && grep -q "libQt6Core" "/proc/$app/maps"; then
  if grep -q "iconengines/libqsvgicon" "/proc/$app/maps"; then
    echo "FAIL: the SVG icon engine is loaded" >&2; fail=1
  else echo "ok: no SVG icon engine loaded"; fi
else echo "FAIL: cannot read the program's mappings" >&2; fail=1; fi
# On its local line it has not loaded Qt Network: that comes with its network module.
if grep -q "libQt6Network" "/proc/$app/maps" 2>/dev/null; then echo "FAIL: Qt Network loaded on a local line" >&2; fail=1
else echo "ok: no Qt Network on a local line"; fi
[ -e "$elsewhere/KVX400.BIN" ] && echo "ok: settings file in the working folder" || { echo "FAIL: no KVX400.BIN" >&2; fail=1; }
kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; app=""

# On a network endpoint (the installed virtual unit on TCP) it loads the
# installed network module and goes online through it.
module=$(find "$prefix" -name kvx400-network.so)
if [ -n "$module" ]; then echo "ok: ${module#"$prefix"/}"; else echo "FAIL: kvx400-network.so not installed" >&2; fail=1; fi
"$prefix/bin/kvx400-sim" --listen 127.0.0.1:0 >sim.out 2>sim.err &
sim=$!
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; kill "$sim" 2>/dev/null; rm -rf "$prefix" "$elsewhere"' EXIT
for _ in $(seq 1 50); do [ -s sim.out ] && break; sleep 0.1; done
endpoint=$(head -n1 sim.out)
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$elsewhere/config2" QT_LOGGING_RULES="kvx.status.info=true" \
  "$prefix/bin/kvx400" --device "COM1=$endpoint" --connect >out2 2>err2 &
app=$!
for _ in $(seq 1 100); do
  grep -q "online .* ms after Start" err2 && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if grep -q "online .* ms after Start" err2 && grep -q "$module" "/proc/$app/maps"; then
  echo "ok: installed kvx400 went online on $endpoint through its network module"
else echo "FAIL: installed kvx400 did not go online on '$endpoint' through $module" >&2; cat sim.err err2 >&2; fail=1; fi
exit $fail
