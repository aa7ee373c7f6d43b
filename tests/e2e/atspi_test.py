#!/usr/bin/env python3
"""Drives the real program the way a screen-reader user would.

Starts the built executable under Xvfb with the accessibility bus on, finds
its controls through AT-SPI, and works them with real X key and mouse events
from xdotool: creates a card file with two fields through the field definition
dialog by Tab and Enter alone, opens a card file through the real file dialog, pages to the
next card, edits a value, closes with File > Close, opens the file again and
reads the value back from the grid's accessible cells. Along the way every
button, menu and menu item must carry an accessible name, the status line must
be readable, Tab must follow the windows' tab order, and the menus must open
from the keyboard (Alt, arrow keys, Return).

Usage: atspi_test.py PATH_TO_ORVANE
Exits 77 (skipped) when a tool it needs is missing.
"""

import os
import re
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as desktop  # noqa: E402
from desktop_session import (TIMEOUT, Failure, application, check_tools, choose_menu_by_keyboard,  # noqa: E402
                             find, find_file_name_field, make_card_file, pyatspi, run_in_private_session, top_window, wait_for,
                             walk, xdotool)


# --- AT-SPI helpers -------------------------------------------------------


def top_window_any(app, title):
    return next((w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
                 if w is not None and w.name == title), None)


def focused(window):
    a = pyatspi()
    return next((n for n in walk(window) if n.getState().contains(a.STATE_FOCUSED)), None)


def centre(node):
    box = node.queryComponent().getExtents(pyatspi().DESKTOP_COORDS)
    if box.width <= 0 or box.height <= 0:
        raise Failure(f"{node.getRoleName()} '{node.name}' has no size on screen")
    return box.x + box.width // 2, box.y + box.height // 2


def click(node):
    x, y = centre(node)
    xdotool("mousemove", "--sync", x, y, "click", "1")


def status_line(window):
    """The editor's status line: the status bar's name, or a label inside it."""
    bar = find(window, pyatspi().ROLE_STATUS_BAR)
    if bar is None:
        return None
    return next((node.name for node in walk(bar)
                 if node.name and re.fullmatch(r"Card \d+ of \d+", node.name)), None)


DEFECTS = []


def expect_status(window, text):
    """Checks the status line but lets the scenario go on, so one run reports every fault."""
    try:
        wait_for(f"the status line '{text}'", lambda: status_line(window) == text, timeout=5)
    except Failure as failure:
        bar = find(window, pyatspi().ROLE_STATUS_BAR)
        seen = repr(bar.name) if bar is not None else "no status bar"
        DEFECTS.append(f"{failure} (the status bar reads {seen})")


def grid_values(window):
    """The grid's rows as (name, value) pairs, read from its accessible table."""
    a = pyatspi()
    table = find(window, role=a.ROLE_TABLE)
    if table is None:
        return None
    cells = table.queryTable()
    rows = [(cells.getAccessibleAt(row, 0), cells.getAccessibleAt(row, 1))
            for row in range(cells.nRows)]
    for cell in (cell for row in rows for cell in row):
        if cell.getRole() != a.ROLE_TABLE_CELL:
            raise Failure(f"a grid cell has the role {cell.getRoleName()}, not table cell")
    return [(name.name, value.name) for name, value in rows]


def dump(node, depth=0, out=sys.stdout):
    """Prints the accessible tree, so a failure in CI shows what was there."""
    try:
        showing = node.getState().contains(pyatspi().STATE_SHOWING)
        print(f"{'  ' * depth}{node.getRoleName()} {node.name!r}{'' if showing else ' (hidden)'}",
              file=out)
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                dump(child, depth + 1, out)
    except Exception as error:  # the tree may change while it is printed
        print(f"{'  ' * depth}({error})", file=out)


def button(window, caption):
    """A push button whose accessible name begins with its caption ("Prev" -> "Previous card")."""
    return find(window, pyatspi().ROLE_PUSH_BUTTON, re.compile(re.escape(caption) + ".*", re.I),
                showing=True)


def check_names(window, what):
    """Every button, menu and menu item must have a name a screen reader can speak."""
    a = pyatspi()
    checked = 0
    for node in walk(window):
        role = node.getRole()
        if role in (a.ROLE_PUSH_BUTTON, a.ROLE_MENU_ITEM, a.ROLE_MENU):
            if not (node.name or "").strip():
                raise Failure(f"{what}: a {node.getRoleName()} has no accessible name")
            checked += 1
    return checked


# --- the scenario ---------------------------------------------------------

def choose_in_file_dialog(app, path):
    """Types the path into the file dialog that is up and confirms it with Return."""
    a = pyatspi()
    dialog = wait_for("the file dialog", lambda: next(
        (w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
         if w is not None and w.getRole() in (a.ROLE_DIALOG, a.ROLE_FILE_CHOOSER)
         and w.getState().contains(a.STATE_SHOWING) and find(w, a.ROLE_TEXT, showing=True)),
        None))
    field = wait_for("the file name field", lambda: find_file_name_field(dialog))
    click(field)
    wait_for("the focus in the file name field",
             lambda: field.getState().contains(a.STATE_FOCUSED))
    xdotool("type", "--delay", "10", path)
    # A completion popup may swallow the first Return; the dialog must go either way.
    for _ in range(2):
        xdotool("key", "Return")
        try:
            wait_for("the file dialog to close",
                     lambda: not dialog.getState().contains(a.STATE_SHOWING), timeout=5)
            break
        except Failure:
            continue


