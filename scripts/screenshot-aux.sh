#!/usr/bin/env bash
# Screenshots of the protocol analyzer, the help window and the "Move Mon" page
# under a virtual X server: docs/analyzer.png, docs/help.png, docs/move-monitor.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test screenshot
make build >/dev/null
display=:$(( 90 + RANDOM % 9 ))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb build/tools/aux_screens docs
