#!/usr/bin/env python3
"""Walks a running program over the desktop accessibility bus (AT-SPI), as a
screen reader meets it, page by page of its tabs.

On every page it fails when
- a visible control that a user can operate or read has no name;
- two visible controls have the same name (a screen reader could not tell them apart);
- a display (a readable thing with a number) has no text, or its number is not
  the number its text shows (a float behind the digits: 123.45000000484288);
- a list item or table cell says it is showing while its list is not (a page
  in the background).
A display named with --value must report that number, one named with --text
must show exactly that text. --table opens a window with a button and checks a
table there: its columns, its rows once the program has some, and that only the
rows in view are showing. The --expect-... options pass only when exactly N
faults of a kind are found (how the checks themselves are shown to work).

  a11y_walk.py --app kvx400 --title-suffix " Online" --value "Pan position=12.5" \\
      --text "Pan position=12.50" \\
      --table "Protocol Analyzer:Frame history=Time,Dir,Addr,Code,Name,Check,Bytes"
"""

import re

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


def text_of(acc):
    if "Text" not in pyatspi.listInterfaces(acc):
        return None
    t = acc.queryText()
    return t.getText(0, t.characterCount)


def shown_text(frame, name):
    for acc in descendants(frame, lambda a: a.name == name and showing(a)):
        return text_of(acc)
    return None


# Roles whose value is the user's to set; a display is anything else with a value.
ENTRY_ROLES = {"scroll bar", "slider", "spin button", "dial", "progress bar"}
# Roles that repeat by nature within a view (rows of a list, cells of a table).
REPEATED_ROLES = {"list item", "table cell", "column header", "row header", "menu item", "check menu item",
                  "radio menu item", "menu", "page tab"}


def visible_controls(acc, names, out, where=()):
    """(path key, accessible, names above) of every visible control under acc."""
    if not showing(acc):
        return
    role = acc.getRoleName()
    if role in CONTROL_ROLES or "Value" in pyatspi.listInterfaces(acc):
        out.append((where, acc, names))
    if role in ("table", "tree table"):
        return  # its cells are checked through the table interface, not one by one
    for i, c in enumerate(children(acc)):
        visible_controls(c, names + [acc.name], out, where + (i,))


def display_faults(controls):
    """Displays without a text, or whose number is not the one their text shows."""
    faults = {}
    for where, acc, names in controls:
        if acc.getRoleName() in ENTRY_ROLES or "Value" not in pyatspi.listInterfaces(acc):
            continue
        text = text_of(acc)
        value = acc.queryValue().currentValue
        if text is None:
            faults[where] = "%s has the value %r and no text" % (path_of(acc, names), value)
            continue
        try:
            shown = float(text)
        except ValueError:
            continue  # a text being typed ("-", "12.") has no number yet
        if repr(value) != repr(shown):
            faults[where] = "%s shows %r but its value is %r" % (path_of(acc, names), text, value)
    return faults


def duplicate_names(controls):
    by_name = {}
    for where, acc, names in controls:
        if acc.getRoleName() in REPEATED_ROLES or not acc.name.strip():
            continue
        by_name.setdefault(acc.name, []).append(path_of(acc, names))
    return {name: paths for name, paths in by_name.items() if len(paths) > 1}


def hidden_but_showing(acc, names, found, where=(), hidden=False):
    """Items and cells that say they are showing under a list that is not."""
    role = acc.getRoleName()
    here = showing(acc)
    if hidden and here and role in ("list item", "table cell"):
        found[where] = path_of(acc, names)
    if role in ("table", "tree table"):
        return  # a table's cells are looked at through its table interface
    for i, c in enumerate(children(acc)):
        hidden_but_showing(c, names + [acc.name], found, where + (i,), hidden or not here)


def press(frame, name):
    for acc in descendants(frame, lambda a: a.name == name and a.getRoleName() == "push button"):
        action = acc.queryAction()
        action.doAction(0)
        return True
    return False


