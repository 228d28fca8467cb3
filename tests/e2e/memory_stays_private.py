#!/usr/bin/python3
"""The installed programs keep other processes of the same user out of their memory.

Installs the build into a temporary prefix and, as an ordinary user (nobody, when started as
root), starts corvelle-cli waiting for the master password and corvelle waiting at its password
gate. A process of that user may not attach to them with ptrace, and SIGQUIT writes no core file.
With CORVELLE_ALLOW_DEBUG=1 the attach is allowed again: the check that the method works here.

Usage: memory_stays_private.py BUILD_FOLDER
"""

import ctypes
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PTRACE_ATTACH = 16
PTRACE_DETACH = 17
NOBODY = 65534

libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
libc.ptrace.restype = ctypes.c_long


def attached(pid):
    if libc.ptrace(PTRACE_ATTACH, pid, None, None) != 0:
        return False
    os.waitpid(pid, 0)
    libc.ptrace(PTRACE_DETACH, pid, None, None)
    return True


def allow_core():
    # As large a core file as this user may have: a process that can be dumped is.
    hard = resource.getrlimit(resource.RLIMIT_CORE)[1]
    resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))


class Check:
    def __init__(self, prefix, home):
        self.prefix = prefix
        self.home = home
        self.checks = 0
        self.can_attach = False
        self.env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "share"),
                        XDG_CONFIG_HOME=os.path.join(home, "config"),
                        XDG_RUNTIME_DIR=os.path.join(home, "runtime"),
                        QT_QPA_PLATFORM="offscreen")
        self.env.pop("CORVELLE_ALLOW_DEBUG", None)
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        vault = os.path.join(self.env["XDG_DATA_HOME"], "Corvelle")
        os.makedirs(vault, mode=0o700)
        with open(os.path.join(vault, "data.enc"), "wb") as file:
            file.write(bytes(byte ^ 0x80 for byte in b"Master pass 1") + b"\r\n\r\n")

    def check(self, condition, what):
        if not condition:
            raise AssertionError(what)
        self.checks += 1

    def start(self, program, debug=False):
        env = dict(self.env, CORVELLE_ALLOW_DEBUG="1") if debug else self.env
        arguments = [os.path.join(self.prefix, "bin", program)]
        if program == "corvelle-cli":
            arguments += ["ls", "--password-stdin"]
        process = subprocess.Popen(arguments, env=env, cwd=self.home, stdin=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   preexec_fn=allow_core)
        # A guarded process's /proc folder belongs to root once main() has begun.
        deadline = time.monotonic() + (1 if debug else 20)
        while time.monotonic() < deadline and os.stat("/proc/%d" % process.pid).st_uid != 0:
            time.sleep(0.05)
        time.sleep(0.3)
        return process

    def end(self, process):
        if process.poll() is None:
            process.kill()
        process.wait()

    def guarded(self, program):
        process = self.start(program)
        try:
            self.check(process.poll() is None, program + " is running")
            if self.can_attach:
                self.check(not attached(process.pid),
                           program + ": a process of the user attached")
            process.send_signal(signal.SIGQUIT)
            status = os.waitpid(process.pid, 0)[1]
            process.returncode = 0
            self.check(os.WIFSIGNALED(status) and not os.WCOREDUMP(status),
                       program + ": SIGQUIT dumped core")
            cores = [name for name in os.listdir(self.home) if name.startswith("core")]
            self.check(not cores, program + ": core files %r" % cores)
        finally:
            if process.returncode is None:
                self.end(process)

    def debuggable(self):
        process = self.start("corvelle-cli", debug=True)
        try:
            return attached(process.pid)
        finally:
            self.end(process)

    def run(self):
        self.can_attach = self.debuggable()
        if not self.can_attach:
            print("SKIP: this machine lets no process attach to another; only core files checked")
        for program in ("corvelle-cli", "corvelle"):
            self.guarded(program)


def as_ordinary_user(prefix, home):
    check = Check(prefix, home)
    try:
        check.run()
    except AssertionError as failure:
        print("FAIL: %s" % failure)
        return 1
    print("%d passed, 0 failed" % check.checks)
    return 0


def main(build):
    root = tempfile.mkdtemp(prefix="corvelle-memory-")
    try:
        prefix = os.path.join(root, "prefix")
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        home = os.path.join(root, "home")
        os.makedirs(home)
        if os.geteuid() != 0:
            return as_ordinary_user(prefix, home)
        # The superuser may attach to anything: the check runs as nobody.
        os.chmod(root, 0o755)
        os.chown(home, NOBODY, NOBODY)
        child = os.fork()
        if child == 0:
            status = 1
            try:
                os.setgroups([])
                os.setgid(NOBODY)
                os.setuid(NOBODY)
                status = as_ordinary_user(prefix, home)
            except Exception:
                import traceback
                traceback.print_exc()
            finally:
                sys.stdout.flush()
                sys.stderr.flush()
                os._exit(status)
        return os.waitstatus_to_exitcode(os.waitpid(child, 0)[1])
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(os.path.abspath(sys.argv[1])))
