#!/usr/bin/env python3
"""What the Orca screen reader speaks while the program is worked by keyboard alone.

Starts Xvfb, the accessibility bus and Orca (with its debug log) on a private
session bus, then the built program, and works it with real X key events from
xdotool: Enter on Open Database, a card file typed into the file dialog, the
navigation buttons by Space and Enter, Tab into the value grid, Down and Up in
it, Delete answered in its message box, Pick and Add, then Data > Find ... and
Data > Import ... through the menu bar. After each step it reads
what Orca spoke from the lines "SPEECH OUTPUT" of its log and checks it: the
card position once per change and never when it stays, the grid's current row
with its field name and value, the message box as before, the Find Card dialog's
tab order and the card it finds, and the position of the first card imported
after the box that tells the import's outcome. The file is checked with SQLite
after the deletion and the import.

Orca speaks late on a busy machine, so nothing here sleeps a fixed time: a
check waits for the words it expects, and a check that something was NOT said
waits for a later control's name, which Orca can only speak after it.

Usage: orca_test.py PATH_TO_ORVANE
Exits 77 (skipped) when a tool it needs is missing.
"""

import os
import re
import shutil
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as shared  # noqa: E402  (Xvfb, the bus and the AT-SPI look-ups)
from desktop_session import Failure, make_card_file, skip, wait_for, xdotool  # noqa: E402

SPEECH_TIMEOUT = 30.0
QUIET = 0.8  # seconds without a new log line that count as Orca being done

# Orca's own command ends every Orca of the user with --replace and refuses to
# start beside one without it, and writes its log through a buffer. Started
# from its modules instead, this Orca leaves any other alone and writes each
# line as it happens. Braille is off, and so is the speech server: Orca still
# logs all it would say, but never starts a speech daemon or talks through the
# speakers of a developer running the tests.
ORCA_MAIN = """
import sys
log, prefs = sys.argv[1], sys.argv[2]
from orca import debug
debug.debugLevel = debug.LEVEL_INFO
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(log, "w", buffering=1)
from orca import orca
manager = orca.getSettingsManager()
manager.activate(prefs, {"enableBraille": False, "speechServerFactory": ""})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""

PEOPLE = [("Ann", 33), ("Bob", 41), ("Cid", 27)]


def check_orca():
    # Only looked up: importing Orca connects to the accessibility bus at once.
    import importlib.util
    if importlib.util.find_spec("orca") is None or importlib.util.find_spec("orca.orca") is None:
        skip(f"Orca is missing for {sys.executable} (apt-get install orca)")


class Speech:
    """What Orca speaks, read from its debug log as it grows."""

    # A message Orca speaks on its own (a combo box's new choice) carries its
    # voice in a list: 'Name'[{...}].
    LINE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?\[?\{")
    # Orca's echo of the keys pressed ("space ", "tab "): not what the program says.
    KEY_ECHO = re.compile(r"^.* $")

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = ""
        self.spoken = []
        self.last_growth = time.monotonic()

    def read(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                log.seek(self.offset)
                chunk = log.read()
                self.offset = log.tell()
        except FileNotFoundError:
            return
        if not chunk:
            return
        self.last_growth = time.monotonic()
        lines = (self.partial + chunk).split("\n")
        self.partial = lines.pop()
        for line in lines:
            match = self.LINE.search(line)
            if match and not self.KEY_ECHO.match(match.group(1)):
                self.spoken.append(match.group(1).strip().rstrip("."))

    def mark(self):
        self.read()
        return len(self.spoken)

    def since(self, mark):
        self.read()
        return self.spoken[mark:]

    def wait_for(self, what, mark, expected, timeout=SPEECH_TIMEOUT):
        """Waits until the utterances since mark hold `expected` in this order
        (others may come between); returns them."""
        def found():
            said = self.since(mark)
            position = 0
            for text in said:
                if position < len(expected) and matches(text, expected[position]):
                    position += 1
            return said if position == len(expected) else None
        try:
            return wait_for(what, found, timeout)
        except Failure:
            raise Failure(f"{what}: Orca said {self.since(mark)}, expected {expected} in this order")

    def settle(self, timeout=SPEECH_TIMEOUT):
        """Waits until the log has been quiet for a moment."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.read()
            if time.monotonic() - self.last_growth >= QUIET:
                return
            time.sleep(0.1)


