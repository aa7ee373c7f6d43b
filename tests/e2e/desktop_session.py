"""The end-to-end tests' own desktop: a private session bus, the accessibility
bus and Xvfb for the program under test, torn down on exit; the AT-SPI look-ups
both tests make; and card files written in the program's format.

Each test script runs itself again under dbus-run-session through
run_in_private_session(), then works the program through SESSION.
"""

import os
import re
import signal
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

SKIP = 77
TIMEOUT = 30.0
LAUNCHER_PLACES = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")

# The session of the running test, set by run_in_private_session().
SESSION = None


def skip(message):
    print(f"SKIP: {message}")
    sys.exit(SKIP)


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe until it returns something truthy; fails with `what` after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            result = probe()
        except Failure:
            raise
        except Exception:  # objects vanish while windows open and close
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.1)


def check_tools():
    for tool in ("Xvfb", "xdotool", "dbus-run-session"):
        if not shutil.which(tool):
            skip(f"'{tool}' is missing (apt-get install xvfb xdotool dbus)")
    launcher = next((p for p in LAUNCHER_PLACES if os.access(p, os.X_OK)), None)
    if not launcher:
        skip("at-spi-bus-launcher is missing (apt-get install at-spi2-core)")
    try:
        import pyatspi  # noqa: F401  (only whether it is there; it connects later)
    except ImportError:
        skip(f"pyatspi is missing for {sys.executable} (apt-get install python3-pyatspi)")
    return launcher


def make_card_file(path, fields, cards):
    """A card file in the program's format: `fields` as (name, type) pairs,
    stored as field0, field1, ..., and `cards` as tuples of their values."""
    columns = [f"field{i}" for i in range(len(fields))]
    defaults = {"TEXT": "DEFAULT \"\"", "INTEGER": "DEFAULT 0", "REAL": "DEFAULT 0.0"}
    con = sqlite3.connect(path)
    con.executescript(
        "CREATE TABLE layout (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,"
        " name TEXT COLLATE NOCASE, fieldlist TEXT);"
        "CREATE TABLE fields (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,"
        " name TEXT COLLATE NOCASE, fieldname TEXT, fieldtype TEXT);"
        "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,"
        + ",".join(f"{column} {kind} {defaults[kind]}" for column, (_, kind) in zip(columns, fields))
        + ");")
    con.executemany("INSERT INTO fields (name, fieldname, fieldtype) VALUES (?, ?, ?)",
                    [(column, name, kind) for column, (name, kind) in zip(columns, fields)])
    con.executemany(f"INSERT INTO data ({', '.join(columns)}) VALUES ({', '.join('?' * len(columns))})", cards)
    con.commit()
    con.close()


