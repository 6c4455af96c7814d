#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the fuzz targets (clang and
# its libFuzzer and sanitizer runtimes) and the screenshot script need; ser2net
# serves the virtual unit's line over TCP in the end-to-end tests of units
# behind a serial device server.
# Does nothing (and asks for no privileges) when every package is already present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6serialport6
  qcoro-qt6-dev libgl-dev libqt6svg6
  clang libclang-rt-14-dev
  xvfb xauth x11-utils imagemagick xdotool
  appstream desktop-file-utils man-db
  dbus at-spi2-core python3 python3-pyatspi gir1.2-atspi-2.0
  ser2net
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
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
