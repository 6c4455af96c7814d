#!/usr/bin/env python3
"""Checks that a program's manual page documents the options its --help lists,
and no other: every long option of `PROGRAM --help` must be the tag of an item
in the OPTIONS section of one of the pages, and every option tagged in the
first page must be one that --help lists.

    check_man_options.py PROGRAM PAGE [PAGE...]

kvx400's pages are checked as `kvx400 kvx400.1 kvx400-sim.1` (its --simulate
takes the virtual unit's options, which kvx400-sim.1 documents) and
`kvx400-sim kvx400-sim.1`. Exits 1 and names each option that is missing or
stale."""

import re
import subprocess
import sys

HELP_OPTION = re.compile(r"^\s{1,4}(?:-\w, )?--([a-z0-9][a-z0-9-]*)")
MAN_OPTION = re.compile(r"(?:\\-|-)(?:\\-|-)((?:[a-z0-9]|\\-|-)+)")


def help_options(program):
    result = subprocess.run([program, "--help"], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"{program} --help failed with status {result.returncode}: {result.stderr.strip()}")
    return {m.group(1) for line in result.stdout.splitlines() if (m := HELP_OPTION.match(line))}


def man_options(page):
    """The long options on the tag lines (the line after .TP) of the OPTIONS section."""
    with open(page, encoding="utf-8") as f:
        lines = f.read().splitlines()
    found, in_options, tag_next = set(), False, False
    for line in lines:
        if line.startswith(".SH"):
            in_options = line.split(None, 1)[1:] == ["OPTIONS"]
            continue
        if not in_options:
            continue
        if line.startswith(".TP"):
            tag_next = True
            continue
        if tag_next:
            found |= {m.group(1).replace("\\-", "-") for m in MAN_OPTION.finditer(line)}
            tag_next = False
    return found


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    program, pages = argv[1], argv[2:]
    listed = help_options(program)
    if not listed:
        sys.exit(f"{program} --help lists no options")
    documented = [man_options(p) for p in pages]
    problems = [f"{pages[0]}: --{o} is in '{program} --help' but in no manual page"
                for o in sorted(listed - set().union(*documented))]
    problems += [f"{pages[0]}: --{o} is documented but not in '{program} --help'"
                 for o in sorted(documented[0] - listed)]
    for p in problems:
        print(p)
    if not problems:
        print(f"{program}: {len(listed)} options, all documented")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