def matches(text, expected):
    return expected.fullmatch(text) if isinstance(expected, re.Pattern) else text == expected


POSITION = re.compile(r"Card \d+ of \d+|Karte \d+ von \d+")
FOCUS = re.compile(r".+ push button|table with .*")
PROBLEMS = []


def once(what, said, position):
    """The position must be among the utterances exactly once, and no other position."""
    positions = [text for text in said if POSITION.search(text)]
    if positions != [position]:
        PROBLEMS.append(f"{what}: Orca said the positions {positions}, expected '{position}' once"
                        f" (all it said: {said})")


def press(speech, what, key, expected, position=None):
    """Presses a key and waits for what Orca must say; `position` must then be
    the only card position said, and said once."""
    mark = speech.mark()
    xdotool("key", key)
    speech.wait_for(what, mark, expected)
    speech.settle()
    said = speech.since(mark)
    if position is not None:
        once(what, said, position)
    return said


def tab_to(speech, what, key, name):
    """Moves the focus with Tab or Shift+Tab until Orca names the control."""
    for _ in range(12):
        mark = speech.mark()
        xdotool("key", key)
        said = speech.wait_for(f"{what}: the focus to move", mark, [FOCUS])
        if any(text.startswith(name) for text in said):
            speech.settle()
            return
    raise Failure(f"{what}: Tab never reached '{name}'")


def silent_position(speech, what, key, next_name):
    """A key that must not change the position: nothing about it may be said
    before the name of the control that Tab reaches next."""
    mark = speech.mark()
    xdotool("key", key)
    xdotool("key", "Tab")
    said = speech.wait_for(what, mark, [next_name])
    speech.settle()
    spoken_positions = [text for text in said if POSITION.search(text)]
    if spoken_positions:
        PROBLEMS.append(f"{what}: Orca said {spoken_positions} though the position stayed")


def start_orca(workdir):
    log = os.path.join(workdir, "orca.log")
    prefs = os.path.join(workdir, "orca-prefs")
    os.mkdir(prefs)
    out = open(os.path.join(workdir, "orca.out"), "w")
    shared.SESSION.spawn([sys.executable, "-c", ORCA_MAIN, log, prefs], stdout=out,
                         stderr=subprocess.STDOUT)
    speech = Speech(log)
    # Orca greets once it listens to the accessibility bus.
    speech.wait_for("Orca to start", 0, [re.compile(r"Screen reader on")], timeout=60)
    speech.settle()
    return speech


def gone(node):
    """True once the window is hidden or no longer there."""
    try:
        return not node.getState().contains(shared.pyatspi().STATE_SHOWING)
    except Exception:  # a window that has gone away
        return True


def start_window_manager(workdir):
    """Openbox, as on a desktop: it gives the focus back to the editor when a
    message box or dialog closes, which Xvfb alone leaves nowhere."""
    ready = os.path.join(workdir, "openbox-ready")
    log = open(os.path.join(workdir, "openbox.log"), "w")
    shared.SESSION.spawn(["openbox", "--startup", f"touch {ready}"], stdout=log,
                         stderr=subprocess.STDOUT)
    wait_for("the window manager", lambda: os.path.exists(ready))


