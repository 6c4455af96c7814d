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
[ -e "$elsewhere/KVX400.BIN" ] && echo "ok: settings file in the working folder" || { echo "FAIL: no KVX400.BIN" >&2; fail=1; }
exit $fail
