#!/usr/bin/env python3
"""Fail when an include or a link line goes outside the layers of README.md.

The "Layers" section of README.md holds a table: one row per folder of src/ (named
`codec`) and of app/ (named `app/kvx400`), and the folders it may include. This
guard reads every #include of src/ and app/ and every link line of their
CMakeLists.txt and reports, as "file:line: ...":
  - an include of another folder that the including folder's row does not list;
  - an include of a folder whose library the including folder's target does not
    link itself (a library links what it includes, not what happens to come in
    through another library);
  - a link to one of our libraries whose folder the row does not list;
  - a folder without a row, a row for a folder that does not exist or allowing
    one that has no row, and a table in which two folders can reach each other.

Usage: check_layers.py [--root DIR]
DIR defaults to this repository. Exit 0 when clean, 1 on findings, 2 when the
table cannot be read or on a usage error.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXTENSIONS = (".cpp", ".cc", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".ipp", ".inl", ".tpp")

HEADING_RE = re.compile(r"^#+\s+Layers\s*$")
NAME_RE = re.compile(r"`([^`]+)`")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
COMMAND_RE = re.compile(r"\b(kvx_add_library|add_library|add_executable|target_link_libraries)\s*\(([^)]*)\)")
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE"}
LIBRARY_KEYWORDS = {"SOURCES", "LIBS"}


class TableError(Exception):
    pass


def read_table(readme):
    """The Layers table: {folder: (allowed folders, README line)}, in table order."""
    try:
        with open(readme, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise TableError(f"{readme}: {e.strerror}")
    start = next((n for n, text in enumerate(lines) if HEADING_RE.match(text)), None)
    if start is None:
        raise TableError(f"{readme}: no \"Layers\" section")
    rows, seen_table = {}, False
    for n in range(start + 1, len(lines)):
        text = lines[n].strip()
        if not text.startswith("|"):
            if seen_table or text.startswith("#"):
                break
            continue
        seen_table = True
        cells = [c.strip() for c in text.strip("|").split("|")]
        folder = NAME_RE.fullmatch(cells[0])
        if not folder:
            if rows:
                raise TableError(f"{readme}:{n + 1}: a row must start with a `folder`")
            continue  # the header and separator rows
        if len(cells) < 2:
            raise TableError(f"{readme}:{n + 1}: the row {folder.group(1)} has no \"may include\" cell")
        if folder.group(1) in rows:
            raise TableError(f"{readme}:{n + 1}: a second row for {folder.group(1)}")
        rows[folder.group(1)] = (NAME_RE.findall(cells[1]), n + 1)
    if not rows:
        raise TableError(f"{readme}: the \"Layers\" section holds no table")
    return rows


def source_folders(root):
    """{folder name: its directory} for src/<name> and app/<name>."""
    folders = {}
    for top, prefix in (("src", ""), ("app", "app/")):
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for name in sorted(os.listdir(base)):
            path = os.path.join(base, name)
            if os.path.isdir(path) and not name.startswith("."):
                folders[prefix + name] = path
    return folders


def folder_of(path, folders):
    real = os.path.realpath(path)
    for name, directory in folders.items():
        d = os.path.realpath(directory)
        if real == d or real.startswith(d + os.sep):
            return name
    return None


def sources(directory):
    for dirpath, dirnames, filenames in os.walk(directory):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
        for name in sorted(filenames):
            if name.endswith(EXTENSIONS):
                yield os.path.join(dirpath, name)


def includes(path, root, folders):
    """(line, include text, included folder) for each include of one of our folders."""
    src = os.path.join(root, "src")
    with open(path, encoding="utf-8", errors="replace") as f:
        for n, text in enumerate(f, 1):
            m = INCLUDE_RE.match(text)
            if not m:
                continue
            # Where the compiler finds it: a quoted name beside the file first, then under src/.
            target = os.path.normpath(os.path.join(src, m.group(2)))
            if m.group(1) == '"':
                beside = os.path.normpath(os.path.join(os.path.dirname(path), m.group(2)))
                if os.path.exists(beside):
                    target = beside
            folder = folder_of(target, folders)
            if folder:
                yield n, m.group(2), folder


def cmake_commands(path):
    """(command, [(word, line)]) for each target command of a CMakeLists.txt."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    for m in COMMAND_RE.finditer(text):
        line = text.count("\n", 0, m.start(2)) + 1
        words = []
        for w in re.finditer(r"[^\s]+", m.group(2)):
            words.append((w.group(), line + m.group(2).count("\n", 0, w.start())))
        if words:
            yield m.group(1), words


