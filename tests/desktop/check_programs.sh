#!/usr/bin/env bash
# Both programs as a user meets them on the command line: they agree on the
# version, --help ends with examples, and kvx400 without a display says so in
# one line on standard error and exits 1 (no display set, one that cannot be
# reached, a window system plugin that is not there).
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
# Each way of having no window system gets its own line: what is missing, and
# when Qt tried, Qt's own reason.
for case in "unset" "unreachable" "no plugin"; do
  case "$case" in
    unset) env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$kvx400" >out 2>err; rc=$?
           says='neither DISPLAY nor WAYLAND_DISPLAY is set' ;;
    unreachable) env -u WAYLAND_DISPLAY DISPLAY=:9876 QT_QPA_PLATFORM=xcb "$kvx400" >out 2>err; rc=$?
                 says='DISPLAY=:9876 .*: could not connect to display :9876' ;;
    "no plugin") env -u QT_QPA_PLATFORM "$kvx400" -platform no-such-plugin >out 2>err; rc=$?
                 says='"no-such-plugin": Could not find the Qt platform plugin' ;;
  esac
  check "no display ($case): exit 1" '[ "$rc" -eq 1 ]'
  check "no display ($case): one line on stderr" '[ "$(wc -l <err)" -eq 1 ] && grep -q "QT_QPA_PLATFORM=offscreen" err'
  check "no display ($case): says why ($(cat err))" 'grep -q -- "$says" err'
  check "no display ($case): nothing on stdout" '[ ! -s out ]'
done
exit $fail
