#!/usr/bin/env bash
# The AppStream metainfo and the desktop entry pass their validators, and every
# screenshot of the metainfo is a picture of docs/ (where the project's site
# serves it from) of the size the metainfo gives.
#   check_metadata.sh METAINFO DESKTOP [HOMEPAGE DOCS_DIR]
set -euo pipefail
for tool in appstreamcli desktop-file-validate python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
appstreamcli validate --no-net --pedantic "$1"
desktop-file-validate "$2"
if [ $# -ge 4 ]; then
  python3 - "$1" "$3" "$4" <<'PY'
import struct, sys, xml.etree.ElementTree as ET
metainfo, homepage, docs = sys.argv[1:]
images = ET.parse(metainfo).getroot().findall("./screenshots/screenshot/image")
fail = not images
if not images:
    print("FAIL: no screenshots", file=sys.stderr)
for image in images:
    url = image.text.strip()
    if not url.startswith(homepage + "docs/"):
        print(f"FAIL: {url} is not a picture of {homepage}docs/", file=sys.stderr); fail = True; continue
    path = docs + "/" + url[len(homepage + "docs/"):]
    try:
        with open(path, "rb") as f:
            head = f.read(24)
    except OSError as e:
        print(f"FAIL: {url}: {e}", file=sys.stderr); fail = True; continue
    size = struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None
    given = (int(image.get("width", 0)), int(image.get("height", 0)))
    if size != given:
        print(f"FAIL: {url}: the picture is {size}, the metainfo says {given}", file=sys.stderr); fail = True
    else:
        print(f"ok: {url} is {path}, {size[0]}x{size[1]}")
sys.exit(1 if fail else 0)
PY
fi
echo "metainfo and desktop entry valid"
