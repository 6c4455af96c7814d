#!/usr/bin/env python3
"""Walks an installed kvx400 over the accessibility bus, as a user's first
steps go: online with the built-in virtual unit, on the "Camera" page, "Set Cam 1 CCL" lists the control lists of the
user's data folder beside the shipped ones, and "Camera Help" opens the help
window (so the help file was found).

  installed_walk.py --user-list My-Camera.CCL --shipped-list Demo-Hex-Camera.CCL
"""

import argparse
import sys

import pyatspi

from a11y_walk import children, find_app, wait_until


def find(acc, role, name):
    if acc.getRoleName() == role and acc.name == name:
        return acc
    for c in children(acc):
        hit = find(c, role, name)
        if hit is not None:
            return hit
    return None


def names_under(acc, role):
    out = []
    for c in children(acc):
        if c.getRoleName() == role:
            out.append(c.name)
        out += names_under(c, role)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--user-list", required=True)
    ap.add_argument("--shipped-list", required=True)
    args = ap.parse_args()
    app = find_app("kvx400", 30)
    if app is None:
        print("FAIL: kvx400 is not on the accessibility bus")
        return 1
    # The pages open once the program is online (started with --simulate --connect).
    if not wait_until(lambda: children(app) and children(app)[0].name.endswith(" Online"), 30):
        print("FAIL: no main window online: " + ", ".join(w.name for w in children(app)))
        return 1
    window = children(app)[0]
    tab = find(window, "page tab", "Camera")
    action = tab.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)
    # Qt names the tab list after its current page.
    if not wait_until(lambda: tab.parent.name == "Camera", 5):
        print("FAIL: the Camera page could not be shown")
        return 1
    find(window, "push button", "Set Cam 1 CCL").queryAction().doAction(0)
    combo = find(window, "combo box", "Cam 1 control list")
    ok = wait_until(lambda: args.user_list in names_under(combo, "list item"), 10)
    listed = names_under(combo, "list item")
    print(("ok" if ok else "FAIL") + ": Set Cam 1 CCL lists " + ", ".join(listed))
    ok = ok and args.shipped_list in listed
    find(window, "push button", "Camera Help").queryAction().doAction(0)
    helped = wait_until(lambda: any(w.name == "Camera Control And Configuration" for w in children(app)), 10)
    print(("ok" if helped else "FAIL") + ": Camera Help opens its window; windows: " +
          ", ".join(w.name for w in children(app)))
    return 0 if ok and helped else 1


if __name__ == "__main__":
    sys.exit(main())
