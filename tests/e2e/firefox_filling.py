#!/usr/bin/python3
"""Filling a login in Debian's Firefox ESR from the installed Corvelle.

Firefox ESR runs unsigned extensions when its profile says so; the test gives it a profile with
the installed extension in its extensions folder (a proxy file naming the installed folder) and
the installed host manifest in the user's native-messaging-hosts folder, and every host name
resolving to 127.0.0.1, where the test serves its login page. Firefox has no driver here, so the
test acts as the user does: real keys on a private X server, Corvelle's consent answered through
the accessibility tree, and the form submitted with Enter, whose posted fields the test's server
reads.

Usage: firefox_filling.py BUILD_FOLDER
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop as d  # noqa: E402
from installed_program import MASTER, Run, vault_of  # noqa: E402
from loginpages import LoginPages  # noqa: E402

PAGE = """<!doctype html><html><head><title>Firefox login</title></head>
<body onload="document.getElementById('user').focus()">
<form action="/done" method="post">
<input id="planted" name="planted" type="text" style="display:none">
<input id="user" name="user" type="text">
<input id="password" name="password" type="password">
<button type="submit">Sign in</button>
</form></body></html>"""


class FirefoxRun(Run):
    def __init__(self, build):
        super().__init__(build)
        self.pages = LoginPages(PAGE)
        self.port = self.pages.port

    def start_firefox(self, url):
        profile = os.path.join(self.root, "firefox")
        extensions = os.path.join(profile, "extensions")
        os.makedirs(extensions)
        installed = os.path.join(self.prefix, "share", "mozilla", "extensions",
                                 "{ec8030f7-c20a-464f-9b0e-13a3a9e97384}",
                                 "corvelle@corvelle.example.org")
        with open(os.path.join(extensions, "corvelle@corvelle.example.org"), "w") as proxy:
            proxy.write(os.path.realpath(installed) + "\n")
        with open(os.path.join(profile, "user.js"), "w") as prefs:
            for name, value in (("xpinstall.signatures.required", "false"),
                                ("extensions.autoDisableScopes", "0"),
                                ("extensions.enabledScopes", "15"),
                                ("extensions.startupScanScopes", "15"),
                                ("network.dns.forceResolve", '"127.0.0.1"'),
                                ("network.proxy.type", "0"),
                                ("browser.shell.checkDefaultBrowser", "false"),
                                ("browser.aboutwelcome.enabled", "false"),
                                ("datareporting.policy.dataSubmissionEnabled", "false"),
                                ("toolkit.telemetry.reportingpolicy.firstRun", "false"),
                                ("browser.startup.homepage_override.mstone", '"ignore"'),
                                ("app.update.disabledForTesting", "true"),
                                ("extensions.webextensions.restrictedDomains", '""')):
                prefs.write('user_pref("%s", %s);\n' % (name, value))
        hosts = os.path.join(self.home, ".mozilla", "native-messaging-hosts")
        os.makedirs(hosts)
        manifests = os.path.join(self.prefix, "lib", "mozilla", "native-messaging-hosts")
        for name in os.listdir(manifests):
            shutil.copy(os.path.join(manifests, name), hosts)
        self.firefox = self.desktop.spawn(["firefox-esr", "--no-remote", "--profile", profile,
                                           "--new-instance", url])

    def firefox_window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Firefox login"],
                               env=self.desktop.env, capture_output=True, text=True).stdout
        return found.split()[0] if found.split() else None

    def focus_page(self):
        window = d.wait_for("Firefox's window with the page", self.firefox_window, 90)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=self.desktop.env)
        return window

    def run(self):
        entries = [("alice", "Alice-pw1", "example.com:%d" % self.port),
                   ("bob", "Bob-pw", "other.example.org")]
        os.makedirs(os.path.dirname(self.vault))
        with open(self.vault, "wb") as file:
            file.write(vault_of(MASTER, entries))
        self.desktop.start()
        try:
            process, app, main = self.open_with_master(entries)
            self.start_firefox("http://login.example.com:%d/login" % self.port)
            self.focus_page()
            # Give the extension time to load, then ask for the login.
            time.sleep(3)
            self.desktop.key("alt+shift+u")
            consent = d.window(app, "Browser Access", 60)
            self.check(d.find(consent, "label",
                              "Firefox asks for the login of alice at login.example.com."),
                       "the question names Firefox")
            self.click(consent, "Always Allow")
            time.sleep(1)
            self.focus_page()
            self.desktop.key("Tab")  # from the user name to the password
            self.desktop.key("Return")
            d.wait_for("the posted form", lambda: self.pages.posted, 30)
            host, fields = self.pages.posted[-1]
            self.check(fields.get("user") == ["alice"], "the user name filled: %r" % fields)
            self.check(fields.get("password") == ["Alice-pw1"], "the password filled")
            self.check(fields.get("planted") == [""], "the hidden field left empty")
            # The login submitted is the vault's own: nothing offers to save it.
            time.sleep(2)
            self.check(d.find(app, "frame", "Save Login") is None, "a known login is not offered")
        finally:
            self.desktop.stop()
            self.pages.stop()
        print("firefox filling: %d checks passed" % self.checks)


if __name__ == "__main__":
    FirefoxRun(sys.argv[1]).run()
