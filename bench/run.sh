#!/usr/bin/env bash
# Builds and runs the poll benchmark: kvx400 offscreen against a virtual unit.
#   bench/run.sh [seconds]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
make build >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$OLDPWD/build/bench/poll_bench" "$OLDPWD/build/app/kvx400/kvx400" "${1:-30}"
