#!/usr/bin/env bash
# Checks an installed kvx400 (e.g. `sudo apt install ./build-deb/kvx400_*.deb`)
# as a user meets it: started with the command of its desktop entry, in a
# desktop session of its own (tests/desktop/a11y_session.sh), from the home
# folder of a fresh user who has added a control list, it lists that list beside
# the shipped ones, finds its help file, and keeps its settings in the user's
# configuration folder. It goes online with its built-in virtual unit
# (--simulate --connect after the entry's command), as the pages open only then.
#   scripts/check-installed.sh [DESKTOP_FILE]   (default /usr/share/applications/org.kvx400.kvx400.desktop)
set -euo pipefail
cd "$(dirname "$0")/.."
entry=${1:-/usr/share/applications/org.kvx400.kvx400.desktop}
[ -f "$entry" ] || { echo "no desktop entry $entry: install the package first" >&2; exit 1; }
read -r -a command <<<"$(sed -n 's/^Exec=//p' "$entry" | head -n1)"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.local/share/kvx400" "$home/.config"
printf 'My Camera\nZoom In, H, 81 01 04 07 02 FF\n' >"$home/.local/share/kvx400/My-Camera.CCL"
echo "starting: ${command[*]} (from $entry)"
cd "$home"
# a11y_session.sh gives the program its own XDG_CONFIG_HOME; the user's data folder is the fresh home's.
HOME=$home XDG_DATA_HOME=$home/.local/share bash "$OLDPWD/tests/desktop/a11y_session.sh" \
  "$OLDPWD/tests/desktop/installed_walk.py" --user-list My-Camera.CCL --shipped-list Demo-Hex-Camera.CCL \
  -- "${command[@]}" --simulate --connect
if [ -e "$home/KVX400.BIN" ]; then echo "FAIL: KVX400.BIN in the home folder" >&2; exit 1; fi
echo "ok: no KVX400.BIN in the home folder"