def check_table(app, frame, wanted, failures):
    """BUTTON:TABLE=COL,COL,...: presses BUTTON, finds TABLE in the window it opens."""
    button, _, rest = wanted.partition(":")
    table_name, _, columns = rest.partition("=")
    columns = columns.split(",")
    if not press(frame, button):
        failures.append("no button %r to open the table's window" % button)
        return None
    windows = []
    if not wait_until(lambda: windows.append(next(c for c in children(app) if c.name == button and showing(c)))
                      or True, 10):
        failures.append("pressing %r opened no window of that name" % button)
        return None
    window = windows[-1]
    tables = []
    if not wait_until(lambda: tables.append(next(a for a in descendants(window, lambda a: a.name == table_name)))
                      or True, 10):
        failures.append("window %r has no %r" % (button, table_name))
        return window
    acc = tables[-1]
    if "Table" not in pyatspi.listInterfaces(acc):
        failures.append("%r is no table (role %s)" % (table_name, acc.getRoleName()))
        return window
    table = acc.queryTable()
    got = [table.getColumnDescription(c) for c in range(table.nColumns)]
    if got != columns:
        failures.append("%r has the columns %s, not %s" % (table_name, got, columns))
    if not wait_until(lambda: table.nRows >= 150, 20):
        failures.append("%r has %d rows, not 150 or more" % (table_name, table.nRows))
        return window
    rows = table.nRows
    def cell(r, c):
        return table.getAccessibleAt(r, c)
    # The history follows the newest frame: the last row is in view, the first not.
    last, first = cell(rows - 1, 0), cell(0, 0)
    if not showing(last):
        failures.append("%r: the newest row is not showing" % table_name)
    if showing(first):
        failures.append("%r: the first of %d rows says it is showing, scrolled out of view" % (table_name, rows))
    header = None
    try:
        header = table.getColumnHeader(1)
    except Exception:
        pass
    if header is None or header.name != columns[1]:
        failures.append("%r: column 2 has no header cell %r" % (table_name, columns[1]))
    row = {columns[c]: cell(rows - 1, c).name for c in range(len(columns))}
    checks = {"Dir": r"^(TX|RX)$", "Code": r"^[0-9A-F]{2}$", "Bytes": r"^[0-9A-F]{2}( [0-9A-F]{2})*$",
              "Time": r"^\d\d:\d\d:\d\d\.\d{3}$"}
    for column, pattern in checks.items():
        if column in row and not re.match(pattern, row[column].strip()):
            failures.append("%r: the newest row's %s reads %r" % (table_name, column, row[column]))
    print("ok: %s: %d rows of %s; the newest: %s" % (table_name, rows, ", ".join(got),
                                                   " | ".join("%s=%s" % kv for kv in row.items())))
    return window


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", required=True, help="the application's name on the bus")
    parser.add_argument("--title-suffix", default="", help="wait until the window title ends with this")
    parser.add_argument("--value", action="append", default=[], metavar="NAME=NUMBER",
                        help="a display that must report NUMBER as its accessible value")
    parser.add_argument("--text", action="append", default=[], metavar="NAME=TEXT",
                        help="a display that must show exactly TEXT through the accessible text interface")
    parser.add_argument("--table", action="append", default=[], metavar="BUTTON:NAME=COLUMNS",
                        help="a table in the window BUTTON opens, with these columns")
    parser.add_argument("--expect-unnamed", type=int, default=0, metavar="N")
    parser.add_argument("--expect-duplicates", type=int, default=0, metavar="N",
                        help="pass only with exactly N names used more than once")
    parser.add_argument("--expect-hidden-showing", type=int, default=0, metavar="N",
                        help="pass only with exactly N items showing in lists that are not")
    parser.add_argument("--expect-bad-displays", type=int, default=0, metavar="N",
                        help="pass only with exactly N displays not reading as they show")
    parser.add_argument("--locked", action="append", default=[], metavar="NAME,NAME,...",
                        help="controls of a locked page: none may be on the bus; any found is pressed every "
                             "way it offers (and fails the walk)")
    parser.add_argument("--reachable", action="append", default=[], metavar="NAME",
                        help="a control that must be on the bus (shows the search for --locked reaches the page)")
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
    for wanted in args.text:
        name, _, text = wanted.partition("=")
        got = []
        if not wait_until(lambda: got.append(shown_text(frame, name)) or got[-1] == text, 10):
            failures.append("%s shows %r over the bus, not %r" % (name, got[-1] if got else None, text))
        else:
            print("ok: %s shows %r" % (name, got[-1]))

    # Every page of every tab widget, each one shown in turn.
    unnamed = {}
    tab_lists = descendants(frame, lambda a: a.getRoleName() == "page tab list")
    tabs = [(tl, t) for tl in tab_lists for t in children(tl) if t.getRoleName() == "page tab"]
    duplicates = {}
    bad_displays = {}
    hidden_showing = {}

    def walk(page, hidden_too):
        seen = unnamed_controls(frame, [], unnamed)
        controls = []
        visible_controls(frame, [], controls)
        bad_displays.update(display_faults(controls))
        for name, paths in duplicate_names(controls).items():
            duplicates.setdefault((page, name), paths)
        # Every page is in the background on the first or the last page shown.
        if hidden_too:
            hidden_but_showing(frame, [], hidden_showing)
        return seen

    walk(None, True)
    for n, (tab_list, tab) in enumerate(tabs):
        action = tab.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Press") if "Press" in names else 0)
        # Qt names the tab list after its current page.
        if not wait_until(lambda: tab_list.name == tab.name, 5):
            failures.append("page %r could not be shown (actions %s)" % (tab.name, names))
            continue
        time.sleep(0.3)  # let the page lay itself out
        seen = walk(tab.name, n == len(tabs) - 1)
        print("page %s: %d visible controls" % (tab.name, seen))

    # A locked page, tried as an attacker would: anything of it on the bus,
    # whichever window holds it, is pressed with every action it offers.
    locked = {n for names in args.locked for n in names.split(",") if n}
    if locked:
        everything = [a for top in children(app) for a in descendants(top, lambda a: True)]
        found = [a for a in everything if a.name in locked]
        for acc in found:
            try:
                action = acc.queryAction()
                for i in range(action.nActions):
                    action.doAction(i)
            except NotImplementedError:
                pass
            failures.append("%r of the locked page is on the accessibility bus (%s)" % (acc.name, acc.getRoleName()))
        print("locked page: %d of %d controls on the bus" % (len(found), len(locked)))
        for name in args.reachable:
            if not any(a.name == name for a in everything):
                failures.append("%r is not on the bus: the search for the locked page's controls saw nothing" % name)

    windows = [check_table(app, frame, wanted, failures) for wanted in args.table]
    for window in windows:
        if window is None:
            continue
        time.sleep(0.3)
        unnamed_controls(window, [], unnamed, (window.name,))
        controls = []
        visible_controls(window, [], controls, (window.name,))
        bad_displays.update(display_faults(controls))
        for name, paths in duplicate_names(controls).items():
            duplicates.setdefault((window.name, name), paths)
        print("window %s: walked" % window.name)

    for path in sorted(unnamed.values()):
        print("unnamed: %s" % path)
    if args.expect_unnamed:
        if len(unnamed) != args.expect_unnamed:
            failures.append("expected %d controls without a name, found %d" % (args.expect_unnamed, len(unnamed)))
    elif unnamed:
        failures.append("%d visible control(s) without a name" % len(unnamed))

    for (page, name), paths in sorted(duplicates.items(), key=lambda kv: (str(kv[0][0]), kv[0][1])):
        print("same name on %s: %r for %s" % (page or "the first page", name, "; ".join(paths)))
    names = {name for _, name in duplicates}
    if args.expect_duplicates:
        if len(names) != args.expect_duplicates:
            failures.append("expected %d names used twice, found %d" % (args.expect_duplicates, len(names)))
    elif names:
        failures.append("%d name(s) used for more than one control on a page" % len(names))

    for path in sorted(bad_displays.values()):
        print("display: %s" % path)
    if args.expect_bad_displays:
        if len(bad_displays) != args.expect_bad_displays:
            failures.append("expected %d displays not reading as they show, found %d"
                            % (args.expect_bad_displays, len(bad_displays)))
    elif bad_displays:
        failures.append("%d display(s) not reading as they show" % len(bad_displays))

    for path in sorted(hidden_showing.values()):
        print("hidden but showing: %s" % path)
    if args.expect_hidden_showing:
        if len(hidden_showing) != args.expect_hidden_showing:
            failures.append("expected %d items showing in hidden lists, found %d"
                            % (args.expect_hidden_showing, len(hidden_showing)))
    elif hidden_showing:
        failures.append("%d item(s) say they are showing in a list that is not" % len(hidden_showing))

    for f in failures:
        print("FAIL: %s" % f)
    expected = (args.expect_unnamed, args.expect_duplicates, args.expect_hidden_showing, args.expect_bad_displays)
    if not failures and any(expected):
        print("ok: found the %d unnamed, %d repeated names, %d hidden-but-showing items and %d bad displays "
              "expected, and no others" % expected)
    elif not failures:
        print("ok: %d page(s): every visible control named, once; every display reads as shown; "
              "no hidden item showing" % max(1, len(tabs)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
