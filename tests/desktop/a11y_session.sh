#!/usr/bin/env bash
# Runs a program in a desktop session of its own, as a screen reader meets it:
# a virtual X server, a D-Bus session bus and the accessibility bus (AT-SPI),
# then the walker (a Python script with pyatspi) against the program.
#   a11y_session.sh WALKER [WALKER ARGS...] -- PROGRAM [PROGRAM ARGS...]
# Exits with the walker's status.
set -euo pipefail
walker_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do walker_args+=("$1"); shift; done
[ $# -gt 1 ] || { echo "usage: $0 WALKER [ARGS...] -- PROGRAM [ARGS...]" >&2; exit 2; }
shift
walker_args[0]=$(realpath "${walker_args[0]}")

python=/usr/bin/python3
[ -x "$python" ] || python=python3
for need in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$need" >/dev/null || { echo "$need is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "pyatspi is missing: run scripts/install-deps.sh" >&2; exit 1; }

# Xvfb picks a free display itself and writes its number once it accepts
# connections, so a loaded machine only makes the wait longer (up to 30 s).
work=$(mktemp -d)
xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 300); do [ -s "$work/display" ] && break; kill -0 "$xvfb" 2>/dev/null || break; sleep 0.1; done
n=$(tr -dc '0-9' <"$work/display" 2>/dev/null || true)
[ -n "$n" ] || { echo "no virtual X server could start" >&2; cat "$work/xvfb.log" >&2; xvfb=""; exit 1; }
export DISPLAY=":$n"

export KVX_A11Y_PYTHON=$python KVX_A11Y_WORK=$work
dbus-run-session -- bash -c '
  set -u
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$KVX_A11Y_WORK/bus.log" 2>&1 &
  bus=$!
  cd "$KVX_A11Y_WORK"
  walker=("${@:1:$1+1}"); shift $(( $1 + 1 ))
  # Qt registers with the accessibility bus only when told to, or when a screen reader runs.
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$KVX_A11Y_WORK/config" \
    "$@" >"$KVX_A11Y_WORK/app.log" 2>&1 &
  app=$!
  "$KVX_A11Y_PYTHON" "${walker[@]:1}"
  status=$?
  kill $app 2>/dev/null; wait $app 2>/dev/null
  kill $bus 2>/dev/null
  [ $status -eq 0 ] || { echo "--- program output" >&2; cat "$KVX_A11Y_WORK/app.log" >&2; }
  exit $status
' bash "${#walker_args[@]}" "${walker_args[@]}" "$@"
