#!/usr/bin/python3
"""Filling logins in a real Chromium from the installed Corvelle, as a user would.

Installs the build into a temporary prefix; starts that Corvelle on a private X server, and
Debian's Chromium in a window there with the installed extension and the host manifest in its
profile's NativeMessagingHosts folder, driven by chromedriver. The test serves its login pages on
127.0.0.1 (Chromium resolves every host name there, so that the pages have real names), presses
the extension's shortcut with real keys, and answers Corvelle's windows through the accessibility
tree. Every process is ended by its id.

Usage: browser_filling.py BUILD_FOLDER
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop as d  # noqa: E402
from installed_program import MASTER, Run, processes_with, vault_of  # noqa: E402
from loginpages import LoginPages  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

ENTRIES = [
    ("alice", "Alice-pw1", "example.com"),
    ("mallory", "Mallory-pw", "Office WiFi"),
    ("carol", "Carol-pw", "https://secure.example.org"),
    ("erik", "Erik-pw", "co.uk"),
    ("frank", "Frank-pw", "/srv/frank"),
]

# A login form; a planted field that no one sees; and a frame of another origin with a password
# field of its own. Submitting counts, and is never done by the extension.
LOGIN_PAGE = """<!doctype html><html><head><title>Login</title></head><body>
<form id="login" action="/done" method="post" onsubmit="window.submits = (window.submits||0)+1">
<input id="planted" name="email" type="text" style="position:absolute;left:-9999px">
<label>User <input id="user" name="user" type="text"></label>
<label>Password <input id="password" name="password" type="password"></label>
<input id="trap" type="password" style="display:none">
<button id="submit" type="submit">Sign in</button>
</form>
<iframe id="other" src="http://other.example.net/frame" width="300" height="80"></iframe>
</body></html>"""

FRAME_PAGE = """<!doctype html><html><body><input id="framed" type="password"></body></html>"""


class BrowserRun(Run):
    def __init__(self, build):
        super().__init__(build)
        self.pages = LoginPages(LOGIN_PAGE, {"/frame": FRAME_PAGE})
        self.port = self.pages.port
        self.driver = None

    def start_browser(self):
        profile = os.path.join(self.root, "chromium")
        hosts = os.path.join(profile, "NativeMessagingHosts")
        os.makedirs(hosts)
        manifests = os.path.join(self.prefix, "etc", "chromium", "native-messaging-hosts")
        for name in os.listdir(manifests):
            shutil.copy(os.path.join(manifests, name), hosts)
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/lib/chromium/chromium"
        extension = os.path.join(self.prefix, "share", "chromium", "extensions", "corvelle")
        for argument in ("--user-data-dir=" + profile, "--load-extension=" + extension,
                         "--disable-extensions-except=" + extension,
                         "--host-resolver-rules=MAP * 127.0.0.1:%d" % self.port,
                         "--no-sandbox", "--disable-gpu", "--no-first-run",
                         "--disable-dev-shm-usage", "--password-store=basic",
                         "--window-position=0,0", "--window-size=1000,800"):
            options.add_argument(argument)
        options.add_experimental_option("excludeSwitches", ["disable-extensions",
                                                            "enable-automation"])
        service = Service("/usr/bin/chromedriver", env=self.desktop.env,
                          log_output=subprocess.DEVNULL)
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_page_load_timeout(30)
        self.chromedriver = service.process

    def stop_browser(self):
        if self.driver is not None:
            browsers = processes_with("/usr/lib/chromium/chromium", "--user-data-dir=" +
                                      os.path.join(self.root, "chromium"))
            try:
                self.driver.quit()
            finally:
                for pid in browsers:
                    try:
                        os.kill(pid, 9)
                    except ProcessLookupError:
                        pass
            self.driver = None

    def open_page(self, host):
        self.driver.get("http://%s/login" % host)
        d.wait_for("the login page", lambda: self.driver.find_element(By.ID, "user"), 30)

    def press_fill(self):
        """Alt+Shift+U, a real key press into the browser's window."""
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "chromium"],
                                env=self.desktop.env, capture_output=True, text=True).stdout.split()
        for each in window:
            subprocess.run(["xdotool", "windowfocus", "--sync", each], env=self.desktop.env)
        self.driver.find_element(By.ID, "user").click()
        self.desktop.key("alt+shift+u")

    def value(self, field):
        return self.driver.find_element(By.ID, field).get_attribute("value")

    def notice(self):
        return self.driver.execute_script(
            "const n = document.querySelector('corvelle-notice');"
            "return n ? n.shadowRoot.textContent : '';")

    def framed_value(self):
        self.driver.switch_to.frame(self.driver.find_element(By.ID, "other"))
        try:
            return self.driver.find_element(By.ID, "framed").get_attribute("value")
        finally:
            self.driver.switch_to.default_content()

    def consent(self, app, button, expected):
        window = d.window(app, "Browser Access", 30)
        label = d.wait_for("the question", lambda: d.find(window, "label", expected), 10)
        self.check(label is not None, "the question names browser, user name and host")
        self.click(window, button)
        d.wait_for("the window to close",
                   lambda: not window.getState().contains(d.pyatspi.STATE_SHOWING), 10)

    def filled(self, user, password):
        d.wait_for("the filled fields", lambda: self.value("password") == password, 20)
        self.check(self.value("user") == user, "the user name is filled")
        self.check(self.value("planted") == "", "a field no one sees is left empty")
        self.check(self.driver.execute_script(
            "return document.getElementById('trap').value") == "", "a hidden field is left empty")
        self.check(self.framed_value() == "", "another origin's frame is left empty")
        self.check(self.driver.execute_script("return window.submits || 0") == 0,
                   "nothing is submitted")

    # The steps.

    def consent_and_matching(self, app):
        self.open_page("deny.example.com")
        self.press_fill()
        self.consent(app, "Deny", "Chromium asks for the login of alice at deny.example.com.")
        d.wait_for("the denial said", lambda: "did not allow" in self.notice(), 20)
        self.check(self.value("password") == "", "nothing is filled after Deny")
        # A denied site is not asked again for ten minutes.
        self.open_page("deny.example.com")
        self.press_fill()
        d.wait_for("the denial remembered", lambda: "10 minutes" in self.notice(), 20)

        self.open_page("login.example.com")
        self.press_fill()
        self.consent(app, "Allow Once", "Chromium asks for the login of alice at login.example.com.")
        self.filled("alice", "Alice-pw1")
        # Allow Once is asked again; Always Allow is not.
        self.open_page("login.example.com")
        self.press_fill()
        self.consent(app, "Always Allow",
                     "Chromium asks for the login of alice at login.example.com.")
        self.filled("alice", "Alice-pw1")
        self.open_page("login.example.com")
        self.press_fill()
        self.filled("alice", "Alice-pw1")

        # Look-alikes, other sites and public suffixes hold no login for these pages.
        for host in ("example.com.evil.net", "badexample.com", "secure.example.org",
                     "shop.co.uk", "other.example.net"):
            self.open_page(host)
            self.press_fill()
            d.wait_for("no login for " + host,
                       lambda: "no login for this page" in self.notice(), 20)
            self.check(self.value("password") == "", "nothing is filled on " + host)

    def locked_corvelle_opens_the_gate_first(self, app):
        subprocess.run([self.program, "--lock"], env=self.desktop.env, check=True, timeout=30)
        gate = d.window(app, "Password Required", 30)
        self.open_page("login.example.com")
        self.press_fill()
        gate = d.window(app, "Password Required", 30)
        self.type_into(d.find(gate, "password text", "Password"), MASTER)
        self.enter(gate, "Ok")
        self.filled("alice", "Alice-pw1")

    def submit(self, user, password):
        self.driver.find_element(By.ID, "user").clear()
        self.driver.find_element(By.ID, "user").send_keys(user)
        self.driver.find_element(By.ID, "password").send_keys(password)
        self.driver.find_element(By.ID, "submit").click()

    def new_login_saved_and_undone(self, app, main):
        self.open_page("new.example.net")
        self.submit("erin", "Erin-pw")
        window = d.window(app, "Save Login", 30)
        self.check(d.find(window, "label", "Save the login of erin for new.example.net?"),
                   "the save question")
        self.check(d.find(window, "push button", "Update") is None, "nothing to update")
        self.click(window, "Save")
        expected = ("erin", "Erin-pw", "http://new.example.net")
        d.wait_for("the saved login", lambda: expected in self.vault_entries(), 20)
        # The save is an ordinary change: the Data menu takes it back.
        d.press(d.wait_for("Undo Add", lambda: d.find(main, "menu item", "Undo Add",
                                                      showing=False), 10))
        d.wait_for("the save undone", lambda: expected not in self.vault_entries(), 20)

        # The same login again is in the vault already: nothing asks.
        self.open_page("login.example.com")
        self.submit("alice", "Alice-pw1")
        time.sleep(2)
        self.check(d.find(app, "frame", "Save Login") is None, "a known login is not offered")

    def changed_password_updated(self, app):
        self.open_page("login.example.com")
        self.submit("alice", "Alice-pw2")
        window = d.window(app, "Save Login", 30)
        self.click(window, "Update")
        d.wait_for("the updated password",
                   lambda: ("alice", "Alice-pw2", "example.com") in self.vault_entries(), 20)
        self.check(len(self.vault_entries()) == len(ENTRIES), "an update adds no entry")

    def corvelle_not_running_is_started(self, process, main):
        d.press(d.find(main, "menu item", "Exit", showing=False))
        self.wait_ended(process, "Exit")
        self.open_page("login.example.com")
        self.press_fill()
        started = d.wait_for("Corvelle started by the host",
                             lambda: processes_with(self.program, self.program), 30)
        app = d.wait_for("the started program", lambda: d.application(started[0]), 60)
        gate = d.window(app, "Password Required", 60)
        self.type_into(d.find(gate, "password text", "Password"), MASTER)
        self.enter(gate, "Ok")
        self.filled("alice", "Alice-pw2")
        for pid in processes_with(self.program, self.program):
            os.kill(pid, 15)

    def run(self):
        os.makedirs(os.path.dirname(self.vault))
        with open(self.vault, "wb") as file:
            file.write(vault_of(MASTER, ENTRIES))
        self.desktop.start()
        try:
            process, app, main = self.open_with_master(ENTRIES)
            self.start_browser()
            self.consent_and_matching(app)
            self.locked_corvelle_opens_the_gate_first(app)
            main = d.window(app, "Corvelle by Corvelle Software")
            self.new_login_saved_and_undone(app, main)
            self.changed_password_updated(app)
            self.corvelle_not_running_is_started(process, main)
        finally:
            self.stop_browser()
            self.desktop.stop()
            self.pages.stop()
        print("browser filling: %d checks passed" % self.checks)


if __name__ == "__main__":
    BrowserRun(sys.argv[1]).run()