def launch(exe, workdir, speech, language, first_button):
    """Starts the program with the `language` variables; returns it on the
    accessibility bus once Orca has named its start window."""
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1", HOME=workdir, XDG_CONFIG_HOME=os.path.join(workdir, "config"))
    for variable in ("WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                     "QT_QPA_PLATFORMTHEME", "LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        env.pop(variable, None)
    env.update(language)
    mark = speech.mark()
    # Qt complains on stderr whenever Orca is slow to answer a key; kept for a failure.
    program_log = open(os.path.join(workdir, "program.log"), "a")
    shared.SESSION.program = shared.SESSION.spawn([exe], env=env, cwd=workdir, stdout=program_log,
                                                  stderr=subprocess.STDOUT)
    app = wait_for("the program on the accessibility bus", shared.application)
    wait_for("the start window", lambda: shared.top_window(app, "Orvane"))
    xdotool("search", "--sync", "--onlyvisible", "--name", "^Orvane$", "windowfocus", "--sync")
    speech.wait_for("the start window", mark, ["Orvane frame", f"{first_button} push button"])
    speech.settle()
    return app


def open_card_file(speech, app, card_file, open_button, expected):
    """Enter on the start window's Open button, the file typed into the file
    dialog; waits for `expected` and returns what Orca said."""
    a = shared.pyatspi()
    # Enter on a focused button of the start window presses it.
    tab_to(speech, "start window", "Tab", open_button)
    xdotool("key", "Return")
    dialog = wait_for(f"the file dialog after Enter on {open_button}", lambda: next(
        (w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
         if w is not None and w.getRole() in (a.ROLE_DIALOG, a.ROLE_FILE_CHOOSER)
         and w.getState().contains(a.STATE_SHOWING)), None))
    field = wait_for("the file name field", lambda: shared.find_file_name_field(dialog))
    wait_for("the focus in the file name field", lambda: field.getState().contains(a.STATE_FOCUSED))
    speech.settle()
    xdotool("type", "--delay", "10", card_file)
    speech.settle()
    mark = speech.mark()
    for _ in range(2):  # a completion popup may take the first Return
        xdotool("key", "Return")
        try:
            wait_for("the file dialog to close", lambda: gone(dialog), timeout=5)
            break
        except Failure:
            continue
    speech.wait_for("opening a card file", mark, expected)
    speech.settle()
    return speech.since(mark)


def run(exe, workdir):
    card_file = os.path.join(workdir, "people.orvn")
    make_card_file(card_file, [("Name", "TEXT"), ("Age", "INTEGER")], PEOPLE)
    start_window_manager(workdir)
    speech = start_orca(workdir)

    app = launch(exe, workdir, speech, {"LANG": "C.UTF-8"}, "New Database")
    # Opening a card file names the window, the focused button and the position.
    what = "opening a card file"
    field_creator(speech, workdir, ENGLISH)
    said = open_card_file(speech, app, card_file, "Open Database",
                          ["Orvane Editor frame", "Add card push button", "Card 1 of 3"])
    once(what, said, "Card 1 of 3")
    print(f"open: {said}")

    tab_to(speech, "editor", "Tab", "Next card")
    said = press(speech, "Space on Next", "space", ["Card 2 of 3"], "Card 2 of 3")
    print(f"Space on Next: {said}")
    press(speech, "Enter on Next", "Return", ["Card 3 of 3"], "Card 3 of 3")
    silent_position(speech, "Space on Next at the last card", "space", "Last card push button")
    silent_position(speech, "Enter on Last at the last card", "Return", "Card values")
    speech.settle()
    tab_to(speech, "editor", "shift+Tab", "First card")
    press(speech, "Enter on First", "Return", ["Card 1 of 3"], "Card 1 of 3")
    tab_to(speech, "editor", "Tab", "Previous card")
    silent_position(speech, "Space on Prev at the first card", "space", "Pick a card by number push button")

    # Into the grid: the table, then its current row by name and value.
    tab_to(speech, "editor", "Tab", "Last card")
    said = press(speech, "Tab into the grid", "Tab",
                 ["Card values", re.compile(r"table with 2 rows 2 columns"), "Name, Ann"])
    print(f"Tab into the grid: {said}")
    for _ in range(3):
        press(speech, "Down in the grid", "Down", ["Age", "33"])
        press(speech, "Up in the grid", "Up", ["Name", "Ann"])

    # Delete, answered in its message box, which speaks as it always did.
    tab_to(speech, "editor", "Tab", "Add card")
    tab_to(speech, "editor", "Tab", "Delete card")
    said = press(speech, "Enter on Delete", "Return",
                 [re.compile(r"(alert )?Delete Card\.*"),
                  "Are you sure you want to delete this card?", "No push button"])
    print(f"Delete's question: {said}")
    tab_to(speech, "message box", "shift+Tab", "Yes")
    said = press(speech, "Yes in Delete's question", "Return",
                 ["Delete card push button", "Card 1 of 2"], "Card 1 of 2")
    print(f"after Delete: {said}")
    con = sqlite3.connect(card_file)
    names = [row[0] for row in con.execute("SELECT field0 FROM data ORDER BY id")]
    con.close()
    if names != ["Bob", "Cid"]:
        raise Failure(f"after Delete the card file holds {names}, expected ['Bob', 'Cid']")

    # Pick, through its dialog: the position comes with the button the focus returns to.
    tab_to(speech, "editor", "Tab", "Pick a card")
    press(speech, "Enter on Pick", "Return", [re.compile(r"Pick A Card .*dialog")])
    xdotool("key", "ctrl+a")
    xdotool("type", "2")
    tab_to(speech, "card picker", "Tab", "OK")
    said = press(speech, "OK in the card picker", "Return",
                 ["Pick a card by number push button", "Card 2 of 2"], "Card 2 of 2")
    print(f"after Pick: {said}")

    # Add and Copy by Space: each a new last card.
    tab_to(speech, "editor", "shift+Tab", "Add card")
    press(speech, "Space on Add", "space", ["Card 3 of 3"], "Card 3 of 3")
    tab_to(speech, "editor", "Tab", "Copy card")
    press(speech, "Space on Copy", "space", ["Card 4 of 4"], "Card 4 of 4")

    # Cards: Bob, Cid and two empty ones; from the last, Cid is found round the end.
    find_a_card(speech, app, ENGLISH, [r"Card 2 of 4\. Continued from the first card"] * 2)
    combo_boxes(speech, app, ENGLISH)
    import_cards(speech, app, card_file, workdir, ENGLISH, "Card 5 of 6",
                 ["Bob", "Cid", "", "", "Eve", "Fay"])
    in_german(exe, workdir, speech, app, card_file)

    if PROBLEMS:
        raise Failure("; ".join(PROBLEMS))


FIND_FOCUS = re.compile(r".+ push button|.+ combo box|.+: text")


def choices(speech, what, steps):
    """Down and Up in a focused combo box: Orca must say the new choice, and
    only it, each time."""
    for key, item in steps:
        said = press(speech, f"{what}: {key}", key, [item])
        if said != [item]:
            PROBLEMS.append(f"{what}: after {key} Orca said {said}, expected only '{item}'")


def field_creator(speech, workdir, t):
    """New Database, from the start window's focused button, as far as the
    field creator's type box; then its close box, which makes no card file."""
    mark = speech.mark()
    xdotool("key", "Return")
    speech.wait_for("Enter on New Database", mark, [t["file name"]])
    speech.settle()
    xdotool("type", "--delay", "10", os.path.join(workdir, "never made.orvn"))
    speech.settle()
    mark = speech.mark()
    xdotool("key", "Return")
    speech.wait_for("the field creator", mark, [re.compile(re.escape(t["creator"]) + " dialog.*"),
                                               t["field name"]])
    speech.settle()
    text, integer = t["types"]
    press(speech, "Tab to the type box", "Tab", [f"{t['field type']} combo box", text])
    choices(speech, t["creator"], [("Down", integer), ("Up", text)])
    press(speech, "the field creator's close box", "alt+F4", [re.compile(f"(alert )?{t['creator alert']}.*")])
    press(speech, "OK in the alert", "Return", [t["new"]])


def combo_boxes(speech, app, t):
    """The sort dialog's and the fields dialog's combo boxes, each heard with
    its choice when it gets the focus and when the choice changes."""
    editor = wait_for("the editor", lambda: shared.top_window(app, t["editor"]))
    mark = speech.mark()
    shared.choose_menu_by_keyboard(editor, t["data"], t["sort"])
    speech.wait_for("Data > Sort ...", mark, t["sort dialog"])
    speech.settle()
    choices(speech, t["sort"], [("Down", "Age"), ("Up", "Name")])
    press(speech, "Tab in the sort dialog", "Tab", t["direction"])
    choices(speech, t["sort"], [("Down", t["decreasing"]), ("Up", t["direction"][1])])
    press(speech, "Escape in the sort dialog", "Escape", [f"{t['editor']} frame"])
    speech.settle()

    mark = speech.mark()
    shared.choose_menu_by_keyboard(editor, t["data"], t["fields"])
    speech.wait_for("Data > Fields ...", mark, [t["fields dialog"]])
    speech.settle()
    box = f"{t['field type']} combo box"
    for _ in range(6):
        mark = speech.mark()
        xdotool("key", "Tab")
        said = speech.wait_for(t["fields"], mark, [re.compile(r".+ combo box|.+ push button|.+ text")])
        if box in said:
            speech.wait_for(t["fields"], mark, [box, t["types"][0]])
            break
        speech.settle()
    else:
        raise Failure(f"{t['fields']}: Tab never reached '{box}'")
    speech.settle()
    choices(speech, t["fields"], [("Down", t["types"][1]), ("Up", t["types"][0])])
    press(speech, "Escape in the fields dialog", "Escape", [f"{t['editor']} frame"])
    speech.settle()


def tab_in_order(speech, what, names):
    """Tab must bring the focus to each control in turn, named so."""
    for name in names:
        mark = speech.mark()
        xdotool("key", "Tab")
        speech.wait_for(f"{what}: Tab to '{name}'", mark, [FIND_FOCUS])
        speech.settle()
        reached = next(text for text in speech.since(mark) if FIND_FOCUS.fullmatch(text))
        if reached != name:
            raise Failure(f"{what}: Tab reached '{reached}', expected '{name}'")


def no_position(what, said):
    positions = [text for text in said if POSITION.search(text)]
    if positions:
        PROBLEMS.append(f"{what}: Orca said {positions}, which no card position should be")


# The texts of Find and Import as Orca speaks them, in each language.
ENGLISH = {
    "editor": "Orvane Editor", "data": "Data", "find": "Find ...", "import": "Import ...",
    "find dialog": ["Find Card dialog", "Find what: text"],
    "find tabs": ["In field: combo box", "Find Next push button", "Find Previous push button",
                  "Close push button", "Find what: text"],
    "not found": r'No card holds "zzz"', "any field": "Any field",
    "sort": "Sort ...", "sort dialog": ["Database Sort ... dialog", "Add Sort Field: combo box", "Name"],
    "direction": ["Sort Direction: combo box", "Increasing"], "decreasing": "Decreasing",
    "fields": "Fields ...", "fields dialog": "Change Fields dialog", "field type": "Field type",
    "file name": "File name: text", "creator": "Orvane Field Creator", "creator alert": "Create Database Alert",
    "new": "New Database push button", "field name": "Field name text",
    "types": ["TEXT", "INTEGER"],
    "chooser": "Import Cards From...", "chooser said": [r"Import Cards From\.\.\. dialog.*", "File name: text"],
    "import dialog": ["Import Cards dialog", "Import push button"],
    "import tabs": [["Cancel push button"], [r"Separator combo box.*"],
                    [r"Encoding combo box.*", r"Unicode \(UTF-8\)"],
                    ["First line holds field names check box checked"],
                    ["Preview", "table with 2 rows 2 columns"], ["Import push button"]],
    "imported": [r"(alert )?Data Import", "Cards imported: 2", "OK push button"],
}
GERMAN = {
    "editor": "Orvane-Editor", "data": "Daten", "find": "Suchen \u2026", "import": "Importieren \u2026",
    "find dialog": ["Karte suchen dialog", "Suchen nach: text"],
    "find tabs": ["Im Feld: combo box", "Weitersuchen push button", "Rückwärts suchen push button",
                  "Schließen push button", "Suchen nach: text"],
    "not found": "Keine Karte enthält \u201ezzz\u201c", "any field": "Alle Felder",
    "sort": "Sortieren \u2026", "sort dialog": ["Kartei sortieren \u2026 dialog", "Sortierfeld: combo box", "Name"],
    "direction": ["Sortierrichtung: combo box", "Aufsteigend"], "decreasing": "Absteigend",
    "fields": "Felder \u2026", "fields dialog": "Felder ändern dialog", "field type": "Feldtyp",
    "file name": "Dateiname: text", "creator": "Orvane \u2013 Felder anlegen", "creator alert": "Kartei anlegen",
    "new": "Neue Kartei push button", "field name": "Feldname text",
    "types": ["Text", "Ganzzahl"],
    "chooser": "Karten importieren aus \u2026",
    "chooser said": ["Karten importieren aus \u2026 dialog.*", "Dateiname: text"],
    "import dialog": ["Karten importieren dialog", "Importieren push button"],
    "import tabs": [["Abbrechen push button"], [r"Trennzeichen combo box.*"],
                    [r"Zeichenkodierung combo box.*", r"Unicode \(UTF-8\)"],
                    ["Erste Zeile enthält Feldnamen check box checked"],
                    ["Vorschau", "table with 2 rows 2 columns"], ["Importieren push button"]],
    "imported": [r"(alert )?Datenimport", "Importierte Karten: 2", "OK push button"],
}


def spoken(texts):
    """Patterns for the utterances: each text is matched whole."""
    return [re.compile(text) for text in texts]


def find_a_card(speech, app, t, found):
    """Data > Find ... by keyboard alone: the dialog's tab order, the card
    found (by Enter twice: `found`) spoken with its position as Next's is,
    the note when nothing holds the text, Escape."""
    editor = wait_for("the editor", lambda: shared.top_window(app, t["editor"]))
    mark = speech.mark()
    shared.choose_menu_by_keyboard(editor, t["data"], t["find"])
    speech.wait_for("Data > Find ...", mark, t["find dialog"])
    speech.settle()
    xdotool("type", "--delay", "10", "cid")
    speech.settle()
    tab_in_order(speech, "Find Card", t["find tabs"])
    press(speech, "Tab to the field box", "Tab", [t["find tabs"][0], t["any field"]])
    choices(speech, "Find Card", [("Down", "Name"), ("Up", t["any field"])])
    press(speech, "Shift+Tab back to the text", "shift+Tab", [t["find tabs"][-1]])
    for what, position in zip(("Enter in Find what", "Enter again"), found):
        card = re.compile(f"(notification )?{position}")
        said = press(speech, what, "Return", [card])
        positions = [text for text in said if POSITION.search(text)]
        if len(positions) != 1 or not card.fullmatch(positions[0]):
            PROBLEMS.append(f"{what}: Orca said the positions {positions}, expected '{position}' once")
        print(f"{what}: {said}")
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "10", "zzz")
    speech.settle()
    said = press(speech, "Enter on a text no card holds", "Return",
                 [re.compile(f"(notification )?{t['not found']}")])
    no_position("Enter on a text no card holds", said)
    print(f"not found: {said}")
    said = press(speech, "Escape in Find Card", "Escape", [f"{t['editor']} frame", FOCUS])
    print(f"Escape: {said}")


