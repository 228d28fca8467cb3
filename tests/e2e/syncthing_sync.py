#!/usr/bin/python3
"""Two machines keep one vault in step through real Syncthing: two instances of Debian's
syncthing on 127.0.0.1, with generated configurations that share one folder and know no other
address (no discovery, relays or NAT). Both change the vault while they do not see each other
(each has paused the other device); once they sync, Syncthing keeps the losing version as a
conflict copy, the window on one machine merges it, and after they sync again every change of
both sides is in the vault on both machines. Every process is ended by its id.

Usage: syncthing_sync.py BUILD_FOLDER
"""

import filecmp
import json
import os
import socket
import subprocess
import sys
import urllib.request
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop as d  # noqa: E402
from installed_program import Run  # noqa: E402

MASTER = "Master pass 1"
FOLDER_ID = "corvelle-vault"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Machine:
    def __init__(self, root, name):
        self.name = name
        self.home = os.path.join(root, "syncthing-" + name)
        self.folder = os.path.join(root, "vault-" + name)
        self.vault = os.path.join(self.folder, "data.enc")
        self.gui = free_port()
        self.listen = free_port()
        self.key = "corvelle-test-key-" + name
        self.process = None
        os.makedirs(os.path.join(self.folder, ".stfolder"))
        # What is the machine's own: its backups, its lock, unfinished saves.
        with open(os.path.join(self.folder, ".stignore"), "w") as ignore:
            ignore.write("backups\ndata.enc.lock\n.data.enc.corvelle-unfinished-save-*\n")
        out = subprocess.run(["syncthing", "generate", "--home=" + self.home,
                              "--no-default-folder"], capture_output=True, text=True, check=True)
        self.device = next(line.split(": ")[1].strip() for line in
                           (out.stdout + out.stderr).splitlines() if "Device ID:" in line)

    def configure(self, other):
        path = os.path.join(self.home, "config.xml")
        tree = ET.parse(path)
        root = tree.getroot()
        gui = root.find("gui")
        gui.find("address").text = "127.0.0.1:%d" % self.gui
        gui.find("apikey").text = self.key
        options = root.find("options")
        for name, value in (("listenAddress", "tcp://127.0.0.1:%d" % self.listen),
                            ("globalAnnounceEnabled", "false"),
                            ("localAnnounceEnabled", "false"), ("relaysEnabled", "false"),
                            ("natEnabled", "false"), ("urAccepted", "-1"),
                            ("crashReportingEnabled", "false"), ("startBrowser", "false"),
                            ("autoUpgradeIntervalH", "0"), ("reconnectionIntervalS", "2")):
            options.find(name).text = value
        peer = ET.SubElement(root, "device", id=other.device, name=other.name,
                             compression="metadata", introducer="false")
        ET.SubElement(peer, "address").text = "tcp://127.0.0.1:%d" % other.listen
        folder = ET.SubElement(root, "folder", id=FOLDER_ID, label="Vault", path=self.folder,
                               type="sendreceive", rescanIntervalS="2", fsWatcherEnabled="true",
                               fsWatcherDelayS="1")
        for device in (self.device, other.device):
            ET.SubElement(folder, "device", id=device)
        # Unset, this would be 0: no conflict copy kept at all.
        ET.SubElement(folder, "maxConflicts").text = "10"
        tree.write(path)

    def start(self, desktop):
        env = dict(desktop.env)
        env.update({"HOME": self.home, "STNODEFAULTFOLDER": "1", "STNOUPGRADE": "1"})
        self.process = subprocess.Popen(
            ["syncthing", "serve", "--home=" + self.home, "--no-browser", "--no-restart",
             "--logfile=" + os.path.join(self.home, "log")],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        desktop.processes.append(self.process)

    def rest(self, method, path, body=None):
        request = urllib.request.Request(
            "http://127.0.0.1:%d%s" % (self.gui, path), method=method,
            data=None if body is None else json.dumps(body).encode(),
            headers={"X-API-Key": self.key, "Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=10) as answer:
            return answer.read()

    def conflict_copies(self):
        return sorted(name for name in os.listdir(self.folder)
                      if name.startswith("data.sync-conflict-") and name.endswith(".enc"))


class SyncthingRun(Run):
    def __init__(self, build):
        super().__init__(build)
        self.cli = os.path.join(self.prefix, "bin", "corvelle-cli")
        self.a = Machine(self.root, "a")
        self.b = Machine(self.root, "b")

    def cli_run(self, machine, *arguments, stdin=MASTER + "\n"):
        env = dict(os.environ)
        env.pop("CORVELLE_VAULT", None)
        done = subprocess.run([self.cli, "--vault", machine.vault, *arguments], input=stdin,
                              text=True, capture_output=True, env=env, timeout=60)
        if done.returncode != 0:
            raise AssertionError("%s: %s" % (arguments, done.stderr))
        return done.stdout

    def add(self, machine, user, password):
        self.cli_run(machine, "add", "--username", user, "--location", user + ".example.org",
                     "--password-stdin", stdin="%s\n%s\n" % (MASTER, password))

    def users(self, machine):
        listed = self.cli_run(machine, "ls", "--format", "json", "--password-stdin")
        return sorted(entry["username"] for entry in json.loads(listed))

    def in_step(self):
        return (os.path.exists(self.b.vault)
                and filecmp.cmp(self.a.vault, self.b.vault, shallow=False)
                and not self.a.conflict_copies() and not self.b.conflict_copies())

    def merge_in_the_window(self, machine):
        process, app = self.open_vault_window(machine.vault, MASTER)
        box = d.window(app, "Conflict Copy Found", 60)
        self.click(box, "Merge")
        main = d.window(app, "Corvelle by Corvelle Software")
        d.wait_for("the merge said", lambda: any(
            "Merged" in (item.name or "") for item in d.find_all(main, "label")), 30)
        d.press(d.find(main, "menu item", "Exit", showing=False))
        self.wait_ended(process, "Exit")

    def run(self):
        self.cli_run(self.a, "init", "--password-stdin")
        self.add(self.a, "carol", "Carol-1")
        self.a.configure(self.b)
        self.b.configure(self.a)
        self.desktop.start()
        try:
            for machine in (self.a, self.b):
                machine.start(self.desktop)
            d.wait_for("the vault on both machines", self.in_step, 120)
            self.check(self.users(self.b) == ["carol"], "b has the vault")

            # Different changes on both sides while they do not see each other (each pauses the
            # other device); each records its own change before they meet again.
            for machine, other in ((self.a, self.b), (self.b, self.a)):
                machine.rest("PATCH", "/rest/config/devices/" + other.device, {"paused": True})
            d.wait_for("the devices apart", lambda: not any(
                json.loads(m.rest("GET", "/rest/system/connections"))["connections"]
                [o.device]["connected"] for m, o in ((self.a, self.b), (self.b, self.a))), 30)
            self.add(self.a, "alice", "Alice-1")
            self.add(self.b, "bob", "Bob-1")
            for machine in (self.a, self.b):
                machine.rest("POST", "/rest/db/scan?folder=" + FOLDER_ID)
            d.wait_for("each change recorded", lambda: all(
                json.loads(m.rest("GET", "/rest/db/file?folder=%s&file=data.enc" % FOLDER_ID))
                ["local"]["size"] == os.path.getsize(m.vault) for m in (self.a, self.b)), 30)
            for machine, other in ((self.a, self.b), (self.b, self.a)):
                machine.rest("PATCH", "/rest/config/devices/" + other.device, {"paused": False})
            try:
                d.wait_for("Syncthing's conflict copy on a",
                           lambda: self.a.conflict_copies() and os.path.exists(self.a.vault)
                           and filecmp.cmp(self.a.vault, self.b.vault, shallow=False), 120)
            except d.Timeout:
                raise AssertionError("no conflict copy: a holds %r, b %r" % (
                    os.listdir(self.a.folder), os.listdir(self.b.folder)))
            self.check(len(self.a.conflict_copies()) == 1,
                       "one conflict copy: %r" % self.a.conflict_copies())

            # The window on a merges it; the merge and the copy's removal reach b.
            self.merge_in_the_window(self.a)
            d.wait_for("both machines in step again", self.in_step, 120)
            expected = ["alice", "bob", "carol"]
            self.check(self.users(self.a) == expected, "a has every change")
            self.check(self.users(self.b) == expected, "b has every change")
        finally:
            self.desktop.stop()
        print("syncthing sync: %d checks passed" % self.checks)


if __name__ == "__main__":
    SyncthingRun(sys.argv[1]).run()
