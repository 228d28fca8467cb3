"""A private desktop for driving Corvelle as a person and a screen reader would: an X server, a
session bus, the accessibility bus, and helpers to find widgets in the accessibility tree and to
press real keys. Every process it starts is ended by its process id.

With wayland=True the display is a headless Wayland compositor (Debian's weston) instead of the
X server. It has no seat, so no keyboard, pointer or clipboard: the helpers then act the way a
screen reader does, through the accessibility tree (a button's action, a box's editable text, a
table's row selection)."""

import os
import signal
import subprocess
import tempfile
import threading
import time

import pyatspi


class Timeout(AssertionError):
    pass


def wait_for(what, condition, seconds=20.0):
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = condition()
        except Exception:  # the tree changes under us while windows come and go
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout("timed out waiting for " + what)
        time.sleep(0.1)


class Desktop:
    def __init__(self, home, wayland=False):
        self.home = home
        self.wayland = wayland
        self.processes = []
        self.focused_item = None
        self.env = dict(os.environ)
        runtime = tempfile.mkdtemp(prefix="runtime-", dir=home)
        os.chmod(runtime, 0o700)
        self.env.update({
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "QT_QPA_PLATFORM": "wayland" if wayland else "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "NO_AT_BRIDGE": "0",
        })
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SESSION_MANAGER"):
            self.env.pop(name, None)

    def start(self):
        if self.wayland:
            self.start_compositor()
        else:
            self.start_x_server()
        self.start_buses()

    def start_compositor(self):
        socket = "corvelle-test-%d" % os.getpid()
        self.spawn(["weston", "--backend=headless-backend.so", "--socket=" + socket,
                    "--idle-time=0"])
        wait_for("the compositor's socket", lambda: os.path.exists(
            os.path.join(self.env["XDG_RUNTIME_DIR"], socket)), 30)
        self.env["WAYLAND_DISPLAY"] = socket

    def start_x_server(self):
        read_end, write_end = os.pipe()
        xvfb = self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                           "-nolisten", "tcp"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            display = pipe.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + display
        del xvfb

    def start_buses(self):
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        # A program asks for the accessibility bus once, when it starts: it must be there first.
        wait_for("the accessibility bus", lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=self.env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL).returncode == 0)
        # pyatspi in this process talks to the same buses.
        for key in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            if key in self.env:
                os.environ[key] = self.env[key]
        # The registry answers once it runs; a program that starts before would never be listed.
        wait_for("the accessibility registry",
                 lambda: pyatspi.Registry.getDesktop(0).childCount >= 0, 60)

    def spawn(self, command, **options):
        options.setdefault("stdout", subprocess.DEVNULL)
        options.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(command, env=self.env, start_new_session=True, **options)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                os.kill(process.pid, signal.SIGTERM)
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    os.kill(process.pid, signal.SIGKILL)
                    process.wait()
        self.processes.clear()

    # Real key presses, into the window that has the focus; on Wayland, the text goes into the
    # box last focused.
    def type_text(self, text):
        if self.wayland:
            editable = self.focused_item.queryEditableText()
            editable.insertText(self.focused_item.queryText().caretOffset, text, len(text))
            return
        subprocess.run(["xdotool", "type", "--delay", "20", "--", text], env=self.env, check=True)

    def click(self, item):
        """A real click in the middle of the item, as a person would give it the focus. On
        Wayland: a table cell's row is selected, anything else is given its first action."""
        if self.wayland:
            if item.getRoleName() == "table cell":
                select_row_of(item)
            else:
                press_and_go_on(item)
            return
        x, y, width, height = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2),
                        str(y + height // 2), "click", "1"], env=self.env, check=True)

    def focus(self, item):
        if self.wayland:
            # Without a seat there is no keyboard focus; the box is remembered for typing.
            self.focused_item = item
            return
        # Another window may still be in front for a moment (the gate hides the main window
        # only on its next tick): click again until the focus is there.
        for _ in range(10):
            if focused(item):
                return
            self.click(item)
            try:
                wait_for("the focus", lambda: focused(item), 1)
                return
            except Timeout:
                pass
        raise Timeout("timed out waiting for the focus on " + item.name)

    def move_window(self, title, x, y):
        """Drags a window aside, as a person would to see what it covers. The accessibility
        tree's actions need no such room, and Wayland lets no client place a window."""
        if self.wayland:
            return
        subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title,
                        "windowmove", "%@", str(x), str(y)], env=self.env, check=True)

    def key(self, *names):
        if self.wayland:
            raise RuntimeError("no keyboard on a compositor without a seat: %r" % (names,))
        subprocess.run(["xdotool", "key", "--delay", "30", *names], env=self.env, check=True)


def applications():
    desktop = pyatspi.Registry.getDesktop(0)
    return [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]


def application(pid):
    for app in applications():
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def descendants(node):
    stack = [node]
    while stack:
        current = stack.pop()
        yield current
        try:
            count = current.childCount
        except Exception:
            continue
        for i in range(count - 1, -1, -1):
            try:
                child = current.getChildAtIndex(i)
            except Exception:
                child = None
            if child is not None:
                stack.append(child)


def find(node, role=None, name=None, showing=True):
    for item in descendants(node):
        try:
            if role is not None and item.getRoleName() != role:
                continue
            if name is not None and item.name != name:
                continue
            if showing and not item.getState().contains(pyatspi.STATE_SHOWING):
                continue
            return item
        except Exception:
            continue
    return None


def find_all(node, role):
    found = []
    for item in descendants(node):
        try:
            if item.getRoleName() == role:
                found.append(item)
        except Exception:
            pass
    return found


def window(app, title, seconds=20.0):
    def lookup():
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            if child is not None and child.name == title and \
                    child.getState().contains(pyatspi.STATE_SHOWING):
                return child
        return None
    return wait_for("the window \"%s\"" % title, lookup, seconds)


def select_row_of(cell):
    """Selects the cell's row, as a screen reader does through the table's interface."""
    table = cell.parent
    while table is not None and "Table" not in table.get_interfaces():
        table = table.parent
    cells = table.queryTable()
    for row in range(cells.nRows):
        for column in range(cells.nColumns):
            if cells.getAccessibleAt(row, column).name == cell.name:
                cells.addRowSelection(row)
                return
    raise Timeout("the cell %r is in no row" % cell.name)


def press_and_go_on(item):
    """Presses without waiting for the answer: a button that opens a box which waits for the
    user answers only once that box is closed."""
    def pressing():
        try:
            item.queryAction().doAction(0)
        except Exception:
            pass
    thread = threading.Thread(target=pressing, daemon=True)
    thread.start()
    thread.join(0.5)


def press(item):
    """Activates a button or menu item the way a screen reader does: its first action."""
    item.queryAction().doAction(0)


def focused(item):
    return item.getState().contains(pyatspi.STATE_FOCUSED)


def text_of(item):
    text = item.queryText()
    return text.getText(0, text.characterCount)
