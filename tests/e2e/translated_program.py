#!/usr/bin/python3
"""The installed program in a German locale, heard through the accessibility tree.

Installs the build into a temporary prefix and starts bin/corvelle with LANG=de_DE.UTF-8 on a
private X server. Each window of a table is opened as a user would and its captions are checked;
Qt's own texts (a message box's standard buttons) come in German too. LANGUAGE=en, and an
English locale, give the English texts exactly.

Usage: translated_program.py BUILD_FOLDER
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop as d  # noqa: E402

MASTER = "Hauptpasswort 1"
MAIN = "Corvelle von Corvelle Software"

# Each window: how it is opened from the main window (a button or a menu item), its title, and
# the captions heard in it by role. The button that closes it, where it has one, comes last.
WINDOWS = [
    ("push button", "Hinzufügen", "Eintrag hinzufügen",
     [("text", "Benutzername"), ("text", "Passwort"), ("text", "Website"),
      ("label", "Benutzername:"), ("label", "Website:"), ("push button", "Speichern"),
      ("push button", "Erzeugen"), ("push button", "Abbrechen")]),
    ("menu item", "Einstellungen …", "Einstellungen",
     [("check box", "Sperren, wenn die Sitzung gesperrt wird"),
      ("label", "Aufbewahrte neueste Sicherungen:"), ("push button", "OK"),
      ("push button", "Abbrechen")]),
    ("menu item", "Hauptpasswort ändern …", "Hauptpasswort ändern",
     [("label", "Aktuelles Passwort:"), ("label", "Neues Passwort wiederholen:"),
      ("push button", "Ändern"), ("push button", "Abbrechen")]),
    ("menu item", "Tresor versiegeln …", "Tresor versiegeln",
     [("label", "Hauptpasswort:"), ("push button", "Versiegeln"), ("push button", "Abbrechen")]),
    ("menu item", "Aus Sicherung wiederherstellen …", "Aus Sicherung wiederherstellen",
     [("push button", "Wiederherstellen"), ("push button", "Abbrechen")]),
    ("menu item", "Passwortbericht …", "Passwortbericht",
     [("label", "Schwach unter:"), ("push button", "Exportieren …"),
      ("push button", "Schließen")]),
    ("menu item", "Hilfe anzeigen", "Liesmich/Hilfe", [("check box", "Beim Start anzeigen")]),
    ("menu item", "Über dieses Programm", "Über Corvelle",
     [("label", "Version:"), ("label", "Inhaber:")]),
]

MAIN_CAPTIONS = [
    ("push button", "Hinzufügen"), ("push button", "Löschen"), ("push button", "Bearbeiten"),
    ("push button", "Öffnen"), ("push button", "Benutzername kopieren"),
    ("push button", "Passwort kopieren"), ("push button", "Adresse kopieren"),
    (None, "Datei"), (None, "Daten"), (None, "Kopieren"), (None, "Hilfe"),
    ("menu item", "Beenden"), ("menu item", "Sperren"), ("menu item", "Suchen …"),
    ("menu item", "Rückgängig"), ("menu item", "Zwischenablage leeren"),
    ("label", "Passwort erfolgreich angelegt"),
]


class Run:
    def __init__(self, build):
        self.root = tempfile.mkdtemp(prefix="corvelle-de-")
        prefix = os.path.join(self.root, "prefix")
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        self.program = os.path.join(prefix, "bin", "corvelle")
        home = os.path.join(self.root, "home")
        os.makedirs(os.path.join(home, ".config", "Corvelle"))
        # The help stays closed at start: it would stand above the buttons.
        with open(os.path.join(home, ".config", "Corvelle", "Corvelle.conf"), "w") as config:
            config.write("[Settings]\nshowHelp=0\n")
        self.desktop = d.Desktop(home)
        self.checks = 0

    def check(self, condition, what):
        if not condition:
            raise AssertionError(what)
        self.checks += 1

    def start(self, **language):
        self.desktop.env.update({"LANG": "de_DE.UTF-8", "LC_ALL": "", "LANGUAGE": ""})
        self.desktop.env.update(language)
        process = self.desktop.spawn([self.program])
        app = d.wait_for("the program in the accessibility tree",
                         lambda: process.poll() is None and d.application(process.pid), 90)
        return process, app

    def hears(self, window, captions, where):
        for role, name in captions:
            self.check(d.find(window, role, name, showing=False) is not None,
                       "%s: no %s \"%s\" among %r" % (where, role or "item", name, sorted(
                           {item.name for item in d.find_all(window, role)})))

    def end(self, process):
        if process.poll() is None:
            process.terminate()
            process.wait(timeout=15)

    def first_start_in_german(self):
        process, app = self.start()
        gate = d.window(app, "Passwort erforderlich")
        self.check(d.find(gate, "label").name.startswith(
            "Da Sie Corvelle zum ersten Mal verwenden"), "the first-use text in German")
        self.hears(gate, [("password text", "Passwort"), ("password text", "Passwort bestätigen"),
                          ("push button", "OK"), ("push button", "Abbrechen")], "the gate")
        for name in ("Passwort", "Passwort bestätigen"):
            field = d.find(gate, "password text", name)
            self.desktop.focus(field)
            self.desktop.type_text(MASTER)
        self.desktop.key("Return")
        main = d.window(app, MAIN)
        d.wait_for("the status line", lambda: d.find(main, "label", "Passwort erfolgreich angelegt"))
        self.hears(main, MAIN_CAPTIONS, "the main window")
        for role, opener, title, captions in WINDOWS:
            d.press(d.wait_for(opener, lambda: d.find(main, role, opener, showing=False)))
            window = d.window(app, title)
            self.hears(window, captions, title)
            closers = [name for kind, name in captions if kind == "push button"]
            if title == "Liesmich/Hilfe":
                document = d.text_of(d.find(window, None, "Hilfe"))
                self.check("Hauptpasswort" in document, "the German help: %r" % document[:80])
            if closers:  # the help and the About box have none: the desktop closes it
                d.press(d.find(window, "push button", closers[-1]))
                d.wait_for("the window \"%s\" closed" % title,
                           lambda: d.find(app, None, title) is None, 10)
        self.end(process)

    def qt_texts_in_german(self):
        """A wrong password: the program's box, with Qt's own buttons in German."""
        process, app = self.start()
        gate = d.window(app, "Passwort erforderlich")
        self.check(d.find(gate, "label", "Bitte geben Sie Ihr Passwort ein") is not None,
                   "the verify mode in German")
        self.desktop.focus(d.find(gate, "password text", "Passwort"))
        self.desktop.type_text("falsch")
        self.desktop.key("Return")
        box = d.window(app, "Falsches Passwort")
        self.hears(box, [("label", "Das eingegebene Passwort ist leider nicht korrekt."),
                         ("push button", "Wiederholen"), ("push button", "Abbrechen")],
                   "the wrong-password box")
        self.end(process)

    def english_when_asked(self, **language):
        process, app = self.start(**language)
        gate = d.window(app, "Password Required")
        self.hears(gate, [("label", "Please enter your password"), ("push button", "Ok"),
                          ("push button", "Cancel")], "the gate in English %r" % language)
        self.end(process)

    def run(self):
        self.desktop.start()
        try:
            print("-- a German locale shows German texts in every window", flush=True)
            self.first_start_in_german()
            print("-- Qt's own texts are German too", flush=True)
            self.qt_texts_in_german()
            print("-- LANGUAGE=en, and an English locale, show the English texts", flush=True)
            self.english_when_asked(LANGUAGE="en")
            self.english_when_asked(LANG="en_GB.UTF-8")
        finally:
            self.desktop.stop()
            shutil.rmtree(self.root, ignore_errors=True)
        print("%d passed, 0 failed" % self.checks)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    try:
        Run(os.path.abspath(sys.argv[1])).run()
    except AssertionError as failure:
        print("FAIL: %s" % failure)
        print("0 passed, 1 failed")
        sys.exit(1)
