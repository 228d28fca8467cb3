#!/usr/bin/python3
"""Auto-Type on the installed program under Xvfb: logins typed into another program's window
(a login window of the test's own, two boxes) with real keys, through XTEST, exactly.

The global shortcut pressed with xdotool in the other window types the one entry its title
fits; several fitting entries, or none, are offered in the "Auto-Type" chooser, filtered by its
find box; Data > Auto-Type types the selected entry into the window the user was in; typing
stops when another window becomes active; a locked Corvelle asks for its password first; and
Corvelle never types into its own windows.

Usage: auto_type.py BUILD_FOLDER
"""

import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop as d  # noqa: E402
from installed_program import MASTER, Run, run_checks, vault_of  # noqa: E402

# Every kind of character a vault holds: accents, "ß", "€", Windows-1252's own punctuation, and
# the characters a shell or a layout treats specially.
TRICKY = ("émile.ørsted", "Zß€‰Œ–“”‚ ~`'\"<>|\\x^2¨")
ENTRIES = [
    (TRICKY[0], TRICKY[1], "https://login.example.com/sign-in"),
    ("ann", "ann-pw1", "shop.example.org"),
    ("bob", "b0b|pw", "https://shop.example.org"),
    ("carl", "Ça va? ½", "Office WiFi"),
]


class AutoTypeRun(Run):
    def __init__(self, build):
        super().__init__(build)
        self.target_program = os.path.join(build, "tests", "corvelle_typing_target")
        self.typed = os.path.join(self.root, "typed.json")

    def target(self, title):
        """Starts the login window; its application and window, its user name box focused."""
        process = self.desktop.spawn([self.target_program, title, self.typed])
        app = d.wait_for("the login window", lambda: d.application(process.pid), 30)
        window = d.window(app, title)
        self.desktop.focus(d.find(window, "text", "User name"))
        return process, window

    def raise_window(self, title):
        """Brings the window forward and gives it the focus, as a click on its title bar would;
        its box that had the focus has it again."""
        subprocess.run(["xdotool", "search", "--name", "^%s$" % title, "windowraise",
                        "windowfocus", "--sync"], env=self.desktop.env, check=True)

    def typed_login(self, what):
        d.wait_for(what, lambda: os.path.exists(self.typed), 20)
        time.sleep(0.2)
        with open(self.typed, encoding="utf-8") as file:
            typed = json.load(file)
        os.remove(self.typed)
        return typed["username"], typed["password"]

    def expect_typed(self, entry, what):
        typed = self.typed_login(what)
        self.check(typed == (entry[0], entry[1]), "%s: typed %r, wanted %r" % (what, typed, entry[:2]))

    def status(self, main, text):
        return d.wait_for("the status %r" % text, lambda: d.find(main, "label", text))

    def run(self):
        self.desktop.start()
        try:
            os.makedirs(os.path.dirname(self.vault), exist_ok=True)
            with open(self.vault, "wb") as file:
                file.write(vault_of(MASTER, ENTRIES))
            self.write_settings(showHelp=0, autoTypeDelay=10)
            process, app, main = self.open_with_master(ENTRIES)

            self.step("the shortcut types the one entry the title fits")
            target, window = self.target("Sign in – login.example.com")
            self.desktop.key("ctrl+alt+a")
            self.expect_typed(ENTRIES[0], "the login of login.example.com")

            self.step("several entries fit: the chooser, filtered by its find box")
            shop, shop_window = self.target("Shop – shop.example.org")
            self.desktop.key("ctrl+alt+a")
            chooser = d.window(app, "Auto-Type")
            logins = d.find(chooser, "list", "Logins")
            self.check([item.name for item in d.find_all(logins, "list item")]
                       == ["ann at shop.example.org", "bob at https://shop.example.org"],
                       "the chooser lists the two fitting entries")
            self.desktop.type_text("bob")
            self.desktop.key("Return")
            self.expect_typed(ENTRIES[2], "bob's login from the chooser")

            self.step("no entry fits: every entry, the find box first")
            other, other_window = self.target("Router setup")
            self.desktop.key("ctrl+alt+a")
            chooser = d.window(app, "Auto-Type")
            self.check(len(d.find_all(d.find(chooser, "list", "Logins"), "list item"))
                       == len(ENTRIES), "every entry is offered")
            self.desktop.type_text("Office")
            self.desktop.key("Return")
            self.expect_typed(ENTRIES[3], "carl's login found by the find box")

            self.step("Data > Auto-Type types the selected entry into the window before")
            self.desktop.click(d.find(d.find(main, "tree", "Entries"), "table cell", "ann"))
            d.wait_for("Corvelle active", lambda: main.getState().contains(d.pyatspi.STATE_ACTIVE))
            self.desktop.key("ctrl+shift+v")
            self.expect_typed(ENTRIES[1], "ann's login from the menu")

            self.step("Corvelle never types into its own windows")
            self.desktop.click(d.find(d.find(main, "tree", "Entries"), "table cell", "ann"))
            self.desktop.key("ctrl+alt+a")
            self.status(main, "Auto-Type types into other programs' windows, not Corvelle's.")

            self.step("a locked Corvelle asks for its password first")
            self.desktop.key("ctrl+l")
            gate = d.window(app, "Password Required")
            self.raise_window("Sign in – login.example.com")
            self.desktop.key("ctrl+alt+a")
            gate = d.window(app, "Password Required")
            self.check(not os.path.exists(self.typed), "nothing typed while locked")
            self.type_into(d.find(gate, "password text", "Password"), MASTER)
            self.desktop.key("Return")
            self.expect_typed(ENTRIES[0], "the login typed once the gate was passed")

            self.step("typing stops when the window changes")
            for name in (target, shop, other):
                name.terminate()
            process.terminate()
            process.wait()
            self.write_settings(autoTypeDelay=400)
            process, app, main = self.open_with_master(ENTRIES)
            target, window = self.target("Sign in – login.example.com")
            other, other_window = self.target("Somewhere else")
            self.raise_window("Sign in – login.example.com")
            self.desktop.key("ctrl+alt+a")
            time.sleep(1.5)
            self.raise_window("Somewhere else")
            self.status(main, "Auto-Type stopped: the window changed.")
            self.check(not os.path.exists(self.typed), "the login was not finished")
        finally:
            self.desktop.stop()
        print("%d passed, 0 failed" % self.checks)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    run_checks(AutoTypeRun(os.path.abspath(sys.argv[1])))