def import_cards(speech, app, card_file, workdir, t, position, names):
    """Data > Import ... by keyboard alone: the file dialog, the Import Cards
    dialog's controls by name, the outcome box, and then the position of the
    first card imported, which the box must not cut short."""
    source = os.path.join(workdir, "more.csv")
    with open(source, "w", encoding="utf-8") as csv:
        csv.write("Name,Age\nEve,22\nFay,35\n")
    editor = wait_for("the editor", lambda: shared.top_window(app, t["editor"]))
    mark = speech.mark()
    shared.choose_menu_by_keyboard(editor, t["data"], t["import"])
    speech.wait_for("Data > Import ...", mark, spoken(t["chooser said"]))
    speech.settle()
    chooser = wait_for("the file dialog", lambda: shared.top_window(app, t["chooser"]))
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "10", source)
    speech.settle()
    mark = speech.mark()
    for _ in range(2):  # a completion popup may take the first Return
        xdotool("key", "Return")
        try:
            wait_for("the file dialog to close", lambda: gone(chooser), timeout=5)
            break
        except Failure:
            continue
    speech.wait_for("the file chosen", mark, t["import dialog"])
    speech.settle()
    print(f"Import Cards: {speech.since(mark)}")
    for expected in t["import tabs"]:
        press(speech, f"Tab to {expected[0]}", "Tab", spoken(expected))
    said = press(speech, "Enter on Import", "Return", spoken(t["imported"]))
    no_position("the outcome box, over which the position would be cut short", said)
    print(f"Enter on Import: {said}")
    said = press(speech, "OK in the outcome box", "Return", [f"{t['editor']} frame", position], position)
    print(f"after the outcome box: {said}")
    con = sqlite3.connect(card_file)
    stored = [row[0] for row in con.execute("SELECT field0 FROM data ORDER BY id")]
    con.close()
    if stored != names:
        raise Failure(f"after the import the card file holds {stored}, expected {names}")


