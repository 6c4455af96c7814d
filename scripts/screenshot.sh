#!/usr/bin/env bash
# Every screenshot in docs/ from the current build: kvx400 under a virtual X server,
# online with the built-in virtual unit, each page in turn (the "Factory" page
# unlocked with KVX400_FACTORY_PASSWORD, else the default), "Move Mon" with a few
# moves logged, the protocol analyzer, the tour help, a settings file compared
# with the unit (compare.png) and the units found on the line (find-units.png). Three screens:
#   docs/<page>.png             a 1600 x 1000 screen: the window at its default size
#   docs/1024x600/<page>.png    a 1024 x 600 screen: the window fills it
#   docs/scale-2/<page>.png     QT_SCALE_FACTOR=2 on a 2560 x 1700 screen
#   scripts/screenshot.sh [OUT-DIR]    (default docs)
# Each run starts with a fresh user configuration and working folder, so nothing
# remembered from an earlier run changes the pictures, and with fontconfig told
# of the DejaVu faces only (fonts-dejavu-core, the faces the layout tests measure
# with), so other fonts this machine has do not change them either.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test screenshot
make build >/dev/null
out=${1:-docs}
tool=$PWD/build/tools/aux_screens
fonts=$(mktemp -d)
trap 'rm -rf "$fonts"' EXIT
cat >"$fonts/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$fonts/cache</cachedir>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>Sans Serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>
EOF

# shoot DIR SCREEN SCALE
shoot() {
  local dir=$1 screen=$2 scale=$3 display xvfb work
  mkdir -p "$dir"
  dir=$(realpath "$dir")
  display=:$(( 90 + RANDOM % 9 ))
  while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=:$(( 90 + RANDOM % 9 )); done
  Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  work=$(mktemp -d)
  sleep 1
  local rc=0
  (cd "$work" && DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale FONTCONFIG_FILE="$fonts/fonts.conf" \
     XDG_CONFIG_HOME="$work/config" "$tool" "$dir") || rc=$?
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
  return $rc
}

shoot "$out" 1600x1000 1
shoot "$out/1024x600" 1024x600 1
shoot "$out/scale-2" 2560x1700 2