def open_card_file(app, start, path):
    click(wait_for("the Open Database button", lambda: button(start, "Open Database")))
    choose_in_file_dialog(app, path)
    return wait_for("the editor window", lambda: top_window(app, "Orvane Editor"))


def expect_focus(window, what, caption):
    """The keyboard focus must be on the control whose name begins with caption."""
    try:
        wait_for(f"the focus on '{caption}'", lambda: (focus_label(window) or "").lower().startswith(
            caption.lower()), timeout=5)
    except Failure:
        raise Failure(f"{what}: the focus is on {focus_label(window)!r}, expected '{caption}'")


def list_rows(window):
    """The field definition dialog's list, as (name, type) pairs."""
    a = pyatspi()
    table = find(window, role=a.ROLE_TABLE)
    if table is None:
        return None
    cells = table.queryTable()
    return [(cells.getAccessibleAt(row, 0).name, cells.getAccessibleAt(row, 1).name)
            for row in range(cells.nRows)]


def create_card_file_by_keyboard(app, start, path):
    """New Database, then the field definition dialog by Tab and Enter alone:
    two fields listed, once round the whole tab order with the list holding
    rows, and Enter on Finished. Returns the editor that opens."""
    what = "field definition dialog"
    expect_focus(start, "start window", "New Database")
    xdotool("key", "space")
    choose_in_file_dialog(app, path)
    dialog = wait_for("the field definition dialog", lambda: top_window(app, "Orvane Field Creator"))
    expect_focus(dialog, what, "Field name")
    xdotool("type", "--delay", "10", "Title")
    xdotool("key", "Return")  # Enter in the name box adds the field
    wait_for("the first field in the list", lambda: list_rows(dialog) == [("Title", "TEXT")])
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "10", "Count")
    xdotool("key", "Tab")
    expect_focus(dialog, what, "combo box")
    xdotool("key", "Down")  # INTEGER
    xdotool("key", "Tab")
    expect_focus(dialog, what, "Add Field")
    xdotool("key", "Return")
    wait_for("the second field in the list",
             lambda: list_rows(dialog) == [("Title", "TEXT"), ("Count", "INTEGER")])
    for caption in ("Delete Field", "Finished", "grid", "Change Field", "From File ...", "Field name",
                    "combo box", "Add Field", "Delete Field", "Finished"):
        xdotool("key", "Tab")
        expect_focus(dialog, what, caption)
    if list_rows(dialog) != [("Title", "TEXT"), ("Count", "INTEGER")]:
        raise Failure(f"{what}: walking with Tab changed the list to {list_rows(dialog)}")
    xdotool("key", "Return")  # Finished, not one more Add Field
    return wait_for("the editor window", lambda: top_window(app, "Orvane Editor"))


def focus_label(window):
    """What has the keyboard focus: a control's name, "grid" for the table or a cell,
    or "combo box" (whose name on Linux is the text it shows)."""
    a = pyatspi()
    node = focused(window)
    if node is None:
        return None
    if node.getRole() == a.ROLE_COMBO_BOX:
        return "combo box"
    return "grid" if node.getRole() in (a.ROLE_TABLE, a.ROLE_TABLE_CELL) else node.name


def check_tab_order(window, what, expected):
    """From the first control, Tab must visit the others in the given order."""
    def matches(label, caption):
        return label is not None and label.lower().startswith(caption.lower())

    try:
        wait_for(f"the focus on '{expected[0]}'",
                 lambda: matches(focus_label(window), expected[0]), timeout=5)
    except Failure as failure:
        DEFECTS.append(f"{what}: {failure} when it opens (it is on {focus_label(window)!r})")
        return
    seen = [focus_label(window)]
    for _ in expected[1:]:
        before = seen[-1]
        xdotool("key", "Tab")
        try:
            wait_for("the focus to move", lambda: focus_label(window) != before, timeout=5)
        except Failure:
            pass
        seen.append(focus_label(window))
    if not all(matches(label, caption) for label, caption in zip(seen, expected)):
        DEFECTS.append(f"{what}: Tab visits {seen}, expected {expected}")


def choose_menu(window, menu_name, item_name):
    a = pyatspi()
    bar = wait_for("the menu bar", lambda: find(window, a.ROLE_MENU_BAR))
    click(wait_for(f"the menu {menu_name}", lambda: find(bar, name=menu_name, showing=True)))
    item = wait_for(f"the menu item {menu_name} > {item_name}",
                    lambda: find(bar, a.ROLE_MENU_ITEM, item_name, showing=True))
    click(item)


