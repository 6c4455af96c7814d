#!/usr/bin/env bash
# Both programs as a user meets them on the command line: they agree on the
# version, --help ends with examples, and kvx400 without a display says so in
# one line on standard error and exits 1 (both when no display is set and when
# the one set cannot be reached).
#   check_programs.sh KVX400 KVX400_SIM
set -uo pipefail
kvx400=$1
sim=$2
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1" >&2; fail=1; else echo "ok: $1"; fi; }

v1=$("$kvx400" --version)
v2=$("$sim" --version)
check "versions agree ($v1 / $v2)" '[ "${v1#kvx400 }" = "${v2#kvx400-sim }" ] && [ -n "${v1#kvx400 }" ]'
help1=$("$kvx400" --help)
help2=$("$sim" --help)
check "kvx400 --help has examples" 'grep -q "^Examples:" <<<"$help1" && grep -q -- "kvx400 --simulate" <<<"$help1"'
check "kvx400-sim --help has examples" 'grep -q "^Examples:" <<<"$help2"'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for case in "unset" "unreachable"; do
  if [ "$case" = unset ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$kvx400" >out 2>err
  else
    env -u WAYLAND_DISPLAY DISPLAY=:9876 QT_QPA_PLATFORM=xcb "$kvx400" >out 2>err
  fi
  rc=$?
  check "no display ($case): exit 1" '[ "$rc" -eq 1 ]'
  check "no display ($case): one line on stderr" '[ "$(wc -l <err)" -eq 1 ] && grep -q "DISPLAY" err && grep -q "QT_QPA_PLATFORM=offscreen" err'
  check "no display ($case): nothing on stdout" '[ ! -s out ]'
done
exit $fail
