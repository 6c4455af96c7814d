#!/usr/bin/env python3
"""Walks a running program over the desktop accessibility bus (AT-SPI), as a
screen reader meets it, page by page of its tabs.

It fails when a visible control that a user can operate or read has no name,
and when a display named with --value does not report that number through the
accessible value interface. With --expect-unnamed N it passes only when exactly
N such controls are found (how the check itself is shown to work).

  a11y_walk.py --app kvx400 --title-suffix " Online" --value "Pan position=12.5"
"""

import argparse
import sys
import time

import pyatspi

# Roles of things a user operates or reads. Containers (filler, panel, layered
# pane, scroll pane, frame) carry no content of their own; a label without a
# name shows no text (Qt names a label by its text), so there is nothing to read.
CONTROL_ROLES = {
    "push button", "toggle button", "check box", "radio button", "combo box", "text", "password text",
    "entry", "spin button", "scroll bar", "slider", "dial", "page tab", "menu", "menu item",
    "check menu item", "radio menu item", "list", "list item", "table", "table cell", "tree", "tree table",
    "image", "icon", "progress bar", "level bar", "link", "led", "animation", "canvas", "chart",
}


def find_app(name, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            for app in desktop:
                if app is not None and app.name == name:
                    return app
        except Exception:  # the bus may not be up yet
            pass
        time.sleep(0.2)
    return None


def wait_until(check, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            if check():
                return True
        except Exception:
            pass
        time.sleep(0.2)
    return False


def children(acc):
    try:
        return [c for c in acc if c is not None]
    except Exception:
        return []


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def path_of(acc, names):
    label = acc.name or "<no name>"
    return " > ".join([n for n in names if n] + ["%s (%s)" % (label, acc.getRoleName())])


def unnamed_controls(acc, names, found, where=()):
    """Visible controls without a name under acc, each once (by its place in the
    tree); returns how many visible controls it looked at."""
    if not showing(acc):
        return 0
    role = acc.getRoleName()
    seen = 1 if role in CONTROL_ROLES else 0
    if seen and not acc.name.strip():
        found[where] = path_of(acc, names)
    for i, c in enumerate(children(acc)):
        seen += unnamed_controls(c, names + [acc.name], found, where + (i,))
    return seen


def descendants(acc, predicate):
    out = []
    for c in children(acc):
        if predicate(c):
            out.append(c)
        out.extend(descendants(c, predicate))
    return out


def value_of(frame, name):
    for acc in descendants(frame, lambda a: a.name == name and showing(a)):
        if "Value" in pyatspi.listInterfaces(acc):
            return acc.queryValue().currentValue
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", required=True, help="the application's name on the bus")
    parser.add_argument("--title-suffix", default="", help="wait until the window title ends with this")
    parser.add_argument("--value", action="append", default=[], metavar="NAME=NUMBER",
                        help="a display that must report NUMBER as its accessible value")
    parser.add_argument("--expect-unnamed", type=int, default=0, metavar="N")
    parser.add_argument("--timeout", type=float, default=30)
    args = parser.parse_args()

    app = find_app(args.app, args.timeout)
    if app is None:
        print("FAIL: %s never appeared on the accessibility bus" % args.app)
        return 1
    # The application's top-level window whose title ends as asked.
    frames = []
    if not wait_until(lambda: frames.append(next(c for c in children(app) if c.name.endswith(args.title_suffix)))
                      or True, args.timeout):
        print("FAIL: no window whose title ends with %r" % args.title_suffix)
        return 1
    frame = frames[-1]
    print("window: %s" % frame.name)

    failures = []
    for wanted in args.value:
        name, _, number = wanted.partition("=")
        expected = float(number)
        got = []
        if not wait_until(lambda: got.append(value_of(frame, name)) or
                          (got[-1] is not None and abs(got[-1] - expected) < 0.005), 10):
            failures.append("%s reads %r over the bus, not %s" % (name, got[-1] if got else None, number))
        else:
            print("ok: %s reads %s" % (name, got[-1]))

    # Every page of every tab widget, each one shown in turn.
    unnamed = {}
    tab_lists = descendants(frame, lambda a: a.getRoleName() == "page tab list")
    tabs = [(tl, t) for tl in tab_lists for t in children(tl) if t.getRoleName() == "page tab"]
    unnamed_controls(frame, [], unnamed)
    for tab_list, tab in tabs:
        action = tab.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Press") if "Press" in names else 0)
        # Qt names the tab list after its current page.
        if not wait_until(lambda: tab_list.name == tab.name, 5):
            failures.append("page %r could not be shown (actions %s)" % (tab.name, names))
            continue
        time.sleep(0.3)  # let the page lay itself out
        seen = unnamed_controls(frame, [], unnamed)
        print("page %s: %d visible controls" % (tab.name, seen))

    for path in sorted(unnamed.values()):
        print("unnamed: %s" % path)
    if args.expect_unnamed:
        if len(unnamed) != args.expect_unnamed:
            failures.append("expected %d controls without a name, found %d" % (args.expect_unnamed, len(unnamed)))
    elif unnamed:
        failures.append("%d visible control(s) without a name" % len(unnamed))

    for f in failures:
        print("FAIL: %s" % f)
    if not failures and args.expect_unnamed:
        print("ok: found the %d controls without a name, and no others" % args.expect_unnamed)
    elif not failures:
        print("ok: %d page(s), every visible control named" % max(1, len(tabs)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
