#!/usr/bin/env python3
"""Real-world faults that failing one system call cannot make: a full disk, a
read-only mount, a folder the user may not write, a file system that refuses
RENAME_NOREPLACE and unnamed temporary files (FUSE), a rival file that appears
between the preview and the click, and a log or settings file that another
process holds. Each case runs the program's own code through the driver and
checks what it reported and what the files hold; a case that this machine
cannot set up is skipped with the reason.

Usage: realworld.py DRIVER [-k CASE]...   (mounts and other users need root)
Exit status 0 when no case failed, 77 when every case was skipped.
"""

import argparse
import contextlib
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checks  # noqa: E402

ZERO, ONE = b"file zero\n", b"file one\n"
FORMER_LOG = checks.BOM + b"an earlier entry\r\n"
FORMER_INI = b"[Window]\r\nTop=1\r\nLeft=2\r\nWidth=300\r\n\r\n[Option]\r\nCheck=1\r\n\r\n"
NEW_INI = b"[Window]\r\nTop=30\r\nLeft=40\r\nWidth=500\r\n\r\n[Option]\r\nCheck=0\r\n\r\n"
SETTINGS = ["settings", "30", "40", "500", "0"]


class Skip(Exception):
    pass


class Failed(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failed(what)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


def need_root():
    if os.geteuid() != 0:
        raise Skip("needs root to mount")


@contextlib.contextmanager
def mounted(target, *mount_args):
    need_root()
    os.makedirs(target, exist_ok=True)
    done = run(["mount"] + list(mount_args) + [target])
    if done.returncode != 0:
        raise Skip("cannot mount here: " + done.stderr.decode().strip())
    try:
        yield target
    finally:
        run(["umount", "-l", target])


@contextlib.contextmanager
def bindfs(source, target):
    why = checks.bindfs_missing()
    if why:
        raise Skip(why)
    os.makedirs(source, exist_ok=True)
    os.makedirs(target, exist_ok=True)
    done = run(["bindfs", source, target])
    if done.returncode != 0:
        raise Skip("bindfs cannot mount here: " + done.stderr.decode().strip())
    try:
        yield target
    finally:
        checks.unmount(target)


class Case:
    def __init__(self, driver, root):
        self.driver, self.root = driver, root
        self.data = checks.data_folder(root)
        os.makedirs(self.data, mode=0o700)
        self.log = os.path.join(self.data, "Ralvesto.log")
        self.ini = os.path.join(self.data, "Ralvesto.ini")

    def path(self, rel):
        return os.path.join(self.root, rel)

    def pair(self, folder0, folder1, name0="a.txt", name1="b.doc"):
        old0, old1 = os.path.join(folder0, name0), os.path.join(folder1, name1)
        write(old0, ZERO)
        write(old1, ONE)
        base = lambda n: os.path.splitext(n)[0]
        new0 = os.path.join(folder0, base(name1) + os.path.splitext(name0)[1])
        new1 = os.path.join(folder1, base(name0) + os.path.splitext(name1)[1])
        return old0, old1, new0, new1

    def driver_run(self, args, prefix=()):
        return checks.run_driver(self.driver, args, self.root, prefix)

    def no_temporaries(self, *folders):
        for folder in folders:
            for name in os.listdir(folder):
                expect(not checks.SAVE_TEMP.match(name), "temporary file left: " + name)


def create_error(path, reason):
    return 'ファイル "%s" を作成できません。%s' % (path, os.strerror(reason))


def open_error(path, reason):
    return "ファイル %s は開けません。 %s " % (path, os.strerror(reason))


# --- cases -------------------------------------------------------------------

def full_disk(c):
    """Data folder on a 1 MiB tmpfs that is full: the log and settings saves
    report the failure and keep their former bytes."""
    xdg = os.path.join(c.root, "xdg")
    shutil.rmtree(xdg)
    with mounted(xdg, "-t", "tmpfs", "-o", "size=1m,mode=0700", "tmpfs"):
        os.makedirs(c.data, mode=0o700)
        write(c.log, FORMER_LOG)
        write(c.ini, FORMER_INI)
        old0, old1, new0, new1 = c.pair(c.path("files"), c.path("files"))
        try:
            with open(os.path.join(xdg, "filler"), "wb") as f:
                while True:
                    f.write(b"\0" * 65536)
        except OSError:
            pass
        status, report, err = c.driver_run(["swap", old0, old1, "--log"])
        expect(report.get("result") == [checks.SUCCESS], "swap result %s" % report)
        expect(report.get("error") == [checks.WRITE_ERROR], "log save reported %s" % report)
        expect(read(c.log) == FORMER_LOG, "log changed")
        expect(read(new0) == ZERO and read(new1) == ONE, "files not swapped")
        status, report, err = c.driver_run(SETTINGS)
        expect(report.get("error") == [checks.WRITE_ERROR], "settings save reported %s" % report)
        expect(read(c.ini) == FORMER_INI, "settings changed")
        c.no_temporaries(c.data)


def read_only_mount(c):
    """Files and data folder on a read-only bind mount: the swap fails at its
    first rename, the saves report the file system's refusal."""
    files = c.path("files")
    old0, old1, new0, new1 = c.pair(files, files)
    write(c.log, FORMER_LOG)
    write(c.ini, FORMER_INI)
    with mounted(files, "--bind", files), mounted(c.data, "--bind", c.data):
        for target in (files, c.data):
            if run(["mount", "-o", "remount,bind,ro", target]).returncode != 0:
                raise Skip("cannot remount read-only")
        status, report, err = c.driver_run(["swap", old0, old1, "--log"])
        expect(report.get("result") == [checks.FAILURE], "swap result %s" % report)
        expect(read(old0) == ZERO and read(old1) == ONE, "files moved")
        status, report, err = c.driver_run(SETTINGS)
        expect(report.get("error") == [create_error(c.ini, 30)], "settings: %s" % report)  # EROFS
        expect(read(c.ini) == FORMER_INI, "settings changed")
        # The log on a read-only mount, after a swap elsewhere.
        other0, other1, onew0, onew1 = c.pair(c.path("elsewhere"), c.path("elsewhere"))
        status, report, err = c.driver_run(["swap", other0, other1, "--log"])
        expect(report.get("result") == [checks.SUCCESS], "second swap %s" % report)
        expect(report.get("error") == [create_error(c.log, 30)], "log: %s" % report)
        expect(read(c.log) == FORMER_LOG, "log changed")


def folder_not_writable(c):
    """The user "nobody" in folders it may only read: the swap fails with
    nothing moved, the settings save reports the refusal."""
    if os.geteuid() != 0:
        raise Skip("needs root to run as another user")
    if not shutil.which("runuser"):
        raise Skip("runuser is missing")
    if run(["runuser", "-u", "nobody", "--", "test", "-x", c.driver]).returncode != 0:
        raise Skip("the driver cannot be run by nobody from here")
    files = c.path("files")
    old0, old1, new0, new1 = c.pair(files, files)
    write(c.ini, FORMER_INI)
    for folder, _, names in os.walk(c.root):
        os.chmod(folder, 0o755)
        for name in names:
            os.chmod(os.path.join(folder, name), 0o644)
    # The data folder must be the user's own; nobody may still not write it.
    for folder in (os.path.dirname(c.data), c.data):
        os.chown(folder, pwd.getpwnam("nobody").pw_uid, -1)
        os.chmod(folder, 0o555)
    prefix = ["runuser", "-u", "nobody", "--", "env"] + [
        "%s=%s" % kv for kv in checks.driver_env(c.root).items()
        if kv[0] in ("XDG_DATA_HOME", "LC_ALL", "LANG", "PATH")]
    status, report, err = c.driver_run(["swap", old0, old1], prefix)
    expect(report.get("result") == [checks.FAILURE], "swap result %s %s" % (report, err))
    expect(read(old0) == ZERO and read(old1) == ONE, "files moved")
    status, report, err = c.driver_run(SETTINGS, prefix)
    # The former file may not be opened for writing: the save stops there.
    expect(report.get("error") == [create_error(c.ini, 13)], "settings: %s" % report)  # EACCES
    expect(read(c.ini) == FORMER_INI, "settings changed")


def fuse_without_noreplace(c):
    """A FUSE file system (bindfs) that refuses RENAME_NOREPLACE and unnamed
    temporary files: the swap goes through the link fallback and never
    replaces a rival; the saves go through named temporary files."""
    src, mnt = c.path("fuse-src"), c.path("fuse")
    with bindfs(src, mnt):
        old0, old1, new0, new1 = c.pair(mnt, mnt)
        status, report, err = c.driver_run(["swap", old0, old1])
        expect(report.get("result") == [checks.SUCCESS], "swap result %s %s" % (report, err))
        expect(read(new0) == ZERO and read(new1) == ONE, "files not swapped")
        # A rival at new path 0: stops at rename 2, the rival untouched.
        old0, old1, new0, new1 = c.pair(mnt, mnt, "c.txt", "d.log")
        write(new0, b"rival\n")
        status, report, err = c.driver_run(["swap", old0, old1])
        expect(report.get("result") == [checks.FAILURE], "rival swap %s" % report)
        expect(read(new0) == b"rival\n" and read(old0) == ZERO and read(old1 + ".temp") == ONE,
               "rival case: files not where rename 2 leaves them")
        # Saves on the mount: no O_TMPFILE there.
        env_root = os.path.join(mnt, "root")
        os.makedirs(checks.data_folder(env_root), mode=0o700)
        ini = os.path.join(checks.data_folder(env_root), "Ralvesto.ini")
        write(ini, FORMER_INI)
        status, report, err = checks.run_driver(c.driver, SETTINGS, env_root)
        expect(report.get("saved") == ["true"], "settings save %s %s" % (report, err))
        expect(read(ini) == NEW_INI, "settings not written")
        c.no_temporaries(checks.data_folder(env_root), mnt)


def rival_between_preview_and_click(c):
    """Another program creates a file at a target after the preview: the
    rename that meets it fails, the rival is untouched, nothing is replaced."""
    for rival, row in (("temp", "rename 1"), ("new0", "rename 2"), ("new1", "rename 3")):
        folder0, folder1 = c.path(rival + "/w"), c.path(rival + "/v")
        old0, old1, new0, new1 = c.pair(folder0, folder1)
        target = {"temp": old1 + ".temp", "new0": new0, "new1": new1}[rival]
        proc = subprocess.Popen([c.driver, "swap", old0, old1, "--pause"], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=checks.driver_env(c.root), cwd=c.root)
        expect(proc.stdout.readline() == b"ready\n", "no preview")
        write(target, b"rival\n")
        out, err = proc.communicate(b"\n", timeout=60)
        expect(("result: " + checks.FAILURE).encode() in out, "%s: %s" % (rival, out))
        expect(read(target) == b"rival\n", "rival at %s changed" % rival)
        where = {"rename 1": (old0, old1), "rename 2": (old0, old1 + ".temp"),
                 "rename 3": (new0, old1 + ".temp")}[row]
        expect(read(where[0]) == ZERO and read(where[1]) == ONE,
               "%s: files not where %s leaves them" % (rival, row))


def held_by_another_process(c):
    """The log and the settings held by another process through flock(1):
    shared (reading) and exclusive (writing)."""
    if not shutil.which("flock"):
        raise Skip("flock(1) is missing")

    def holding(path, mode):
        # --no-fork: the process that holds the lock is the one that is killed.
        proc = subprocess.Popen(["flock", "--no-fork", mode, path,
                                 "sh", "-c", "echo held; exec sleep 600"],
                                stdout=subprocess.PIPE)
        expect(proc.stdout.readline() == b"held\n", "flock did not take " + path)
        return proc

    def release(proc):
        proc.kill()
        proc.wait()

    write(c.log, FORMER_LOG)
    write(c.ini, FORMER_INI)
    files = c.path("files")
    for mode in ("-s", "-x"):
        old0, old1, new0, new1 = c.pair(files, files, "a%s.txt" % mode, "b%s.txt" % mode)
        holder = holding(c.log, mode)
        try:
            status, report, err = c.driver_run(["swap", old0, old1, "--log"])
        finally:
            release(holder)
        expect(report.get("result") == [checks.SUCCESS], "swap %s" % report)
        # Read shared: the entry is lost without a message. Held for writing:
        # the load reports that it cannot open the log.
        errors = [] if mode == "-s" else [open_error(c.log, 11)]  # EAGAIN
        expect(report.get("error", []) == errors, "log held %s: %s" % (mode, report))
        expect(read(c.log) == FORMER_LOG, "log changed while held " + mode)

        holder = holding(c.ini, mode)
        try:
            status, report, err = c.driver_run(SETTINGS)
        finally:
            release(holder)
        expected = create_error(c.ini, 11) if mode == "-s" else open_error(c.ini, 11)
        expect(report.get("error") == [expected], "settings held %s: %s" % (mode, report))
        expect(read(c.ini) == FORMER_INI, "settings changed while held " + mode)
    c.no_temporaries(c.data)


CASES = [full_disk, read_only_mount, folder_not_writable, fuse_without_noreplace,
         rival_between_preview_and_click, held_by_another_process]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("driver")
    parser.add_argument("-k", dest="only", action="append", help="run only this case")
    args = parser.parse_args()
    driver = os.path.abspath(args.driver)
    failed = skipped = passed = 0
    for case in CASES:
        if args.only and case.__name__ not in args.only:
            continue
        root = tempfile.mkdtemp(prefix="realworld-")
        started = time.monotonic()
        try:
            case(Case(driver, root))
            passed += 1
            print("PASS %-32s %.1f s" % (case.__name__, time.monotonic() - started))
        except Skip as why:
            skipped += 1
            print("SKIP %-32s %s" % (case.__name__, why))
        except Failed as why:
            failed += 1
            print("FAIL %-32s %s" % (case.__name__, why))
        finally:
            shutil.rmtree(root, ignore_errors=True)
    print("real-world faults: %d passed, %d failed, %d skipped" % (passed, failed, skipped))
    if failed:
        return 1
    return 77 if not passed else 0


if __name__ == "__main__":
    sys.exit(main())