def run(exe, workdir):
    a = pyatspi()
    card_file = os.path.join(workdir, "cards.orvn")
    make_card_file(card_file, [("Title", "TEXT"), ("Count", "INTEGER")],
                   [("alpha", 1), ("beta", 2), ("gamma", 3)])
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1", HOME=workdir, XDG_CONFIG_HOME=os.path.join(workdir, "config"),
               LANG="C.UTF-8")
    # Qt's own file dialog, whatever desktop the test is started from.
    for variable in ("WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                     "QT_QPA_PLATFORMTHEME"):
        env.pop(variable, None)
    program = desktop.SESSION.program = desktop.SESSION.spawn([exe], env=env, cwd=workdir)

    app = wait_for("the program on the accessibility bus", application)
    start = wait_for("the start window", lambda: top_window(app, "Orvane"))
    # No window manager runs on Xvfb, so give the window the input focus as one would.
    xdotool("search", "--sync", "--onlyvisible", "--name", "^Orvane$", "windowfocus", "--sync")
    check_tab_order(start, "start window", ["New Database", "Open Database", "Quit"])
    buttons = check_names(start, "start window")
    for caption in ("New Database", "Open Database", "Quit"):
        if button(start, caption) is None:
            raise Failure(f"start window: no push button named '{caption}'")
    print(f"start window: {buttons} named buttons")

    new_file = os.path.join(workdir, "new.orvn")
    xdotool("key", "Tab")  # from Quit round to New Database
    editor = create_card_file_by_keyboard(app, start, new_file)
    expect_status(editor, "Card 0 of 0")
    wait_for("the new card file's fields in the editor",
             lambda: grid_values(editor) == [("Title", ""), ("Count", "")])
    con = sqlite3.connect(new_file)
    fields = con.execute("SELECT name, fieldname, fieldtype FROM fields ORDER BY id").fetchall()
    con.close()
    if fields != [("field0", "Title", "TEXT"), ("field1", "Count", "INTEGER")]:
        raise Failure(f"the new card file lists the fields {fields}")
    print("field definition dialog: two fields listed and finished by keyboard")
    choose_menu_by_keyboard(editor, "File", "Close")
    wait_for("the editor to close", lambda: top_window(app, "Orvane Editor") is None)
    start = wait_for("the start window again", lambda: top_window(app, "Orvane"))

    editor = open_card_file(app, start, card_file)
    checked = check_names(editor, "editor")
    for caption in ("Add", "Delete", "Copy", "First", "Prev", "Pick", "Next", "Last"):
        if button(editor, caption) is None:
            raise Failure(f"editor: no push button named '{caption}'")
    print(f"editor: {checked} named buttons, menus and menu items")
    expect_status(editor, "Card 1 of 3")
    wait_for("card 1 in the grid",
             lambda: grid_values(editor) == [("Title", "alpha"), ("Count", "1")])
    check_tab_order(editor, "editor", ["Add", "Delete", "Copy", "First", "Prev", "Pick", "Next",
                                       "Last", "grid"])

    click(button(editor, "Next"))
    expect_status(editor, "Card 2 of 3")
    wait_for("card 2 in the grid",
             lambda: grid_values(editor) == [("Title", "beta"), ("Count", "2")])

    table = find(editor, a.ROLE_TABLE).queryTable()
    cell = table.getAccessibleAt(0, 1)
    click(cell)
    wait_for("the Value cell to be current", lambda: cell.getState().contains(a.STATE_SELECTED)
             or cell.getState().contains(a.STATE_FOCUSED))
    xdotool("type", "--delay", "10", "delta")
    xdotool("key", "Return")
    wait_for("the edited value in the grid", lambda: grid_values(editor)[0] == ("Title", "delta"))

    choose_menu_by_keyboard(editor, "File", "Close")
    wait_for("the editor to close", lambda: top_window(app, "Orvane Editor") is None)
    start = wait_for("the start window again", lambda: top_window(app, "Orvane"))

    editor = open_card_file(app, start, card_file)
    expect_status(editor, "Card 1 of 3")
    click(button(editor, "Next"))
    wait_for("the saved value read back",
             lambda: grid_values(editor) == [("Title", "delta"), ("Count", "2")])

    choose_menu(editor, "File", "Exit")
    try:
        program.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        start = top_window_any(app, "Orvane")
        state = "hidden" if start is not None and not start.getState().contains(
            a.STATE_SHOWING) else "shown"
        DEFECTS.append(f"File > Exit did not end the program (the start window is {state})")
    if DEFECTS:
        raise Failure("; ".join(DEFECTS))


def explain(workdir):
    app = application() if desktop.SESSION.program is not None else None
    if app is not None:
        print("The program's accessible tree:")
        dump(app)
    with open(os.path.join(workdir, "xvfb.log")) as log:
        print("Xvfb said:", log.read())


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: atspi_test.py PATH_TO_ORVANE")
    exe = os.path.abspath(sys.argv[1])
    if not os.access(exe, os.X_OK):
        sys.exit(f"FAIL: {exe} is not an executable; build the project first")
    launcher = check_tools()
    run_in_private_session(__file__, exe, launcher, "ORVANE_ATSPI_SESSION", "orvane-atspi-", run, explain)
    print("accessibility end-to-end test passed")


if __name__ == "__main__":
    main()
