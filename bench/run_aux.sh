#!/usr/bin/env bash
# Builds and runs the auxiliary windows' benchmark: the analyzer, the help viewer
# and the move monitor under load, against kvx400-sim.
#   bench/run_aux.sh [seconds]   (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
make build >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$OLDPWD/build/bench/aux_bench" "$OLDPWD/build/app/kvx400-sim/kvx400-sim" "${1:-20}"
