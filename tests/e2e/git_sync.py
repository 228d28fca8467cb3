#!/usr/bin/python3
"""Two machines keep one vault in step through real git: a bare repository and two clones, each
with its vault set up by `corvelle-cli git init`, synced with `corvelle-cli sync`. Changes on both
sides end up on both; entries changed differently, or versions with different master passwords,
become a conflict copy beside the vault, which the window offers to merge; `git log -p` shows
the entries with their passwords masked. Nothing here talks to any address: the remote is a
folder.

Usage: git_sync.py BUILD_FOLDER
"""

import json
import os
import pty
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop as d  # noqa: E402
from installed_program import Run  # noqa: E402

MASTER = "Master pass 1"


class GitRun(Run):
    def __init__(self, build):
        super().__init__(build)
        self.cli = os.path.join(self.prefix, "bin", "corvelle-cli")
        self.env = dict(os.environ)
        self.env.update({
            "HOME": self.home, "GIT_CONFIG_NOSYSTEM": "1", "GIT_AUTHOR_NAME": "Tester",
            "GIT_AUTHOR_EMAIL": "tester@example.org", "GIT_COMMITTER_NAME": "Tester",
            "GIT_COMMITTER_EMAIL": "tester@example.org", "XDG_DATA_HOME": self.home,
        })
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "CORVELLE_VAULT"):
            self.env.pop(name, None)
        # One session: the companion reaches the window on the same runtime folder.
        self.env["XDG_RUNTIME_DIR"] = self.desktop.env["XDG_RUNTIME_DIR"]
        # The window's git knows who commits, as the user's does.
        for name in ("GIT_CONFIG_NOSYSTEM", "GIT_AUTHOR_NAME", "GIT_AUTHOR_EMAIL",
                     "GIT_COMMITTER_NAME", "GIT_COMMITTER_EMAIL"):
            self.desktop.env[name] = self.env[name]
        self.remote = os.path.join(self.root, "remote.git")
        self.a = os.path.join(self.root, "a", "data.enc")
        self.b = os.path.join(self.root, "b", "data.enc")

    def cli_run(self, vault, *arguments, stdin=MASTER + "\n", expect=0):
        done = subprocess.run([self.cli, "--vault", vault, *arguments], input=stdin, text=True,
                              capture_output=True, env=self.env, timeout=120,
                              stdin=None if stdin is not None else subprocess.DEVNULL)
        if expect is not None and done.returncode != expect:
            raise AssertionError("%s: status %d\n%s%s" % (arguments, done.returncode,
                                                          done.stdout, done.stderr))
        return done

    def entries(self, vault):
        listed = self.cli_run(vault, "ls", "--format", "json", "--password-stdin")
        return sorted((e["username"], e["location"]) for e in json.loads(listed.stdout))

    def passwords(self, vault):
        return {row: self.cli_run(vault, "show", str(row), "--show-password",
                                  "--password-stdin").stdout
                for row in range(1, len(self.entries(vault)) + 1)}

    def add(self, vault, user, location, password):
        self.cli_run(vault, "add", "--username", user, "--location", location,
                     "--password-stdin", stdin="%s\n%s\n" % (MASTER, password))

    def sync(self, vault, expect=0):
        return self.cli_run(vault, "sync", "--password-stdin", expect=expect)

    def git(self, folder, *arguments):
        return subprocess.run(["git", *arguments], cwd=folder, env=self.env, check=True,
                              capture_output=True, text=True).stdout

    def conflict_copies(self, vault):
        folder = os.path.dirname(vault)
        return [name for name in os.listdir(folder) if ".conflict-" in name]

    # The steps.

    def set_up_two_machines(self, sealed=False):
        subprocess.run(["git", "init", "-q", "--bare", self.remote], env=self.env, check=True)
        os.makedirs(os.path.dirname(self.a))
        self.cli_run(self.a, "init", "--password-stdin")
        if sealed:
            self.cli_run(self.a, "seal", "--password-stdin")
        self.cli_run(self.a, "git", "init", stdin=None)
        self.cli_run(self.a, "git", "remote", "add", "origin", self.remote, stdin=None)
        self.add(self.a, "carol", "example.com", "Carol-1")
        out = self.sync(self.a).stdout
        self.check("Synced:" in out, "the first sync says so: %r" % out)
        subprocess.run(["git", "clone", "-q", self.remote, os.path.dirname(self.b)],
                       env=self.env, check=True)
        self.cli_run(self.b, "git", "init", stdin=None)
        self.check(self.entries(self.b) == [("carol", "example.com")], "the clone has the vault")
        attributes = open(os.path.join(os.path.dirname(self.b), ".gitattributes")).read()
        self.check("data.enc merge=corvelle diff=corvelle" in attributes, ".gitattributes")
        ignored = open(os.path.join(os.path.dirname(self.b), ".gitignore")).read()
        self.check("/backups/" in ignored and "/data.enc.lock" in ignored, ".gitignore")

    def changes_on_both_sides_meet(self):
        self.add(self.a, "alice", "alice.example.org", "Alice-1")
        self.add(self.b, "bob", "bob.example.org", "Bob-1")
        self.sync(self.a)
        out = self.sync(self.b).stdout
        self.check("Synced: 1 change in, 1 out." in out, "what came in and went out: %r" % out)
        self.sync(self.a)
        expected = [("alice", "alice.example.org"), ("bob", "bob.example.org"),
                    ("carol", "example.com")]
        self.check(self.entries(self.a) == expected, "machine a has every change")
        self.check(self.entries(self.b) == expected, "machine b has every change")
        self.check(self.passwords(self.a) == self.passwords(self.b), "the same passwords")
        for vault in (self.a, self.b):
            data = open(vault, "rb").read()
            self.check(b"<<<<<<<" not in data and b">>>>>>>" not in data, "no conflict markers")
        log = self.git(os.path.dirname(self.a), "log", "--format=%s")
        self.check("1 added" in log, "the commit message says what changed: %r" % log)

    def diffs_show_masked_entries(self):
        shown = self.cli_run(self.a, "git", "log", "-p", "-3", stdin=None).stdout
        self.check("bob\t********\tbob.example.org" in shown, "git log -p names the entry")
        self.check("Bob-1" not in shown and "Alice-1" not in shown, "and masks its password")
        shown = self.cli_run(self.a, "diff-text", "--show-passwords", self.a, stdin=None).stdout
        self.check("Bob-1" in shown, "--show-passwords shows them")

    def conflicts_become_copies(self, app_check):
        # Both change alice's password, differently.
        self.cli_run(self.a, "edit", "2", "--password", "--password-stdin",
                     stdin="%s\nAlice-a\n" % MASTER)
        self.cli_run(self.b, "edit", "2", "--password", "--password-stdin",
                     stdin="%s\nAlice-b\n" % MASTER)
        self.sync(self.a)
        out = self.sync(self.b).stdout
        self.check("conflict copy" in out, "the conflict is said: %r" % out)
        copies = self.conflict_copies(self.b)
        self.check(len(copies) == 1, "theirs is kept beside the vault: %r" % copies)
        state = self.git(os.path.dirname(self.b), "status", "--porcelain")
        self.check("UU" not in state and not os.path.exists(
            os.path.join(os.path.dirname(self.b), ".git", "MERGE_HEAD")), "git is not mid-merge")
        # The window on b merges it, the user settling the entry; then both machines agree.
        app_check(self.b)
        self.check(self.conflict_copies(self.b) == [], "the merged copy is put away")
        self.sync(self.b)
        self.sync(self.a)
        self.check(self.entries(self.a) == self.entries(self.b), "both settled alike")
        self.check(sorted(self.passwords(self.a).values()) ==
                   sorted(self.passwords(self.b).values()), "with the same passwords")

    def other_master_password_is_a_conflict(self):
        self.cli_run(self.a, "passwd", "--password-stdin",
                     stdin="%s\nNew master 2\nNew master 2\n" % MASTER)
        self.sync(self.a, expect=None)
        self.add(self.b, "dave", "dave.example.org", "Dave-1")
        out = self.sync(self.b)
        self.check(out.returncode == 0 and "conflict copy" in out.stdout,
                   "another master password is never chosen silently: %r" % out.stdout)
        self.check(self.cli_run(self.b, "ls", "--password-stdin").returncode == 0,
                   "ours stays, with its own master password")

    def window_merges_the_copy(self, vault):
        """The window, started on this vault with --vault, offers the conflict copy and merges
        it; the entry changed on both sides is settled in its window as it stands."""
        process, app = self.open_vault_window(vault, MASTER)
        box = d.window(app, "Conflict Copy Found", 30)
        self.click(box, "Merge")
        settle = d.window(app, "Changes Made Outside", 30)
        self.click(settle, "Save")
        main = d.window(app, "Corvelle by Corvelle Software")
        said = lambda text: any(text in (item.name or "") for item in d.find_all(main, "label"))
        d.wait_for("the merge said", lambda: said("Merged"), 30)
        # File > Sync Now, shown since the folder is a git work tree with a remote, pushes it.
        d.press(d.wait_for("Sync Now", lambda: d.find(main, "menu item", "Sync Now",
                                                      showing=False)))
        try:
            d.wait_for("the sync said", lambda: said("Synced: 0 changes in, 1 out."), 60)
        except d.Timeout:
            raise AssertionError("the status line says: %r" % [
                item.name for item in d.find_all(main, "label")])
        d.press(d.find(main, "menu item", "Exit", showing=False))
        self.wait_ended(process, "Exit")

    def sealed_vault_merges_with_the_windows_key(self):
        """A sealed vault: the merge driver git runs takes the key from the open window, and
        without a window asks for the master password on the terminal."""
        # Two more machines, on a remote of their own, with a vault sealed from the start.
        self.remote = os.path.join(self.root, "sealed.git")
        self.a = os.path.join(self.root, "c", "data.enc")
        self.b = os.path.join(self.root, "d", "data.enc")
        self.set_up_two_machines(sealed=True)
        self.check(open(self.b, "rb").read().startswith(b"CRVLSEAL"), "b has the sealed vault")
        self.add(self.a, "erin", "erin.example.org", "Erin-1")
        self.add(self.b, "frank", "frank.example.org", "Frank-1")
        self.sync(self.a)
        # The window on b is open and unlocked while b syncs from the terminal.
        process, app = self.open_vault_window(self.b, MASTER)
        main = d.window(app, "Corvelle by Corvelle Software")
        out = self.cli_run(self.b, "sync", "--password-stdin", stdin=MASTER + "\n").stdout
        self.check("conflict copy" not in out, "merged with the window's key: %r" % out)
        self.check(self.conflict_copies(self.b) == [], "no conflict copy")
        d.press(d.find(main, "menu item", "Exit", showing=False))
        self.wait_ended(process, "Exit")
        self.sync(self.a)
        users = lambda vault: [user for user, _ in self.entries(vault)]
        self.check("erin" in users(self.b) and "frank" in users(self.b), "b has both changes")
        self.check(users(self.a) == users(self.b), "and a the same")
        self.check(open(self.a, "rb").read().startswith(b"CRVLSEAL"), "still sealed")

        # No window open: the merge driver asks on the terminal, as sync itself does.
        self.add(self.a, "gina", "gina.example.org", "Gina-1")
        self.add(self.b, "hank", "hank.example.org", "Hank-1")
        self.sync(self.a)
        prompts, out = self.on_terminal([self.cli, "--vault", self.b, "sync"])
        self.check(prompts == 2, "sync and the merge driver each asked once: %d" % prompts)
        self.check("Synced: 1 change in" in out and "conflict copy" not in out,
                   "merged with the password from the terminal: %r" % out)
        self.sync(self.a)
        self.check([u for u, _ in self.entries(self.a)] == [u for u, _ in self.entries(self.b)],
                   "both machines alike")

    def on_terminal(self, command):
        """Runs the command on a terminal of its own, answering each password prompt; the number
        of prompts and what it printed."""
        pid, terminal = pty.fork()
        if pid == 0:
            os.execve(command[0], command, self.env)
        printed, prompts, since = b"", 0, b""
        while True:
            try:
                chunk = os.read(terminal, 4096)
            except OSError:
                break
            if not chunk:
                break
            printed += chunk
            since += chunk
            # A prompt for a password, whole (other output may follow it): answered once.
            if re.search(rb"[Pp]assword[^\n]*: ", since):
                prompts += 1
                since = b""
                os.write(terminal, (MASTER + "\n").encode())
        os.waitpid(pid, 0)
        return prompts, printed.decode(errors="replace")

    def run(self):
        self.desktop.start()
        try:
            self.set_up_two_machines()
            self.changes_on_both_sides_meet()
            self.diffs_show_masked_entries()
            self.conflicts_become_copies(self.window_merges_the_copy)
            self.other_master_password_is_a_conflict()
            self.sealed_vault_merges_with_the_windows_key()
        finally:
            self.desktop.stop()
        print("git sync: %d checks passed" % self.checks)


if __name__ == "__main__":
    GitRun(sys.argv[1]).run()