class Session:
    """Xvfb, the accessibility bus and the program, all torn down on exit."""

    def __init__(self):
        self.children = []
        self.program = None
        self.xvfb_log = None

    def start(self, launcher, workdir):
        read_end, write_end = os.pipe()
        # -displayfd picks a free display and writes its number once it is ready;
        # -noreset keeps it from resetting, and refusing clients, when the last one leaves.
        self.xvfb_log = open(os.path.join(workdir, "xvfb.log"), "w")
        self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                    "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,), stdout=self.xvfb_log,
                   stderr=subprocess.STDOUT)
        os.close(write_end)
        with os.fdopen(read_end) as ready:
            display = ready.readline().strip()
        if not display:
            raise Failure("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + display
        self.spawn([launcher, "--launch-immediately"])
        wait_for("the accessibility bus", lambda: self.bus_has_owner("org.a11y.Bus"))

    def spawn(self, argv, **kwargs):
        child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, **kwargs)
        self.children.append(child)
        return child

    @staticmethod
    def bus_has_owner(name):
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "NameHasOwner",
                              GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE,
                              -1, None)
        return reply.unpack()[0]

    def close(self):
        # Newest first: the program, then the bus launcher (which ends its bus), then X.
        for child in reversed(self.children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()
        if self.xvfb_log is not None:
            self.xvfb_log.close()


# --- AT-SPI look-ups ----------------------------------------------------

def pyatspi():
    import pyatspi as module
    return module


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find(root, role=None, name=None, showing=False):
    a = pyatspi()
    for node in walk(root):
        if role is not None and node.getRole() != role:
            continue
        if name is not None and not (name.fullmatch(node.name or "") if isinstance(name, re.Pattern)
                                     else node.name == name):
            continue
        if showing and not node.getState().contains(a.STATE_SHOWING):
            continue
        return node
    return None


def application():
    a = pyatspi()
    desktop = a.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Orvane":
            return app
    return None


def top_window(app, title):
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.name == title and window.childCount > 0:
            if window.getState().contains(pyatspi().STATE_SHOWING):
                return window
    return None


def find_file_name_field(dialog):
    """The dialog's editable line for the file name (the one that is not a combo box)."""
    a = pyatspi()
    for node in walk(dialog):
        if node.getRole() != a.ROLE_TEXT or not node.getState().contains(a.STATE_EDITABLE):
            continue
        if not node.getState().contains(a.STATE_SHOWING):
            continue
        parent = node.parent
        if parent is not None and parent.getRole() == a.ROLE_COMBO_BOX:
            continue
        return node
    return None


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def active_item(container):
    """The name of the menu item under the keyboard's highlight in a menu bar or menu."""
    a = pyatspi()
    for i in range(container.childCount):
        item = container.getChildAtIndex(i)
        if item is not None and item.getRole() == a.ROLE_MENU_ITEM:
            state = item.getState()
            if state.contains(a.STATE_FOCUSED) or state.contains(a.STATE_SELECTED):
                return item.name
    return None


def press_until(key, what, probe):
    """Presses the key until probe holds, three times at most: a key Qt hands
    Orca to look at first can be lost when Orca answers late, and a person
    presses it again."""
    for attempt in range(3):
        xdotool("key", key)
        try:
            wait_for(what, probe, timeout=5 if attempt < 2 else TIMEOUT)
            return
        except Failure:
            if attempt == 2:
                raise


def choose_menu_by_keyboard(window, menu_name, item_name):
    """Alt, arrow keys and Return, as someone without a mouse would."""
    a = pyatspi()
    bar = wait_for("the menu bar", lambda: find(window, a.ROLE_MENU_BAR))
    # With Orca running, Qt can lose the first Alt after its window got the
    # focus back from another one; a person presses it again, and so does this.
    # Alt highlights the first menu: a menu left highlighted from before does not count.
    first = bar.getChildAtIndex(0).name
    press_until("alt", "Alt to highlight the first menu of the menu bar", lambda: active_item(bar) == first)
    for _ in range(bar.childCount):
        before = active_item(bar)
        if before == menu_name:
            break
        press_until("Right", "Right to move along the menu bar", lambda: active_item(bar) != before)
    xdotool("key", "Down")
    popup = wait_for(f"the menu {menu_name} to open",
                     lambda: find(find(bar, a.ROLE_MENU_ITEM, menu_name), a.ROLE_POPUP_MENU,
                                  showing=True))
    for _ in range(popup.childCount + 1):
        before = active_item(popup)
        if before == item_name:
            break
        xdotool("key", "Down")
        wait_for("Down to move in the menu", lambda: active_item(popup) != before)
    else:
        raise Failure(f"the keyboard never reached {menu_name} > {item_name}")
    xdotool("key", "Return")


def run_in_private_session(script, exe, launcher, flag, prefix, body, explain, environ=None):
    """Runs `body(exe, workdir)` against a session bus, accessibility bus and
    Xvfb of this test's own: the first call starts `script` again under
    dbus-run-session with `flag` set in its environment. `environ` adds to
    the environment; `explain(workdir)` prints what helps to read a failure."""
    global SESSION
    if os.environ.get(flag) != "1":
        # A private session bus, so the accessibility bus and its registry are ours alone.
        env = dict(os.environ, **{flag: "1"})
        result = subprocess.run(["dbus-run-session", "--", sys.executable, "-u",
                                 os.path.abspath(script), exe], env=env)
        sys.exit(result.returncode)

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    with tempfile.TemporaryDirectory(prefix=prefix) as workdir:
        runtime = os.path.join(workdir, "runtime")
        os.mkdir(runtime, 0o700)
        os.environ["XDG_RUNTIME_DIR"] = runtime
        for name, value in (environ or {}).items():
            os.environ[name] = value.format(workdir=workdir)
        os.environ.pop("QT_QPA_PLATFORM", None)
        import gi
        gi.require_version("Atspi", "2.0")
        SESSION = Session()
        try:
            SESSION.start(launcher, workdir)
            body(exe, workdir)
        except Failure as failure:
            print(f"FAIL: {failure}")
            explain(workdir)
            if SESSION.program is not None and SESSION.program.poll() is not None:
                print(f"The program had ended with exit code {SESSION.program.returncode}.")
            sys.exit(1)
        finally:
            SESSION.close()
