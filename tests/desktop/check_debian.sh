#!/usr/bin/env bash
# The Debian packaging agrees with the rest of the tree: the changelog's version
# is the project's, and every build dependency of debian/control is one that
# scripts/install-deps.sh installs for `make test` (so a tree that passes its
# tests has what the package build needs, debhelper aside). Where debhelper is
# installed, the machine has every build dependency.
# The package's Homepage is the project's site.
#   check_debian.sh SOURCE_DIR PROJECT_VERSION HOMEPAGE
set -uo pipefail
src=$1
version=$2
homepage=${3-}
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1" >&2; fail=1; else echo "ok: $1"; fi; }

changelog=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
check "changelog version $changelog is the project's $version" '[ "$changelog" = "$version" ]'
control_homepage=$(sed -n 's/^Homepage: *//p' "$src/debian/control")
check "Homepage $control_homepage is the project's $homepage" '[ "$control_homepage" = "$homepage" ]'

# The build dependencies, without versions, profiles and debhelper itself.
needed=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$src/debian/control" | sed '$d' | sed 's/^Build-Depends://' |
         tr ',' '\n' | sed 's/[(<\[].*//; s/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v '^$' | grep -v '^debhelper')
installed=$(bash "$src/scripts/install-deps.sh" --list test)
for p in $needed; do
  check "build dependency $p is installed for make test" 'grep -qx "$p" <<<"$installed"'
done

if command -v dh >/dev/null && command -v dpkg-checkbuilddeps >/dev/null; then
  check "every build dependency is installed" '(cd "$src" && dpkg-checkbuilddeps)'
else
  echo "skip: debhelper is not installed (scripts/install-deps.sh deb), so the package cannot be built here"
fi
exit $fail
