#!/usr/bin/env bash
# Builds and runs the benchmarks against virtual units:
#   poll_bench   - kvx400 offscreen: poll period, CPU, start-up time;
#   motion_bench - the jog pad at 1000 pointer events per second and the move buttons.
#   bench/run.sh [seconds]   (default 30 for the poll, 20 per phase for the pads)
set -euo pipefail
cd "$(dirname "$0")/.."
make build >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$OLDPWD/build/bench/poll_bench" "$OLDPWD/build/app/kvx400/kvx400" "${1:-30}"
"$OLDPWD/build/bench/motion_bench" "${1:-20}"
