#!/usr/bin/env bash
# Starts kvx400 under a virtual X server against the built-in virtual unit, waits
# until it is online, and saves the main window as docs/screenshot.png.
#   scripts/screenshot.sh [OUT.png] [PAGE]   PAGE: tab index 0..8 ("Jog" .. "Move Mon")
#   SCREEN=1024x600 scripts/screenshot.sh docs/screen-1024x600.png   a small screen
#   SCALE=2 scripts/screenshot.sh docs/scale-2.png                   QT_SCALE_FACTOR=2
# The program starts with a fresh user configuration, so no remembered geometry
# from an earlier run changes the picture.
# The "Factory" page (7) is unlocked first with the factory password
# (KVX400_FACTORY_PASSWORD, else the default), typed into its password box.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test screenshot
make build >/dev/null
out=${1:-docs/screenshot.png}
page=${2:-0}
screen=${SCREEN:-1600x1000}
scale=${SCALE:-1}
display=:$(( 90 + RANDOM % 9 ))
Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
cleanup() { kill "$app" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
sleep 1
(cd "$work" && DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale XDG_CONFIG_HOME="$work/config" \
   "$OLDPWD/build/app/kvx400/kvx400" --simulate --connect \
   >/dev/null 2>&1) &
app=$!
# Online once the title says so.
id=""
for _ in $(seq 1 100); do
  id=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -E '"KVX-400 .* Online"' | awk '{print $1}' | head -n1 || true)
  [ -n "$id" ] && break
  sleep 0.2
done
[ -n "$id" ] || { echo "kvx400 did not go online" >&2; exit 1; }
if [ "$page" -gt 0 ]; then
  # The tabs take Ctrl+Tab once they have focus.
  DISPLAY=$display xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  DISPLAY=$display xdotool windowfocus --sync "$id" >/dev/null 2>&1 || true
  for _ in $(seq 1 "$page"); do DISPLAY=$display xdotool key --window "$id" ctrl+Tab; sleep 0.2; done
fi
if [ "$page" -eq 7 ]; then
  # The password box has the keyboard once the locked page is shown.
  DISPLAY=$display xdotool type --window "$id" --delay 50 "${KVX400_FACTORY_PASSWORD:-7281}"
  DISPLAY=$display xdotool key --window "$id" Return
  sleep 0.3
fi
sleep 1.5   # let the live display settle on a few polls
DISPLAY=$display import -window "$id" "$out"
echo "saved $out"
