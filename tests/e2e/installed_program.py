#!/usr/bin/python3
"""The installed program, driven as a person and a screen reader would.

Installs the build into a temporary prefix and starts that bin/corvelle on a private X server
with accessibility on and a temporary HOME. Everything is done through the accessibility tree
and real key presses: nothing inside the program helps this test.

With --wayland the same flows run on a headless Wayland compositor, Corvelle a native Wayland
client. That compositor has no seat, hence no keyboard and no clipboard: keys become what they do
(Return the window's default button), and the clipboard's steps are left out.

Usage: installed_program.py [--wayland] BUILD_FOLDER
"""

import configparser
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop as d  # noqa: E402

MASTER = "Master pass 1"


def cipher(text):
    return bytes(byte ^ 0x80 for byte in text.encode("cp1252"))


def processes_with(program, argument):
    """The ids of the running processes of the program with the argument on their command line."""
    found = []
    for name in os.listdir("/proc"):
        try:
            with open("/proc/%s/cmdline" % name, "rb") as file:
                words = file.read().split(b"\0")
        except (OSError, ValueError):
            continue
        if words and words[0] == program.encode() and argument.encode() in words:
            found.append(int(name))
    return found


def vault_of(master, entries):
    data = cipher(master) + b"\r\n"
    for user, password, location in entries:
        data += cipher(user + "|||" + password + "|||" + location) + b"\r\n"
    return data + b"\r\n"


