#!/usr/bin/env bash
# Builds the Debian package from a copy of this tree (so the build leaves the
# tree and its parent folder as they were) and checks it with lintian; fails on
# any lintian error or warning.
#   scripts/build-deb.sh [OUT_DIR]      (default build-deb; `make deb` runs it)
# DEB_BUILD_OPTIONS works as usual, e.g. DEB_BUILD_OPTIONS=nocheck skips the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-deb}")
for tool in dpkg-buildpackage dh lintian; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh deb" >&2; exit 1; }
done
version=$(dpkg-parsechangelog -S Version)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src="$work/kvx400-$version"
mkdir -p "$src"
# The tree without build folders and without the repository itself.
tar --exclude='./build*' --exclude='./.git' --exclude='./Testing' -cf - . | tar -xf - -C "$src"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$jobs}"
(cd "$src" && dpkg-buildpackage -us -uc -b)
mkdir -p "$out"
rm -f "$out"/kvx400*_"$version"_*
mv "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$out"/
changes=$(ls "$out"/kvx400_"$version"_*.changes)
echo "lintian $changes"
lintian --fail-on error,warning --info "$changes"
ls -l "$out"
