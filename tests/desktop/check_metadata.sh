#!/usr/bin/env bash
# The AppStream metainfo and the desktop entry pass their validators.
#   check_metadata.sh METAINFO DESKTOP
set -euo pipefail
for tool in appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
appstreamcli validate --no-net --pedantic "$1"
desktop-file-validate "$2"
echo "metainfo and desktop entry valid"
