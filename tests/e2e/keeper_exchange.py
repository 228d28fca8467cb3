#!/usr/bin/python3
"""Coming over from other keepers and leaving to them, against the real programs.

Builds each source at test time with the peer that writes it: KeePass databases of version 3.1
(AES-KDF) with keepassxc-cli, with and without a key file, and their XML and CSV exports; version
4 databases with pykeepass, an independent implementation (Argon2d with AES, Argon2id with
ChaCha20); a pass store with pass and a throwaway GnuPG key. Bitwarden, 1Password, LastPass,
Chrome and Firefox files are written from their documented formats. Each is imported with
corvelle-cli into a new vault, and the vault's bytes and the summary's counts are checked. Then
the way out: Corvelle's KeePass XML through `keepassxc-cli import` and `export`, and pykeepass,
entry by entry.

Usage: keeper_exchange.py BUILD_FOLDER
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

MASTER = "master pass"
DB = "database pw"


def cipher(text):
    return bytes(byte ^ 0x80 for byte in text.encode("cp1252"))


def vault_of(entries):
    data = cipher(MASTER) + b"\r\n"
    for user, password, location in entries:
        data += cipher(user + "|||" + password + "|||" + location) + b"\r\n"
    return data + b"\r\n"


class Run:
    def __init__(self, build):
        self.cli = os.path.join(build, "src", "corvelle-cli")
        self.root = tempfile.mkdtemp(prefix="corvelle-exchange-")
        self.env = dict(os.environ, HOME=self.root, LANG="C.UTF-8",
                        XDG_DATA_HOME=os.path.join(self.root, "data"),
                        XDG_CONFIG_HOME=os.path.join(self.root, "config"),
                        GNUPGHOME=os.path.join(self.root, "gnupg"),
                        PASSWORD_STORE_DIR=os.path.join(self.root, "store"))
        self.env.pop("CORVELLE_VAULT", None)
        self.failures = 0
        self.checks = 0
        self.vaults = 0

    def path(self, name):
        return os.path.join(self.root, name)

    def check(self, condition, what):
        self.checks += 1
        print(("ok   " if condition else "FAIL ") + what, flush=True)
        if not condition:
            self.failures += 1

    def run(self, command, stdin="", **options):
        return subprocess.run(command, input=stdin, capture_output=True, text=True, env=self.env,
                              timeout=120, **options)

    def new_vault(self):
        self.vaults += 1
        vault = self.path("vault%d/data.enc" % self.vaults)
        os.makedirs(os.path.dirname(vault))
        result = self.run([self.cli, "--vault", vault, "init", "--password-stdin"],
                          MASTER + "\n" + MASTER + "\n")
        assert result.returncode == 0, result.stderr
        return vault

    def corvelle(self, vault, *arguments, stdin=""):
        return self.run([self.cli, "--vault", vault] + list(arguments) + ["--password-stdin"],
                        MASTER + "\n" + stdin)

    def imports(self, what, source, expected, summary, extra=(), stdin=""):
        """Imports into a new vault; the vault must hold exactly the entries, and the summary
        must have each line given."""
        vault = self.new_vault()
        result = self.corvelle(vault, "import", source, *extra, stdin=stdin)
        print("     " + result.stderr.strip().replace("\n", "\n     "))
        self.check(result.returncode == 0, what + ": imported (status %d)" % result.returncode)
        with open(vault, "rb") as file:
            stored = file.read()
        self.check(stored == vault_of(expected), what + ": the vault holds exactly the entries")
        if stored != vault_of(expected):
            print("     stored: %r\n     wanted: %r" % (stored, vault_of(expected)))
        for line in summary:
            self.check(line in result.stderr, what + ": the summary says " + repr(line))
        again = self.corvelle(vault, "import", source, *extra, stdin=stdin)
        with open(vault, "rb") as file:
            self.check(file.read() == stored and again.returncode == 1,
                       what + ": a second import adds nothing")
        return vault

    def refused(self, what, source, status, message, extra=(), stdin=""):
        vault = self.new_vault()
        with open(vault, "rb") as file:
            before = file.read()
        result = self.corvelle(vault, "import", source, *extra, stdin=stdin)
        with open(vault, "rb") as file:
            unchanged = file.read() == before
        self.check(result.returncode == status and message in result.stderr and unchanged,
                   "%s: refused with status %d, \"%s\", nothing stored (got %d: %s)"
                   % (what, status, message, result.returncode, result.stderr.strip()))

    # KeePassXC's own databases (version 3.1, AES-KDF) and exports.

    def keepassxc(self, *arguments, stdin=DB + "\n"):
        result = self.run(["keepassxc-cli"] + list(arguments), stdin)
        assert result.returncode == 0, (arguments, result.stderr)
        return result.stdout

    def keepassxc_database(self, name, key_file=None):
        database = self.path(name)
        key = ["--set-key-file", key_file] if key_file else []
        if key_file:
            self.keepassxc("db-create", "-t", "100", *key, database, stdin="")
            unlock = ["-k", key_file, "--no-password"]
            stdin = ""
        else:
            self.keepassxc("db-create", "-p", "-t", "100", database, stdin=DB + "\n" + DB + "\n")
            unlock = []
            stdin = DB + "\n"
        for group in ("Web", "Web/Mail", "Bank"):
            self.keepassxc("mkdir", *unlock, database, group, stdin=stdin)
        for path, user, password, url, notes in (
                ("Web/Exämple", "alice", "s3cret ünd €", "https://example.com/login", "hello"),
                ("Web/Mail/Почта", "bob@example.org", "pa\"ss,word", "https://mail.example.org", ""),
                ("Bank/Café", "carol", "ß|x", "", "two\nlines"),
                ("Top", "dave", "plain", "ftp://files.example.net", "")):
            arguments = ["add", *unlock, "-u", user, "-p"]
            if url:
                arguments += ["--url", url]
            if notes:
                arguments += ["--notes", notes]
            self.keepassxc(*arguments, database, path, stdin=stdin + password + "\n")
        return database, unlock, stdin

    def keepassxc_files(self):
        # In the database's order: a group's own entries before its groups'.
        expected = [("dave", "plain", "ftp://files.example.net"),
                    ("alice", "s3cret ünd €", "https://example.com/login"),
                    ("bob@example.org", "pa\"ss,word", "https://mail.example.org"),
                    ("carol", "ß|x", "Café")]
        summary = ["To store: 4 entries.",
                   "3 titles, 2 notes, 3 folders and groups."]
        database, unlock, stdin = self.keepassxc_database("keepassxc.kdbx")
        self.imports("KeePassXC database (KDBX 3.1, AES-KDF)", database, expected, summary,
                     stdin=DB + "\n")
        self.refused("KeePassXC database with a wrong password", database, 2,
                     "the password is not the database's", stdin="wrong\n")
        with open(database, "rb") as file:
            data = file.read()
        for cut in (100, len(data) // 2, len(data) - 40):
            short = self.path("short%d.kdbx" % cut)
            with open(short, "wb") as file:
                file.write(data[:cut])
            self.refused("KeePassXC database cut to %d bytes" % cut, short, 3, "nothing was imported",
                         stdin=DB + "\n")
        self.refused("not a database: --format kdbx on a CSV file", self.path("short100.kdbx"), 3,
                     "cut short", stdin=DB + "\n")

        xml = self.path("keepassxc.xml")
        with open(xml, "w") as file:
            file.write(self.keepassxc("export", "-f", "xml", *unlock, database, stdin=stdin))
        self.imports("KeePassXC XML export", xml, expected, summary)
        csv = self.path("keepassxc.csv")
        with open(csv, "w") as file:
            file.write(self.keepassxc("export", "-f", "csv", *unlock, database, stdin=stdin))
        self.imports("KeePassXC CSV export", csv, expected,
                     ["To store: 4 entries.", "3 titles, 2 notes, 3 folders and groups."])

        key = self.path("keepassxc.key")
        keyed, unlock, stdin = self.keepassxc_database("keyfile.kdbx", key)
        self.imports("KeePassXC database with a key file only", keyed, expected, summary,
                     extra=["--key-file", key], stdin="\n")
        self.refused("KeePassXC database without its key file", keyed, 2,
                     "the password is not the database's", stdin="\n")

    # pykeepass: version 4 databases with each key derivation and cipher.

    def pykeepass_database(self, name, kdf, cipher_name):
        script = r'''
import sys, os
from pykeepass import create_database, PyKeePass
from pykeepass.kdbx_parsing.kdbx4 import kdf_uuids
path, kdf, cipher = sys.argv[1:4]
kp = create_database(path, password=%r)
header = kp.kdbx.header.value.dynamic_header
header.kdf_parameters.data.dict['$UUID'].value = kdf_uuids[kdf]
header.cipher_id.data = cipher
if cipher == 'chacha20':
    header.encryption_iv.data = os.urandom(12)
# The header is written again from its values, not from the bytes it was read from.
del kp.kdbx.header['data']
web = kp.add_group(kp.root_group, 'Web')
entry = kp.add_entry(web, 'Shop', 'émile', 'Zürich 2€!', url='https://shop.example.com',
                     notes='a note', otp='otpauth://totp/Shop?secret=JBSWY3DPEHPK3PXP')
entry.set_custom_property('PIN', '1234')
entry.set_custom_property('KP2A_URL_1', 'https://other.example.com')
entry.save_history()
entry.password = 'Zürich 3€!'
binary = kp.add_binary(b'attached bytes')
entry.add_attachment(binary, 'file.txt')
kp.add_entry(kp.root_group, 'Router', 'admin', 'r0uter pass')
gone = kp.add_entry(kp.root_group, 'Old', 'olduser', 'oldpass', url='https://old.example.com')
kp.trash_entry(gone)
kp.save()
again = PyKeePass(path, password=%r)
assert (again.kdf_algorithm, again.encryption_algorithm) == (kdf, cipher)
''' % (DB, DB)
        database = self.path(name)
        result = self.run(["/usr/bin/python3", "-c", script, database, kdf, cipher_name])
        assert result.returncode == 0, result.stderr
        return database

    def pykeepass_files(self):
        expected = [("émile", "Zürich 3€!", "https://shop.example.com"),
                    ("admin", "r0uter pass", "Router")]
        summary = ["To store: 2 entries.", "Skipped, not logins: 1 deleted or archived item.",
                   "1 title, 1 note, 1 one-time-password secret, 1 extra URL, 1 custom field, "
                   "1 attachment, 1 folder or group."]
        for kdf, cipher_name in (("argon2", "aes256"), ("argon2id", "chacha20")):
            database = self.pykeepass_database("%s-%s.kdbx" % (kdf, cipher_name), kdf, cipher_name)
            what = "pykeepass KDBX 4 (%s, %s)" % (kdf, cipher_name)
            self.imports(what, database, expected, summary, stdin=DB + "\n")
            self.refused(what + " with a wrong password", database, 2,
                         "the password is not the database's", stdin="nope\n")
            with open(database, "rb") as file:
                data = bytearray(file.read())
            data[-40] ^= 1
            damaged = database + ".damaged"
            with open(damaged, "wb") as file:
                file.write(data)
            self.refused(what + " with a damaged block", damaged, 3, "damaged", stdin=DB + "\n")

    # pass, with a GnuPG key of the test's own.

    def pass_store(self):
        os.makedirs(self.env["GNUPGHOME"], mode=0o700)
        result = self.run(["gpg", "--batch", "--passphrase", "", "--quick-gen-key",
                           "Corvelle Test <test@example.org>", "default", "default", "never"])
        assert result.returncode == 0, result.stderr
        self.run(["pass", "init", "test@example.org"], check=True)
        for name, text in (
                ("example.com/alice", "alice pw €\n"),
                ("shop.example.net", "shop pw\nlogin: bob\nurl: https://shop.example.net/in\n"),
                ("Email/mail.example.org/carol", "mail pw\notpauth://totp/x?secret=JBSWY3DP\n"
                                                 "recovery codes below\npin: 1234\n")):
            self.run(["pass", "insert", "-m", name], text, check=True)
        # In the order of the files' paths.
        expected = [("carol", "mail pw", "mail.example.org"),
                    ("alice", "alice pw €", "example.com"),
                    ("bob", "shop pw", "https://shop.example.net/in")]
        summary = ["To store: 3 entries.",
                   "1 title, 1 note, 1 one-time-password secret, 1 custom field, "
                   "1 folder or group."]
        self.imports("pass store, the default one", "--format=pass", expected, summary)
        self.imports("pass store, a folder named", self.env["PASSWORD_STORE_DIR"], expected,
                     summary)
        self.run(["gpgconf", "--kill", "all"])

    # Files written from the other keepers' documented formats.

    def written_files(self):
        bitwarden = {
            "encrypted": False,
            "folders": [{"id": "f1", "name": "Work"}],
            "items": [
                {"type": 1, "name": "Git", "folderId": "f1", "notes": "n",
                 "fields": [{"name": "team", "value": "x", "type": 0}],
                 "login": {"username": "dev", "password": "g1t pass", "totp": "JBSWY3DP",
                           "uris": [{"uri": "https://git.example.com"},
                                    {"uri": "https://git2.example.com"}]}},
                {"type": 1, "name": "Plain", "folderId": None,
                 "login": {"username": "u", "password": "p", "uris": []}},
                {"type": 2, "name": "Note", "secureNote": {"type": 0}, "notes": "secret"},
                {"type": 3, "name": "Visa", "card": {"number": "4111"}},
                {"type": 4, "name": "Me", "identity": {"firstName": "A"}},
                {"type": 5, "name": "Key", "sshKey": {"privateKey": "k"}}]}
        path = self.path("bitwarden.json")
        with open(path, "w") as file:
            json.dump(bitwarden, file)
        self.imports("Bitwarden JSON", path,
                     [("dev", "g1t pass", "https://git.example.com"), ("u", "p", "Plain")],
                     ["To store: 2 entries.",
                      "Skipped, not logins: 1 secure note, 1 card, 1 identity, 1 SSH key.",
                      "1 title, 1 note, 1 one-time-password secret, 1 extra URL, 1 custom field,"
                      " 1 folder or group."])
        encrypted = self.path("bitwarden-encrypted.json")
        with open(encrypted, "w") as file:
            json.dump({"encrypted": True, "encKeyValidation_DO_NOT_EDIT": "x", "data": "y"}, file)
        self.refused("Bitwarden encrypted JSON", encrypted, 3, "encrypted Bitwarden export")

        item = lambda category, title, fields, **more: dict(
            {"uuid": title, "categoryUuid": category, "state": "active",
             "overview": {"title": title, "url": more.pop("url", ""), "urls": more.pop("urls", []),
                          "tags": more.pop("tags", [])},
             "details": {"loginFields": fields, "notesPlain": more.pop("notes", ""),
                         "sections": more.pop("sections", [])}}, **more)
        login = lambda user, password: [
            {"value": user, "name": "username", "fieldType": "T", "designation": "username"},
            {"value": password, "name": "password", "fieldType": "P", "designation": "password"}]
        export = {"accounts": [{"attrs": {"name": "Me"}, "vaults": [{"attrs": {"name": "Private"},
            "items": [
                item("001", "Forum", login("fan", "f0rum"), url="https://forum.example.com",
                     urls=[{"label": "", "url": "https://forum.example.com"},
                           {"label": "", "url": "https://m.forum.example.com"}],
                     tags=["social"],
                     sections=[{"title": "", "fields": [
                         {"title": "one-time password", "value": {"totp": "otpauth://x"}}]}]),
                item("001", "Old", login("o", "p"), state="archived"),
                item("002", "Card", []),
                item("003", "Note", [], notes="secret"),
                item("006", "Doc", [])]}]}]}
        pux = self.path("export.1pux")
        with zipfile.ZipFile(pux, "w", zipfile.ZIP_DEFLATED) as archive:
            archive.writestr("export.attributes", json.dumps({"version": 3}))
            archive.writestr("export.data", json.dumps(export))
        self.imports("1Password 1PUX", pux, [("fan", "f0rum", "https://forum.example.com")],
                     ["To store: 1 entry.",
                      "Skipped, not logins: 1 secure note, 1 card, 1 other item, "
                      "1 deleted or archived item.",
                      "1 title, 1 one-time-password secret, 1 extra URL, 1 folder or group."])

        for name, text, expected, summary in (
                ("lastpass.csv",
                 "url,username,password,totp,extra,name,grouping,fav\r\n"
                 "https://a.example.com,ann,pw1,,note,A,Shopping,0\r\n"
                 "http://sn,,,,NoteType:Server,Server note,Secure,0\r\n",
                 [("ann", "pw1", "https://a.example.com")],
                 ["Skipped, not logins: 1 secure note.", "1 title, 1 note, 1 folder or group."]),
                ("chrome.csv",
                 "name,url,username,password,note\n"
                 "example.com,https://example.com/,cat,meow,\n",
                 [("cat", "meow", "https://example.com/")], ["1 title."]),
                ("firefox.csv",
                 '"url","username","password","httpRealm","formActionOrigin","guid",'
                 '"timeCreated","timePasswordChanged","timePasswordUsed"\n'
                 '"https://fox.example.org","fox","r3d",,"https://fox.example.org","{1}",'
                 '"1","1","1"\n',
                 [("fox", "r3d", "https://fox.example.org")], ["To store: 1 entry."])):
            path = self.path(name)
            with open(path, "w") as file:
                file.write(text)
            self.imports(name, path, expected, summary)

        huge = self.path("huge.csv")
        with open(huge, "wb") as file:
            file.truncate(300 << 20)
        self.refused("a 300 MiB file", huge, 3, "larger (300 MiB) than any file Corvelle imports")
        bad = self.path("bad.json")
        with open(bad, "w") as file:
            json.dump({"items": [{"type": 1, "name": "Ω", "login": {
                "username": "дима", "password": "x", "uris": []}}]}, file)
        self.refused("a login that cannot be stored", bad, 2,
                     "\"Ω\": The user name contains the character \"д\" (U+0434)")

    # Leaving: Corvelle's exports, read by the other keepers' own programs.

    def exports(self):
        entries = [("alice", "s3cret ünd €", "https://example.com/login"),
                   ("bob", "<&>\"'", "example.org"),
                   ("carol", "ß|x", "Café"),
                   ("dave", "  spaced  ", "ftp://files.example.net")]
        vault = self.path("leaving/data.enc")
        os.makedirs(os.path.dirname(vault))
        with open(vault, "wb") as file:
            file.write(vault_of(entries))
        xml = self.path("leaving/out.xml")
        result = self.corvelle(vault, "export", "--format", "keepass-xml", xml)
        self.check(result.returncode == 0 and "plain text" in result.stderr,
                   "export --format keepass-xml, with the warning")
        database = self.path("leaving/imported.kdbx")
        self.keepassxc("import", "-p", xml, database, stdin=DB + "\n" + DB + "\n")
        exported = ET.fromstring(self.keepassxc("export", database))
        found = []
        for entry in exported.iter("Entry"):
            fields = {s.findtext("Key"): s.findtext("Value") or "" for s in entry.findall("String")}
            found.append((fields["UserName"], fields["Password"], fields["URL"]))
        self.check(found == entries, "keepassxc-cli import then export gives every entry exactly "
                   "(%d of %d)" % (len([f for f in found if f in entries]), len(entries)))
        script = r'''
import sys, json
from pykeepass import PyKeePass
kp = PyKeePass(sys.argv[1], password=sys.argv[2])
print(json.dumps([[e.username, e.password, e.url] for e in kp.entries]))
'''
        read = self.run(["/usr/bin/python3", "-c", script, database, DB])
        self.check(read.returncode == 0 and [tuple(e) for e in json.loads(read.stdout)] == entries,
                   "pykeepass reads the same entries from that database")

        for name, header in (("keepassxc-csv", '"Group","Title","Username","Password","URL",'
                                               '"Notes","TOTP","Icon","Last Modified","Created"'),
                             ("bitwarden-csv", "folder,favorite,type,name,notes,fields,reprompt,"
                                               "login_uri,login_username,login_password,"
                                               "login_totp")):
            path = self.path("leaving/%s.csv" % name)
            result = self.corvelle(vault, "export", "--format", name, path)
            with open(path, encoding="utf-8", newline="") as file:
                first = file.readline().rstrip("\r\n")
            self.check(result.returncode == 0 and first == header,
                       "export --format %s writes that program's columns in its order" % name)
            back = self.new_vault()
            again = self.corvelle(back, "import", path)
            with open(back, "rb") as file:
                self.check(again.returncode == 0 and file.read() == vault_of(entries),
                           "%s comes back into Corvelle exactly" % name)

    def run_all(self):
        try:
            self.keepassxc_files()
            self.pykeepass_files()
            self.pass_store()
            self.written_files()
            self.exports()
        finally:
            self.run(["gpgconf", "--kill", "all"])
            shutil.rmtree(self.root, ignore_errors=True)
        print("%d checks, %d failed" % (self.checks, self.failures))
        return 1 if self.failures else 0


if __name__ == "__main__":
    sys.exit(Run(sys.argv[1]).run_all())
