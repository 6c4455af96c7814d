#!/usr/bin/env bash
# Installs the Debian packages one job needs, and only those:
#   install-deps.sh run         build and run the two programs
#   install-deps.sh test        ... and build and run every test (the default)
#   install-deps.sh fuzz        ... and build the fuzz targets (clang, libFuzzer)
#   install-deps.sh screenshot  ... and take the screenshots of docs/
#   install-deps.sh deb         ... and build and check the Debian package
# librsvg2-bin renders the icon's PNGs from its SVG at build time. ser2net
# serves the virtual unit's line over TCP in the end-to-end tests of units
# behind a serial device server. fonts-noto-mono makes "monospace" a face that
# Qt does not flag as fixed-pitch, which the tests must not mind.
# fonts-dejavu-core: the faces the layout tests measure with (and the
# screenshots are taken with), whatever other fonts the machine has.
# Several jobs may be given. Does nothing (and asks for no privileges) when
# every package is already present. With --list first, prints the packages of the
# jobs, one a line, and installs nothing.
set -euo pipefail

run=(build-essential cmake pkg-config
     qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6serialport6
     qcoro-qt6-dev libgl-dev librsvg2-bin)
test=(ccache python3
      xvfb xauth x11-utils appstream desktop-file-utils man-db
      dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 ser2net fonts-noto-mono
      fonts-dejavu-core)
fuzz=(clang libclang-rt-14-dev)
screenshot=(xvfb xauth x11-utils imagemagick xdotool fonts-dejavu-core)
deb=(debhelper lintian)

list=0
if [ "${1-}" = "--list" ]; then list=1; shift; fi
jobs=("$@")
[ ${#jobs[@]} -eq 0 ] && jobs=(test)
packages=("${run[@]}")
for job in "${jobs[@]}"; do
  case "$job" in
    run) ;;
    test) packages+=("${test[@]}") ;;
    fuzz) packages+=("${fuzz[@]}") ;;
    screenshot) packages+=("${screenshot[@]}") ;;
    deb) packages+=("${test[@]}" "${deb[@]}") ;;
    *) echo "install-deps.sh: unknown job '$job' (run, test, fuzz, screenshot, deb)" >&2; exit 2 ;;
  esac
done

if [ "$list" -eq 1 ]; then printf '%s\n' "${packages[@]}" | sort -u; exit 0; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    case " ${missing[*]-} " in *" $p "*) ;; *) missing+=("$p") ;; esac
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