class Run:
    def __init__(self, build, wayland=False):
        self.root = tempfile.mkdtemp(prefix="corvelle-e2e-")
        self.prefix = os.path.join(self.root, "prefix")
        subprocess.run(["cmake", "--install", build, "--prefix", self.prefix], check=True,
                       stdout=subprocess.DEVNULL)
        self.program = os.path.join(self.prefix, "bin", "corvelle")
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)
        self.vault = os.path.join(self.home, ".local", "share", "Corvelle", "data.enc")
        self.desktop = d.Desktop(self.home, wayland)
        self.checks = 0

    def check(self, condition, what):
        if not condition:
            raise AssertionError(what)
        self.checks += 1

    def start_program(self):
        process = self.desktop.spawn([self.program])
        # A loaded machine can take its time; the splash alone lasts over a second.
        app = d.wait_for("the program in the accessibility tree",
                         lambda: process.poll() is None and d.application(process.pid), 90)
        return process, app

    def wait_ended(self, process, what):
        try:
            process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise AssertionError(what + ": the program did not end")
        self.checks += 1

    def answer(self, app, title, button):
        box = d.window(app, title)
        self.desktop.click(d.wait_for("the button " + button,
                                      lambda: d.find(box, "push button", button)))
        return box

    def click(self, window, button):
        self.desktop.click(d.wait_for("the button " + button,
                                      lambda: d.find(window, "push button", button)))

    def enter(self, window, button):
        """Return in the window; without a keyboard, the button Return stands for."""
        if self.desktop.wayland:
            self.click(window, button)
        else:
            self.desktop.key("Return")

    def shortcut(self, window, keys, role, name):
        """The keys; without a keyboard, the menu item or button they stand for."""
        if self.desktop.wayland:
            d.press(d.wait_for(name, lambda: d.find(window, role, name, showing=False)))
        else:
            self.desktop.key(*keys)

    def type_into(self, field, text):
        self.desktop.focus(field)
        self.desktop.type_text(text)
        d.wait_for("the typed text", lambda: field.queryText().characterCount == len(text), 5)

    def vault_bytes(self):
        with open(self.vault, "rb") as file:
            return file.read()

    # The steps.

    def first_start_creates_the_vault(self):
        process, app = self.start_program()
        gate = d.window(app, "Password Required")
        self.check(gate.getRoleName() == "dialog", "the gate is heard as a dialog")
        self.check(d.find(gate, "label").name.startswith(
            "Because this is the first time you have used Corvelle"), "the first-use text")
        self.type_into(d.find(gate, "password text", "Password"), MASTER)
        self.type_into(d.find(gate, "password text", "Retype Password"), MASTER)
        self.enter(gate, "Ok")

        main = d.window(app, "Corvelle by Corvelle Software")
        status = d.wait_for("the status line", lambda: d.find(
            main, "label", "Password created successfully"))
        self.check(status is not None, "the status after the first password")
        self.check(os.stat(self.vault).st_mode & 0o777 == 0o600, "the vault is owner-only")
        self.check(self.vault_bytes() == cipher(MASTER) + b"\r\n", "the first password's bytes")
        # The help opens at the first start; it is closed like any window.
        help_viewer = d.window(app, "Readme/Help")
        self.check(d.find(help_viewer, "check box", "Show at Startup") is not None,
                   "the help viewer's check box")
        # It stays above the main window; aside, it leaves the buttons free.
        self.desktop.move_window("Readme/Help", 0, 800)

        # An entry added through the dialog, typed with real keys.
        self.click(main, "Add")
        dialog = d.window(app, "Add an entry")
        self.type_into(d.find(dialog, "text", "Username"), "alice@example.org")
        self.type_into(d.find(dialog, "text", "Password"), "s3cret|pass")
        self.type_into(d.find(dialog, "text", "Website"), "www.example.org")
        self.enter(dialog, "Save")
        d.wait_for("the saved status", lambda: d.find(main, "label",
                                                       "Added new entry.  Data saved."))
        entries = [("alice@example.org", "s3cret|pass", "www.example.org")]
        self.check(self.vault_bytes() == vault_of(MASTER, entries), "the vault after the add")
        table = d.find(main, "tree", "Entries")
        cells = [cell.name for cell in d.find_all(table, "table cell")]
        self.check("alice@example.org" in cells and "www.example.org" in cells,
                   "the entry in the list: %r" % cells)

        # The About box: each value is heard with its value.
        d.press(d.find(main, "menu item", "About this software", showing=False))
        about = d.window(app, "About Corvelle")
        names = [label.name for label in d.find_all(about, "label")]
        for value in ("1.2", "Corvelle Software", "Version:", "Owned By:"):
            self.check(value in names, "the About box reads %r: %r" % (value, names))
        self.check(any(name.startswith("Your entries are kept in " + self.vault)
                       for name in names), "the About box names the vault")
        self.desktop.move_window("About Corvelle", 940, 0)
        return process, app, main, entries

    def squat_on_the_old_channel(self):
        """As another user (nobody), binds the name the running program's channel had in the
        abstract namespace, where anyone may bind it, and answers "ok" to everything; prints a
        line for each connection. None when not root."""
        if os.geteuid() != 0:
            return None
        path = os.path.realpath(self.vault)
        name = "corvelle-%d-%s" % (os.getuid(), hashlib.sha256(path.encode()).hexdigest()[:32])
        script = (
            "import socket, sys\n"
            "s = socket.socket(socket.AF_UNIX)\n"
            "s.bind('\\0' + sys.argv[1]); s.listen(4); print('ready', flush=True)\n"
            "while True:\n"
            "    c, _ = s.accept(); print('connection', flush=True)\n"
            "    c.recv(64); c.sendall(b'ok\\n'); c.close()\n")
        squatter = subprocess.Popen(
            ["python3", "-c", script, name], stdout=subprocess.PIPE,
            preexec_fn=lambda: (os.setgid(65534), os.setuid(65534)))
        self.check(squatter.stdout.readline() == b"ready\n", "the squatter listens")
        return squatter

    def second_start_comes_forward(self, app, main, entries):
        """A later start on the same vault hands its request to the open window and ends, also
        while another user squats on the name the channel once had."""
        squatter = self.squat_on_the_old_channel()
        try:
            self.later_starts_reach_the_window(app, main, entries)
        finally:
            if squatter:
                squatter.kill()
                heard = squatter.communicate()[0]
                self.check(b"connection" not in heard, "no request went to another user")

    def later_starts_reach_the_window(self, app, main, entries):
        before = self.vault_bytes()
        for arguments in ([], ["--new-entry"]):
            later = self.desktop.spawn([self.program] + arguments)
            self.wait_ended(later, "the later start %r" % arguments)
            self.check(later.returncode == 0, "the later start %r ends well" % arguments)
        dialog = d.window(app, "Add an entry")
        self.check(d.find(dialog, "text", "Username") is not None,
                   "--new-entry opens the entry dialog in the open window")
        self.click(dialog, "Cancel")
        d.wait_for("the entry dialog gone", lambda: d.find(app, "text", "Username") is None)
        self.check(self.vault_bytes() == before, "the vault after the later starts")
        self.check(d.find(app, "dialog", "Corvelle") is None, "no refusal was said")
        # The desktop entry's Lock action.
        later = self.desktop.spawn([self.program, "--lock"])
        self.wait_ended(later, "corvelle --lock")
        gate = d.window(app, "Password Required")
        d.wait_for("the list hidden", lambda: d.find(main, "tree", "Entries") is None)
        self.type_into(d.find(gate, "password text", "Password"), MASTER)
        self.enter(gate, "Ok")
        d.wait_for("the unlocked status", lambda: d.find(main, "label", "Unlocked"))

    def companion_clip_clears_only_its_own(self, app, main, entries):
        companion = os.path.join(self.prefix, "bin", "corvelle-cli")

        def clip(field):
            process = self.desktop.spawn([companion, "clip", "1", field, "--timeout", "2",
                                          "--password-stdin"], stdin=subprocess.PIPE,
                                         stderr=subprocess.PIPE)
            process.stdin.write((MASTER + "\n").encode())
            process.stdin.close()
            # It says so once the value is on the clipboard.
            self.check(b"Copied" in process.stderr.readline(), "the companion copied")
            return process

        def pasted(field):
            self.desktop.focus(field)
            self.desktop.key("ctrl+a", "BackSpace", "ctrl+v")
            time.sleep(0.3)
            return d.text_of(field)

        self.click(main, "Add")
        dialog = d.window(app, "Add an entry")
        field = d.find(dialog, "text", "Username")
        process = clip("password")
        self.check(pasted(field) == entries[0][1], "the password pasted from the companion")
        self.wait_ended(process, "clip")
        self.check(pasted(field) == "", "the clipboard cleared after the timeout")

        # With --timeout 0 the value stays after the command has ended, served by a copy of the
        # companion in the background until something else is copied.
        process = self.desktop.spawn([companion, "clip", "1", "username", "--timeout", "0",
                                      "--password-stdin"], stdin=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        process.stdin.write((MASTER + "\n").encode())
        process.stdin.close()
        self.wait_ended(process, "clip --timeout 0")
        self.check(process.returncode == 0 and b"stays on the clipboard" in process.stderr.read(),
                   "clip --timeout 0 says it keeps the value")
        holders = d.wait_for("the clipboard's holder", lambda: processes_with(companion, "--hold"))
        self.check(pasted(field) == entries[0][0], "the value kept after clip --timeout 0")
        table = d.find(main, "tree", "Entries")
        self.desktop.click(d.find(table, "table cell", entries[0][0]))
        self.click(main, "Copy Password")
        try:
            replaced = pasted(field)
            self.check(holders and replaced == entries[0][1],
                       "the window's copy replaced it: %r" % replaced)
            d.wait_for("the holder to end", lambda: not processes_with(companion, "--hold"), 10)
        finally:
            for pid in processes_with(companion, "--hold"):
                os.kill(pid, signal.SIGKILL)

        # Another copy made meanwhile is not cleared.
        process = clip("location")
        self.desktop.click(d.find(table, "table cell", entries[0][0]))
        self.click(main, "Copy Username")
        self.wait_ended(process, "clip")
        kept = pasted(field)
        self.check(kept == entries[0][0], "the window's copy is kept: %r" % kept)
        self.click(dialog, "Cancel")

    def open_with_master(self, entries, master=MASTER):
        """Starts the program and gives the master password; the loaded list's window."""
        process, app = self.start_program()
        gate = d.window(app, "Password Required")
        self.type_into(d.find(gate, "password text", "Password"), master)
        self.enter(gate, "Ok")
        main = d.window(app, "Corvelle by Corvelle Software")
        d.wait_for("the load status", lambda: d.find(main, "label",
                                                      "Loaded %d entries" % len(entries)))
        return process, app, main

    def open_vault_window(self, vault, master=MASTER):
        """Starts the program on the vault file given (--vault) and gives the master password;
        the process, its application and the gate's window, which may still be closing."""
        process = self.desktop.spawn([self.program, "--vault", vault])
        app = d.wait_for("the program", lambda: d.application(process.pid), 90)
        gate = d.window(app, "Password Required")
        self.type_into(d.find(gate, "password text", "Password"), master)
        self.enter(gate, "Ok")
        return process, app

    def vault_entries(self, master=MASTER):
        """The entries of the legacy vault, in file order."""
        lines = self.vault_bytes().split(b"\r\n")
        self.check(lines[0] == cipher(master), "the vault's first line")
        return [tuple(bytes(byte ^ 0x80 for byte in line).decode("cp1252").split("|||"))
                for line in lines[1:] if line]

    def change_from_outside_is_merged(self, app, main, entries):
        theirs = entries + [("bob", "b0b", "/srv/bob")]
        with open(self.vault, "wb") as file:
            file.write(vault_of(MASTER, theirs))
        self.click(main, "Add")
        dialog = d.window(app, "Add an entry")
        self.type_into(d.find(dialog, "text", "Username"), "carol")
        self.type_into(d.find(dialog, "text", "Password"), "c")
        self.click(dialog, "Save")
        # Taken in when the window was active again, or merged with the save: both are kept.
        d.wait_for("the merged status", lambda: any(
            label.name.startswith("Merged 1 change made outside")
            or label.name == "Added new entry.  Data saved."
            for label in d.find_all(main, "label")))
        merged = theirs + [("carol", "c", "")]
        self.check(sorted(self.vault_entries()) == sorted(merged),
                   "both versions' entries: %r" % self.vault_entries())
        backups = os.path.join(os.path.dirname(self.vault), "backups")
        self.check(any(open(os.path.join(backups, name), "rb").read() == vault_of(MASTER, theirs)
                       for name in os.listdir(backups)), "their version is in backups")
        table = d.find(main, "tree", "Entries")
        d.wait_for("their entry in the list",
                   lambda: "bob" in [cell.name for cell in d.find_all(table, "table cell")])
        return self.vault_entries()

    def delete_is_undone(self, main, entries):
        table = d.find(main, "tree", "Entries")
        self.desktop.click(d.find(table, "table cell", "bob"))
        self.click(main, "Delete")
        self.answer(d.application(self.process.pid), "Confirm Delete", "OK")
        d.wait_for("the deleted status", lambda: d.find(
            main, "label", "Entry deleted successfully, data saved."))
        self.check(("bob", "b0b", "/srv/bob") not in self.vault_entries(), "bob is deleted")
        undo = d.wait_for("the item Undo Delete",
                          lambda: d.find(main, "menu item", "Undo Delete", showing=False))
        d.press(undo)
        d.wait_for("the undone status", lambda: d.find(main, "label",
                                                        "Undid Delete.  Data saved."))
        self.check(sorted(self.vault_entries()) == sorted(entries), "bob is back")
        self.check(d.find(main, "menu item", "Redo Delete", showing=False) is not None,
                   "Redo names the delete")

    def import_through_the_window(self, app, main, entries):
        """File > Import... with a Bitwarden export: the file dialog, the summary, Import, and
        Undo Import; then File > Export... to a KeePass XML file."""
        export = os.path.join(self.root, "bitwarden.json")
        with open(export, "w") as file:
            file.write('{"encrypted": false, "items": ['
                       '{"type": 1, "name": "Forum", "notes": "n", "login": {"username": "dora",'
                       ' "password": "d0ra €", "uris": [{"uri": "https://forum.example.org"}]}},'
                       '{"type": 2, "name": "Note", "secureNote": {"type": 0}}]}')
        d.press_and_go_on(d.wait_for("the item Import...", lambda: d.find(
            main, "menu item", "Import...", showing=False)))
        dialog = d.window(app, "Import from File")
        self.type_into(d.wait_for("the file name box", lambda: d.find(
            dialog, "text", "File name:")), export)
        self.enter(dialog, "Open")
        summary = d.window(app, "Import")
        for line in ("To store: 1 entry.", "Skipped, not logins: 1 secure note.",
                     "Not carried over (an entry keeps a user name, a password and a location):"
                     " 1 title, 1 note."):
            self.check(any(line in label.name.split("\n") for label in d.find_all(summary, "label")),
                       "the summary says %r" % line)
        self.check(self.vault_entries() == entries, "nothing is stored before Import")
        self.click(summary, "Import")
        d.wait_for("the imported status", lambda: d.find(
            main, "label", "Imported 1 entry.  Data saved."))
        self.check(self.vault_entries() == entries + [("dora", "d0ra €", "https://forum.example.org")],
                   "the login is stored")
        d.press(d.wait_for("the item Undo Import", lambda: d.find(
            main, "menu item", "Undo Import", showing=False)))
        d.wait_for("the undone status", lambda: d.find(main, "label", "Undid Import.  Data saved."))
        self.check(self.vault_entries() == entries, "Undo Import takes the import back")

        written = os.path.join(self.root, "leaving.xml")
        d.press_and_go_on(d.find(main, "menu item", "Export...", showing=False))
        dialog = d.window(app, "Export to File")
        self.type_into(d.wait_for("the file name box", lambda: d.find(
            dialog, "text", "File name:")), written)
        self.enter(dialog, "Save")
        self.answer(app, "Export", "OK")
        d.wait_for("the exported status", lambda: d.find(
            main, "label", "Exported %d entries to %s." % (len(entries), written)))
        with open(written, encoding="utf-8") as file:
            text = file.read()
        self.check(all("<Value>%s</Value>" % user in text for user, _, _ in entries),
                   "the export holds every entry")

    def conflict_copy_is_merged(self, entries):
        """A copy that Syncthing left beside the vault, made from it on another machine."""
        folder = os.path.dirname(self.vault)
        name = "data.sync-conflict-20261207-101010-ABCDEF1.enc"
        theirs = entries + [("dave", "d4ve", "elsewhere")]
        with open(os.path.join(folder, name), "wb") as file:
            file.write(vault_of(MASTER, theirs))
        process, app = self.start_program()
        gate = d.window(app, "Password Required")
        self.type_into(d.find(gate, "password text", "Password"), MASTER)
        self.enter(gate, "Ok")
        box = self.answer(app, "Conflict Copy Found", "Merge")
        self.check(box is not None, "the conflict copy is offered")
        main = d.window(app, "Corvelle by Corvelle Software")
        d.wait_for("the merged status", lambda: d.find(
            main, "label", "Merged 1 change from the conflict copy.  Data saved."))
        self.check(sorted(self.vault_entries()) == sorted(theirs), "dave is merged in")
        self.check(not os.path.exists(os.path.join(folder, name)), "the copy is moved away")
        self.check(os.path.exists(os.path.join(folder, "backups", name)), "into backups")
        self.exit_from_the_menu(process, main)
        return self.vault_entries()

    def secrets_in_memory(self, pid, secrets):
        """How many copies of each secret the process's memory holds, in UTF-16 and in
        Windows-1252, read as root through /proc (the program refuses anyone else)."""
        counts = {}
        patterns = []
        for secret in secrets:
            for encoding in ("utf-16-le", "cp1252"):
                patterns.append((secret, secret.encode(encoding)))
        with open("/proc/%d/maps" % pid) as maps, open("/proc/%d/mem" % pid, "rb", 0) as mem:
            for line in maps:
                fields = line.split()
                if "r" not in fields[1]:
                    continue
                start, end = (int(value, 16) for value in fields[0].split("-"))
                try:
                    mem.seek(start)
                    data = mem.read(end - start)
                except (OSError, ValueError, OverflowError):
                    continue
                for secret, pattern in patterns:
                    counts[secret] = counts.get(secret, 0) + data.count(pattern)
        return counts

    def find_generate_and_report(self, entries):
        """Ctrl+F narrows the list as one types; Generate and Use fill the password that Save
        stores; the report names a password two entries share."""
        self.quiet_settings()
        process, app, main = self.open_with_master(entries)
        table = d.find(main, "tree", "Entries")
        self.desktop.click(d.find(table, "table cell", entries[0][0]))
        self.shortcut(main, ["ctrl+f"], "menu item", "Find...")
        field = d.wait_for("the find box", lambda: d.find(main, "text", "Find"))
        if self.desktop.wayland:
            self.desktop.focus(field)
        else:
            d.wait_for("the focus in the find box", lambda: d.focused(field), 5)
        self.desktop.type_text("BOB")
        shown = []
        try:
            d.wait_for("only bob shown", lambda: shown.append(
                [cell.name for cell in d.find_all(table, "table cell") if cell.name])
                or shown[-1] == ["bob", "b0b", "/srv/bob"])
        except Exception:
            raise AssertionError("the list showed %r" % shown[-1:])
        self.check(d.find(main, "label", "1 of %d entries" % len(entries)) is not None,
                   "the count on the status line")
        self.shortcut(main, ["Escape", "Escape"], "push button", "Close Find")
        d.wait_for("every entry shown again",
                   lambda: len([c for c in d.find_all(table, "table cell") if c.name == "bob"])
                   == 1 and d.find(main, "text", "Find") is None)

        self.click(main, "Add")
        dialog = d.window(app, "Add an entry")
        self.type_into(d.find(dialog, "text", "Username"), "gen")
        self.click(dialog, "Generate")
        generator = d.window(app, "Generate Password")
        preview = d.text_of(d.find(generator, "text", "Preview"))
        self.check(len(preview) == 20, "a preview of 20 characters: %r" % preview)
        self.click(generator, "Use")
        d.wait_for("the password used",
                   lambda: d.text_of(d.find(dialog, "text", "Password")) == preview, 5)
        self.click(dialog, "Save")
        d.wait_for("the saved status", lambda: d.find(main, "label",
                                                       "Added new entry.  Data saved."))
        self.check(("gen", preview, "") in self.vault_entries(), "the generated password saved")

        self.click(main, "Add")
        dialog = d.window(app, "Add an entry")
        self.type_into(d.find(dialog, "text", "Username"), "twin")
        self.type_into(d.find(dialog, "text", "Password"), "b0b")
        self.click(dialog, "Save")
        d.wait_for("the saved status", lambda: d.find(main, "label",
                                                       "Added new entry.  Data saved."))
        d.press(d.wait_for("the report's item", lambda: d.find(
            main, "menu item", "Password Report...", showing=False)))
        report = d.window(app, "Password Report")
        listing = d.find(report, "tree", "Password Report")
        cells = [cell.name for cell in d.find_all(listing, "table cell")]
        self.check("twin" in cells and any("reused by 2 entries" in cell for cell in cells),
                   "the report names the shared password: %r" % cells)
        self.check(not any("b0b" in cell for cell in cells), "no password in the report")
        self.click(report, "Close")
        self.exit_from_the_menu(process, main)
        return self.vault_entries()

    def locking_and_the_clipboard(self, entries):
        """A copied password leaves the clipboard after the delay set; the session's lock signal
        locks the window, which then holds no secret; the master password unlocks it."""
        self.quiet_settings()
        process, app, main = self.open_with_master(entries)
        self.clipboard_and_lock(process, app, main, entries)

    def quiet_settings(self):
        """A copied password goes after 5 seconds, and the help stays closed at start: it would
        stand above the buttons."""
        self.write_settings(clipboardClearSeconds=5, showHelp=0)

    def write_settings(self, **values):
        """Settings of the program's settings file, for its next start."""
        config = os.path.join(self.home, ".config", "Corvelle", "Corvelle.conf")
        os.makedirs(os.path.dirname(config), exist_ok=True)
        settings = configparser.ConfigParser()
        settings.optionxform = str
        settings.read(config)
        if not settings.has_section("Settings"):
            settings.add_section("Settings")
        for key, value in values.items():
            settings["Settings"][key] = str(value)
        with open(config, "w") as file:
            settings.write(file, space_around_delimiters=False)

    def clipboard_and_lock(self, process, app, main, entries):
        if self.desktop.wayland:
            # No seat, so no clipboard: the copy says so rather than claim it was made.
            self.desktop.click(d.find(d.find(main, "tree", "Entries"), "table cell",
                                      entries[0][0]))
            self.click(main, "Copy Password")
            d.wait_for("the refused copy", lambda: d.find(
                main, "label", "Nothing was copied: the desktop offers no clipboard."))
        else:
            self.copied_password_is_cleared(app, main, entries)
        self.lock_from_the_session(process, app, main, entries)

    def copied_password_is_cleared(self, app, main, entries):
        def clipboard():
            result = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                    env=self.desktop.env, capture_output=True, timeout=10)
            return result.stdout.decode("utf-8", "replace")

        table = d.find(main, "tree", "Entries")
        self.desktop.click(d.find(table, "table cell", entries[0][0]))
        self.click(main, "Copy Password")
        seen = []
        try:
            d.wait_for("the password on the clipboard",
                       lambda: seen.append(clipboard()) or seen[-1] == entries[0][1], 5)
        except Exception:
            raise AssertionError("the clipboard held %r, not %r; status %r; windows %r" % (
                seen[-3:], entries[0][1], [l.name for l in d.find_all(main, "label")],
                [w.name for w in d.find_all(app, "frame")] + [w.name for w in d.find_all(app, "dialog")]))
        d.wait_for("the cleared status", lambda: d.find(main, "label", "Clipboard cleared"), 15)
        self.check(clipboard() == "", "the clipboard is empty after the delay")

    def lock_from_the_session(self, process, app, main, entries):
        # The screen locker's signal, from no particular sender.
        subprocess.run(["dbus-send", "--session", "--type=signal", "/org/freedesktop/ScreenSaver",
                        "org.freedesktop.ScreenSaver.ActiveChanged", "boolean:true"],
                       env=self.desktop.env, check=True)
        gate = d.window(app, "Password Required")
        d.wait_for("the list hidden", lambda: d.find(main, "tree", "Entries") is None)
        if os.geteuid() == 0:
            # Shorter ones turn up by chance in any few hundred megabytes.
            secrets = [secret for secret in [MASTER] + [e[1] for e in entries] if len(secret) >= 6]
            counts = self.secrets_in_memory(process.pid, secrets)
            remaining = sum(counts.values())
            print("   copies of secrets in memory while locked: %d %r" % (remaining, counts))
            # The goal is none. The master password is held only where the program wipes it; a
            # password that went to the clipboard can stay in a buffer Qt freed unwiped when it
            # handed the value to another program, so the entries' are counted, not required.
            # Without a seat the master password is typed through the accessibility bus, whose
            # message buffers (libdbus's and Qt's) are freed unwiped; only typed keys are held
            # to the goal.
            if not self.desktop.wayland:
                self.check(counts[MASTER] == 0, "no master password in memory while locked")
        else:
            print("   (not root: the memory is not searched)")
        self.type_into(d.find(gate, "password text", "Password"), MASTER)
        self.enter(gate, "Ok")
        d.wait_for("the unlocked status", lambda: d.find(main, "label", "Unlocked"))
        self.exit_from_the_menu(process, main)

    def new_master_password_opens_the_vault(self, entries):
        new_master = "New master 2"
        process, app, main = self.open_with_master(entries)
        d.press(d.wait_for("the menu item", lambda: d.find(
            main, "menu item", "Change Master Password...", showing=False)))
        window = d.window(app, "Change Master Password")
        self.type_into(d.find(window, "password text", "Current password"), MASTER)
        self.type_into(d.find(window, "password text", "New password"), new_master)
        self.type_into(d.find(window, "password text", "Retype new password"), new_master)
        self.click(window, "Change")
        d.wait_for("the changed status", lambda: d.find(
            main, "label", "Master password changed.  Data saved."))
        self.exit_from_the_menu(process, main)

        process, app, main = self.open_with_master(entries, new_master)
        self.exit_from_the_menu(process, main)
        companion = os.path.join(self.prefix, "bin", "corvelle-cli")
        listing = subprocess.run([companion, "ls", "--password-stdin"], env=self.desktop.env,
                                 input=(new_master + "\n").encode(), capture_output=True)
        self.check(listing.returncode == 0 and entries[0][0].encode() in listing.stdout,
                   "the companion opens it with the new password: %r" % listing.stderr)

    def exit_from_the_menu(self, process, main):
        # The program ends before it can answer the request.
        try:
            d.press(d.find(main, "menu item", "Exit", showing=False))
        except Exception:
            pass
        self.wait_ended(process, "File, Exit")
        self.check(not os.path.exists(self.vault + ".lock"), "the lock is given up")

    def user_copies_beside_the_vault_are_kept(self, entries):
        """What a person keeps beside the vault stays, whatever its name or content; only an
        unfinished save's temporary file goes."""
        folder = os.path.dirname(self.vault)
        whole = self.vault_bytes()
        copies = {"data.enc.backup": whole[:-3], "data.enc.sealed": whole[:len(whole) // 2],
                  "data.enc.old123": whole[:9], "data.enc.bak": whole,
                  "data.enc.Ab3xYz": whole[:-1]}
        for name, content in copies.items():
            with open(os.path.join(folder, name), "wb") as file:
                file.write(content)
        unfinished = os.path.join(folder, ".data.enc.corvelle-unfinished-save-0123456789abcdef")
        with open(unfinished, "wb") as file:
            file.write(whole[:-5])
        self.next_start_shows_the_entries(entries)
        for name, content in copies.items():
            with open(os.path.join(folder, name), "rb") as file:
                self.check(file.read() == content, "the copy %s is kept as it was" % name)
            os.remove(os.path.join(folder, name))
        self.check(not os.path.exists(unfinished), "the unfinished save is removed")

    def next_start_shows_the_entries(self, entries):
        process, app = self.start_program()
        gate = d.window(app, "Password Required")
        self.check(d.find(gate, "label", "Please enter your password") is not None,
                   "the verify mode")
        self.type_into(d.find(gate, "password text", "Password"), MASTER)
        self.enter(gate, "Ok")
        main = d.window(app, "Corvelle by Corvelle Software")
        d.wait_for("the load status", lambda: d.find(main, "label",
                                                      "Loaded %d entries" % len(entries)))
        self.exit_from_the_menu(process, main)

    def three_wrong_passwords_end_the_program(self, entries):
        before = self.vault_bytes()
        process, app = self.start_program()
        gate = d.window(app, "Password Required")
        field = d.find(gate, "password text", "Password")
        for attempt in range(3):
            self.type_into(field, "wrong %d" % attempt)
            self.enter(gate, "Ok")
            self.answer(app, "Incorrect Password", "Retry")
            if attempt < 2:
                d.wait_for("the cleared box", lambda: field.queryText().characterCount == 0, 5)
        self.answer(app, "Corvelle", "OK")
        self.wait_ended(process, "the third wrong password")
        self.check(self.vault_bytes() == before, "the vault after three wrong passwords")

    def step(self, name):
        print("--", name, flush=True)

    def sealed_vault_opens_through_the_gate(self, entries):
        companion = os.path.join(self.prefix, "bin", "corvelle-cli")
        sealing = subprocess.run([companion, "seal", "--password-stdin"], env=self.desktop.env,
                                 input=(MASTER + "\n").encode(), capture_output=True)
        self.check(sealing.returncode == 0, "corvelle-cli seal: %r" % sealing.stderr)
        self.check(self.vault_bytes().startswith(b"CRVLSEAL"), "the vault is sealed")
        self.next_start_shows_the_entries(entries)
        self.check(self.vault_bytes().startswith(b"CRVLSEAL"), "the vault is still sealed")
        # Locked, a sealed vault's window holds no copy of the master password either: not the
        # one its key was derived from.
        process, app, main = self.open_with_master(entries)
        self.lock_from_the_session(process, app, main, entries)
        self.check(self.vault_bytes().startswith(b"CRVLSEAL"), "the vault is still sealed")

    def run(self):
        self.desktop.start()
        try:
            self.step("the first start creates the vault")
            process, app, main, entries = self.first_start_creates_the_vault()
            self.step("a second start brings the open window forward")
            self.second_start_comes_forward(app, main, entries)
            if not self.desktop.wayland:
                self.step("the companion's clipboard clears only its own value")
                self.companion_clip_clears_only_its_own(app, main, entries)
            self.step("a change from outside is merged")
            entries = self.change_from_outside_is_merged(app, main, entries)
            self.step("a delete is undone")
            self.process = process
            self.delete_is_undone(main, entries)
            if not self.desktop.wayland:
                # Qt 6.4's file dialog ends the program on a compositor without a seat (its name
                # box asks the seat's text input, which there is none of), as a desktop never is.
                self.step("an import and an export through the window")
                self.import_through_the_window(app, main, entries)
            self.exit_from_the_menu(process, main)
            self.step("a conflict copy beside the vault is merged")
            entries = self.conflict_copy_is_merged(entries)
            self.step("the next start shows the entries and keeps the user's copies")
            self.user_copies_beside_the_vault_are_kept(entries)
            self.step("find, generate and the password report")
            entries = self.find_generate_and_report(entries)
            self.step("the clipboard clears itself, and the session's lock locks the window")
            self.locking_and_the_clipboard(entries)
            self.step("three wrong passwords end the program")
            self.three_wrong_passwords_end_the_program(entries)
            self.step("a sealed vault opens through the same gate")
            self.sealed_vault_opens_through_the_gate(entries)
            self.step("a new master password opens the vault after a restart")
            self.new_master_password_opens_the_vault(entries)
        finally:
            self.desktop.stop()
            shutil.rmtree(self.root, ignore_errors=True)
        print("%d passed, 0 failed" % self.checks)


def run_checks(run):
    """Runs the checks; a failed one ends the test with what failed."""
    try:
        run.run()
    except AssertionError as failure:
        print("FAIL: %s" % failure)
        print("0 passed, 1 failed")
        sys.exit(1)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    wayland = "--wayland" in arguments
    if wayland:
        arguments.remove("--wayland")
    if len(arguments) != 1:
        sys.exit(__doc__)
    run_checks(Run(os.path.abspath(arguments[0]), wayland))