def targets_and_links(folders):
    """{target: folder} of our libraries and programs, and {folder: [(target, file, line)]}
    of what each folder's targets link."""
    owner, links = {}, {}
    for folder, directory in folders.items():
        path = os.path.join(directory, "CMakeLists.txt")
        if not os.path.isfile(path):
            continue
        for command, words in cmake_commands(path):
            name = words[0][0]
            if command == "target_link_libraries":
                linked = [w for w in words[1:] if w[0] not in LINK_KEYWORDS]
            else:
                owner.setdefault(name, folder)
                if command != "kvx_add_library":
                    continue
                linked, in_libs = [], False
                for w in words[1:]:
                    if w[0] in LIBRARY_KEYWORDS:
                        in_libs = w[0] == "LIBS"
                    elif in_libs:
                        linked.append(w)
            links.setdefault(folder, []).extend((w, path, n) for w, n in linked)
    return owner, links


def cycles(rows):
    """Each cycle of the table once, as a list of folders starting at the earliest row."""
    order = list(rows)
    found, done = [], set()
    for first in order:
        # Paths from first back to first through rows later in the table.
        later = set(order[order.index(first):])
        stack = [(first, [first])]
        while stack:
            node, path = stack.pop()
            for nxt in rows.get(node, ([], 0))[0]:
                if nxt == first:
                    key = frozenset(path)
                    if key not in done:
                        done.add(key)
                        found.append(path + [first])
                elif nxt in later and nxt not in path:
                    stack.append((nxt, path + [nxt]))
    return found


def check(root):
    readme = os.path.join(root, "README.md")
    rows = read_table(readme)
    folders = source_folders(root)
    owner, links = targets_and_links(folders)
    found = []

    def report(path, line, message):
        found.append((os.path.relpath(path, root), line, message))

    for folder, directory in folders.items():
        if folder not in rows:
            cmake = os.path.join(directory, "CMakeLists.txt")
            report(cmake if os.path.isfile(cmake) else directory, 1,
                   f"{folder} has no row in the Layers table of README.md")
    for folder, (allowed, line) in rows.items():
        if folder not in folders:
            report(readme, line, f"the row {folder} names no folder of src/ or app/")
        for other in allowed:
            if other not in rows:
                report(readme, line, f"{folder} may include {other}, which has no row")
    for cycle in cycles(rows):
        report(readme, rows[cycle[0]][1], "the table lets folders include each other: " + " -> ".join(cycle))

    libraries = {}
    for target, folder in owner.items():
        libraries.setdefault(folder, []).append(target)
    for folder, directory in folders.items():
        allowed = set(rows.get(folder, ([], 0))[0])
        linked_folders = {owner.get(t) for t, _, _ in links.get(folder, [])}
        missing_reported = set()
        for path in sources(directory):
            for line, name, other in includes(path, root, folders):
                if other == folder:
                    continue
                if other not in allowed:
                    report(path, line, f"{folder} includes {name}; its row in README.md does not allow {other}")
                elif (folder in libraries and other in libraries and other not in linked_folders
                      and other not in missing_reported):
                    missing_reported.add(other)
                    report(path, line, f"{folder} includes {name} but {', '.join(libraries[folder])} "
                                       f"does not link {', '.join(libraries[other])}")
        for target, path, line in links.get(folder, []):
            other = owner.get(target)
            if other and other != folder and other not in allowed:
                report(path, line, f"{folder} links {target}; its row in README.md does not allow {other}")
    return sorted(found)


def main(argv):
    args = argv[1:]
    if any(a in ("-h", "--help") for a in args):
        print(__doc__.strip())
        return 0
    root = ROOT
    if args[:1] == ["--root"] and len(args) == 2:
        root = args[1]
    elif args:
        print(f"check_layers.py: unexpected argument {args[0]}; usage: check_layers.py [--root DIR]",
              file=sys.stderr)
        return 2
    if not os.path.isdir(root):
        print(f"check_layers.py: no such folder: {root}", file=sys.stderr)
        return 2
    try:
        found = check(root)
    except TableError as e:
        print(f"check_layers.py: {e}", file=sys.stderr)
        return 2
    for path, line, message in found:
        print(f"{path}:{line}: {message}")
    if found:
        print(f"{len(found)} findings against the Layers table of README.md", file=sys.stderr)
        return 1
    print("every include and link follows the Layers table")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
