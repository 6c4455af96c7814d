#!/usr/bin/env bash
# Builds and runs the soak: kvx400 offscreen online against a virtual unit with
# a seeded random share of faulty replies.
#   bench/soak.sh [soak options]   e.g. --minutes 10 --fault-share 5 --seed 1
set -euo pipefail
cd "$(dirname "$0")/.."
make build >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$OLDPWD/build/bench/soak" "$OLDPWD/build/app/kvx400/kvx400" "$@"