def in_german(exe, workdir, speech, app, card_file):
    """Find and Import again, with the program in German."""
    editor = wait_for("the editor", lambda: shared.top_window(app, ENGLISH["editor"]))
    shared.choose_menu_by_keyboard(editor, "File", "Exit")
    program = shared.SESSION.program
    wait_for("the program to end after File > Exit", lambda: program.poll() is not None)
    wait_for("the program to leave the accessibility bus", lambda: shared.application() is None)
    app = launch(exe, workdir, speech, {"LANGUAGE": "de", "LANG": "de_DE.UTF-8"}, "Neue Kartei")
    field_creator(speech, workdir, GERMAN)
    said = open_card_file(speech, app, card_file, "Kartei öffnen",
                          ["Orvane-Editor frame", FOCUS, "Karte 1 von 6"])
    print(f"open, in German: {said}")
    find_a_card(speech, app, GERMAN, [r"Karte 2 von 6", r"Karte 2 von 6\. Ab der ersten Karte weitergesucht"])
    combo_boxes(speech, app, GERMAN)
    import_cards(speech, app, card_file, workdir, GERMAN, "Karte 7 von 8",
                 ["Bob", "Cid", "", "", "Eve", "Fay", "Eve", "Fay"])


def explain(workdir):
    log = os.path.join(workdir, "orca.log")
    if os.path.exists(log):
        spoken = Speech(log)
        spoken.read()
        print("Orca said, in order:", spoken.spoken)
    program_log = os.path.join(workdir, "program.log")
    if os.path.exists(program_log):
        with open(program_log) as lines:
            print("The program said:", lines.read()[-3000:])


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: orca_test.py PATH_TO_ORVANE")
    exe = os.path.abspath(sys.argv[1])
    if not os.access(exe, os.X_OK):
        sys.exit(f"FAIL: {exe} is not an executable; build the project first")
    launcher = shared.check_tools()
    check_orca()
    if not shutil.which("openbox"):
        skip("'openbox' is missing (apt-get install openbox)")
    shared.run_in_private_session(
        __file__, exe, launcher, "ORVANE_ORCA_SESSION", "orvane-orca-", run, explain,
        # This Orca reads its settings from the test's folder, never the user's.
        {"HOME": "{workdir}", "XDG_CONFIG_HOME": "{workdir}/config"})
    print("Orca end-to-end test passed")


if __name__ == "__main__":
    main()
