#!/usr/bin/python3
"""Auto-Type on Wayland, through the desktop's portals: the installed program, a native Wayland
client of a headless weston, against a stand-in portal of the test's own on the private session
bus (standin_portal.py), which records the keysyms sent. The text decoded from them must be the
login exactly. Without the portal, the item says why Auto-Type is not available, and so does
Settings.

Usage: portal_auto_type.py BUILD_FOLDER
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop as d  # noqa: E402
from auto_type import ENTRIES  # noqa: E402
from installed_program import MASTER, Run, run_checks, vault_of  # noqa: E402

UNAVAILABLE = ("Auto-Type is not available on this desktop: the desktop offers no remote "
               "desktop portal to type with (org.freedesktop.portal.RemoteDesktop).")


def decoded(lines):
    """The text the pressed keysyms of the log type."""
    text = ""
    for line in lines:
        keysym, state = (int(word) for word in line.split())
        if state != 1:
            continue
        if keysym == 0xff09:
            text += "\t"
        elif keysym == 0xff0d:
            text += "\n"
        elif keysym >= 0x01000000:
            text += chr(keysym - 0x01000000)
        else:
            text += chr(keysym)
    return text


class PortalRun(Run):
    def __init__(self, build):
        super().__init__(build, wayland=True)
        self.log = os.path.join(self.root, "portal.log")

    def keys_logged(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as file:
            return [line.strip() for line in file if line[0].isdigit()]

    def typed(self, what, before):
        """The login typed since the log had that many keys: once its Enter was released."""
        d.wait_for(what, lambda: self.keys_logged()[before:][-1:] == ["%d 0" % 0xff0d], 20)
        return decoded(self.keys_logged()[before:])

    def select(self, main, user):
        d.select_row_of(d.find(d.find(main, "tree", "Entries"), "table cell", user))

    def menu_item(self, main, name):
        return d.wait_for(name, lambda: d.find(main, "menu item", name, showing=False))

    def run(self):
        self.desktop.start()
        try:
            os.makedirs(os.path.dirname(self.vault), exist_ok=True)
            with open(self.vault, "wb") as file:
                file.write(vault_of(MASTER, ENTRIES))
            self.quiet_settings()

            self.step("without the portal: the message, and Settings says why")
            process, app, main = self.open_with_master(ENTRIES)
            self.select(main, "ann")
            d.press_and_go_on(self.menu_item(main, "Auto-Type"))
            box = d.window(app, "Corvelle")
            self.check(d.find(box, "label", UNAVAILABLE) is not None, "the box says why")
            self.click(box, "OK")
            d.press(self.menu_item(main, "Settings..."))
            settings = d.window(app, "Settings")
            self.check(d.find(settings, "label", UNAVAILABLE) is not None, "Settings says why")
            self.click(settings, "Cancel")
            d.press(self.menu_item(main, "Exit"))
            self.wait_ended(process, "Exit")

            self.step("with the portal: the keysyms of the login, exactly")
            self.desktop.spawn(["/usr/bin/python3",
                                os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                             "standin_portal.py"), self.log])
            d.wait_for("the stand-in portal", lambda: os.path.exists(self.log), 20)
            process, app, main = self.open_with_master(ENTRIES)
            d.wait_for("the shortcut bound", lambda: "bound auto-type CTRL+ALT+A\n"
                       in open(self.log).read(), 20)
            self.select(main, ENTRIES[0][0])
            d.press(self.menu_item(main, "Auto-Type"))
            text = self.typed("the login typed through the portal", 0)
            self.check(text == ENTRIES[0][0] + "\t" + ENTRIES[0][1] + "\n",
                       "the portal got the login exactly: %r" % text)

            self.step("the portal's shortcut: the chooser, every entry, the find box")
            before = len(self.keys_logged())
            subprocess.run(["gdbus", "call", "--session", "--dest",
                            "org.freedesktop.portal.Desktop", "--object-path",
                            "/org/freedesktop/portal/desktop", "--method",
                            "org.corvelle.test.Portal.Press"], env=self.desktop.env, check=True,
                           stdout=subprocess.DEVNULL)
            chooser = d.window(app, "Auto-Type")
            self.check(len(d.find_all(d.find(chooser, "list", "Logins"), "list item"))
                       == len(ENTRIES), "every entry is offered: Wayland names no window")
            self.type_into(d.find(chooser, "text", "Find"), "carl")
            self.click(chooser, "Type")
            text = self.typed("carl's login through the portal", before)
            self.check(text == ENTRIES[3][0] + "\t" + ENTRIES[3][1] + "\n",
                       "the portal got carl's login exactly: %r" % text)
        finally:
            self.desktop.stop()
        print("%d passed, 0 failed" % self.checks)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    run_checks(PortalRun(os.path.abspath(sys.argv[1])))
