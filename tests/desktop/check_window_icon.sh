#!/usr/bin/env bash
# kvx400 on a real X server (Xvfb): the window manager is handed the program's
# icon (_NET_WM_ICON) at every size it was rendered at, each drawn, not blank.
# The icon reads its PNGs only when asked; X is where every size is asked for.
#   check_window_icon.sh KVX400
set -uo pipefail
kvx400=$(realpath "$1")
for need in Xvfb xwininfo xprop python3; do
  command -v "$need" >/dev/null || { echo "FAIL: $need is missing (scripts/install-deps.sh test)" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb=""
app=""
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 300); do [ -s "$work/display" ] && break; kill -0 "$xvfb" 2>/dev/null || break; sleep 0.1; done
n=$(cat "$work/display" 2>/dev/null)
[ -n "$n" ] || { echo "FAIL: no virtual X server could start" >&2; cat "$work/xvfb.log" >&2; xvfb=""; exit 1; }
export DISPLAY=":$n"
mkdir -p "$work/home"
(cd "$work/home" && HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" QT_QPA_PLATFORM=xcb \
  exec "$kvx400" >"$work/out" 2>"$work/err") &
app=$!
icon=""
for _ in $(seq 1 150); do
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/"KVX-400/ {print $1}'); do
    if xprop -len 4000000 -id "$id" -f _NET_WM_ICON 32c _NET_WM_ICON >"$work/icon" 2>/dev/null && grep -q "= " "$work/icon"; then
      icon="$work/icon"; break 2
    fi
  done
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
[ -n "$icon" ] || { echo "FAIL: no window of kvx400 with an icon" >&2; cat "$work/err" >&2; exit 1; }
python3 - "$icon" <<'PY'
import re, sys
values = [int(v) for v in re.findall(r"-?\d+", open(sys.argv[1]).read().split("=", 1)[1])]
sizes, bad, i = [], [], 0
while i + 2 <= len(values):
    w, h = values[i], values[i + 1]
    pixels = values[i + 2:i + 2 + w * h]
    sizes.append(w)
    # ARGB, one value a pixel: the centre is drawn (not transparent).
    if w != h or len(pixels) != w * h or (pixels[(h // 2) * w + w // 2] >> 24) & 0xFF == 0:
        bad.append(f"{w}x{h}")
    i += 2 + w * h
want = [16, 22, 24, 32, 48, 64, 128, 256]
if sorted(sizes) != want or bad:
    print(f"FAIL: window icon sizes {sizes} (want {want}), blank or broken: {bad}", file=sys.stderr)
    sys.exit(1)
print("ok: window icon at " + ", ".join(f"{s}x{s}" for s in sizes))
PY
