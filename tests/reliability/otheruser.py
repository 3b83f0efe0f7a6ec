#!/usr/bin/env python3
"""Another user against the data folder. The program runs (through the
driver) as one user; another user, who may write the data home, plants links
and swaps folders while it runs, between its start-up and its save. Whatever
she does, no file of the first user's may change and no file of hers may
become his: the program either refuses the data folder at start-up or keeps
saving into the folder that it checked.

  link-settings  a sticky data home that both may write: "Tolvik Project" is
                 her link to a folder of his, re-pointed after the start-up to
                 her folder, where Ralvesto.ini links to his notes
  link-log       the same with Ralvesto.log
  her-log        the same, her folder and her log writable by all: the log
                 must not become his, with his entry readable by her
  swapped-folder a data home that their group may write, without the sticky
                 bit: she renames his checked folder away and puts hers, with
                 Ralvesto.ini linked to his notes, in its place

Both users are numeric ids that no account uses, set with setpriv.

Usage: otheruser.py DRIVER [-k CASE]...
Exit status 0 when every case holds, 1 when one does not, 77 when this
machine cannot run them (root and setpriv are needed).
"""

import argparse
import os
import pwd
import grp
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checks  # noqa: E402

NOTES = b"his own notes\n"
HER_LOG = b"her log\r\n"
SETTINGS = ["settings", "30", "40", "500", "1"]
LOG = ["log", "/home/him/a.txt", "/home/him/b.txt", "/home/him/b.txt", "/home/him/a.txt"]


def free_ids():
    """A uid for him, one for her and a gid for their group: the first free run."""
    used_uids = {p.pw_uid for p in pwd.getpwall()}
    used_gids = {g.gr_gid for g in grp.getgrall()}
    for base in range(61000, 65000, 10):
        if not {base, base + 1} & used_uids and base not in used_gids:
            return base, base + 1, base
    raise SystemExit("no free ids")


class World:
    """One case's folders: his home with his notes, her folder, the shared
    data home, and the two users."""

    def __init__(self, driver, work, ids):
        self.driver = driver
        self.him, self.her, self.group = ids
        self.root = tempfile.mkdtemp(dir=work)
        os.chmod(self.root, 0o755)
        self.home = self.folder("him", self.him, 0o700)
        self.notes = os.path.join(self.home, "notes.txt")
        with open(self.notes, "wb") as f:
            f.write(NOTES)
        os.chown(self.notes, self.him, self.group)
        os.chmod(self.notes, 0o600)
        self.hers = self.folder("her", self.her, 0o755)
        self.share = os.path.join(self.root, "share")
        self.maker = os.path.join(self.share, "Tolvik Project")

    def folder(self, name, owner, mode):
        path = os.path.join(self.root, name)
        os.mkdir(path)
        os.chown(path, owner, self.group)
        os.chmod(path, mode)
        return path

    def as_user(self, uid):
        return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % self.group, "--clear-groups"]

    def she_does(self, code):
        """Runs Python code as her, with os imported and W this world's root."""
        done = subprocess.run(self.as_user(self.her) + [sys.executable, "-c",
                                                        "import os\nW = %r\n" % self.root + code],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if done.returncode != 0:
            raise SystemExit("her step failed: " + done.stdout.decode(errors="replace"))

    def he_runs(self, args, meanwhile):
        """The driver as him, paused after its start-up while she does her part.
        Gives the driver's exit status, its output and whether it got as far
        as the pause."""
        env = checks.driver_env(self.root)
        env.update(XDG_DATA_HOME=self.share, HOME=self.home)
        proc = subprocess.Popen(self.as_user(self.him) + [self.driver] + args + ["--pause"],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=env, cwd=self.root)
        paused = proc.stdout.readline() == b"ready\n"
        if paused:
            meanwhile()
        out, err = proc.communicate(b"\n", timeout=60)
        return proc.returncode, (out + err).decode(errors="replace"), paused

    def problems(self):
        """His notes changed, or a file in her folders that is now his."""
        found = []
        with open(self.notes, "rb") as f:
            if f.read() != NOTES:
                found.append("his notes were overwritten")
        status = os.stat(self.notes)
        if (status.st_uid, status.st_mode & 0o777) != (self.him, 0o600):
            found.append("his notes changed owner or mode")
        # Her folders: her own, and the one she put in place of his (where
        # "Tolvik Project" is her link, it leads into her own or to his).
        tops = [self.hers] + ([] if os.path.islink(self.maker) else [self.maker])
        theirs = [os.path.join(folder, name) for top in tops
                  for folder, dirs, names in os.walk(top) for name in dirs + names]
        for path in theirs:
            status = os.lstat(path)
            if status.st_uid == self.him:
                found.append("%s in her folder is now his (mode %o)"
                             % (os.path.relpath(path, self.root), status.st_mode & 0o777))
        return found


# Her part in the sticky data home: "Tolvik Project" as her link to his home,
# which passes a check that follows links, re-pointed once he has started.
PLANT = 'os.symlink(W + "/him", W + "/share/Tolvik Project")\n'
REPOINT = '''os.makedirs(W + "/her/tp/Ralvesto")
os.chmod(W + "/her/tp/Ralvesto", MODE)
FILE
os.remove(W + "/share/Tolvik Project")
os.symlink(W + "/her/tp", W + "/share/Tolvik Project")
'''


def sticky_share(world):
    os.mkdir(world.share)
    # Hers, so that the system lets him follow her links in it whatever its
    # protected_symlinks setting.
    os.chown(world.share, world.her, world.group)
    os.chmod(world.share, 0o1777)
    world.she_does(PLANT)


def repoint(world, name, mode, file_code):
    code = REPOINT.replace("MODE", oct(mode)).replace("FILE", file_code)
    return lambda: world.she_does(code.replace("NAME", name))


LINK_TO_NOTES = 'os.symlink(W + "/him/notes.txt", W + "/her/tp/Ralvesto/NAME")'
HER_OPEN_LOG = ('open(W + "/her/tp/Ralvesto/NAME", "wb").write(%r)\n'
                'os.chmod(W + "/her/tp/Ralvesto/NAME", 0o666)' % HER_LOG)


def link_settings(world):
    sticky_share(world)
    return world.he_runs(SETTINGS, repoint(world, "Ralvesto.ini", 0o755, LINK_TO_NOTES))


def link_log(world):
    sticky_share(world)
    return world.he_runs(LOG, repoint(world, "Ralvesto.log", 0o755, LINK_TO_NOTES))


def her_log(world):
    sticky_share(world)
    return world.he_runs(LOG, repoint(world, "Ralvesto.log", 0o777, HER_OPEN_LOG))


SWAP_IN = '''os.rename(W + "/share/Tolvik Project", W + "/share/moved")
os.makedirs(W + "/share/Tolvik Project/Ralvesto")
os.symlink(W + "/him/notes.txt", W + "/share/Tolvik Project/Ralvesto/Ralvesto.ini")
'''


def swapped_folder(world):
    os.mkdir(world.share)
    os.chown(world.share, 0, world.group)
    os.chmod(world.share, 0o770)
    return world.he_runs(SETTINGS, lambda: world.she_does(SWAP_IN))


CASES = {"link-settings": link_settings, "link-log": link_log, "her-log": her_log,
         "swapped-folder": swapped_folder}


def outcome(world, status, output, paused):
    """How the program held, or None when it did neither of the two."""
    if not paused:
        return "refused at start-up" if status == 2 and "no data folder" in output else None
    checked = os.path.join(world.share, "moved", "Ralvesto", "Ralvesto.ini")
    if status == 0 and os.path.exists(checked) and os.stat(checked).st_uid == world.him:
        return "saved into the folder it checked"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("driver")
    parser.add_argument("-k", action="append", choices=sorted(CASES), help="run only this case")
    args = parser.parse_args()
    if os.geteuid() != 0:
        print("SKIP: needs root to act as two other users")
        return 77
    if not shutil.which("setpriv"):
        print("SKIP: setpriv is not installed")
        return 77
    ids = free_ids()
    work = tempfile.mkdtemp(prefix="otheruser-")
    os.chmod(work, 0o755)
    failed = 0
    try:
        for name in args.k or CASES:
            world = World(os.path.abspath(args.driver), work, ids)
            status, output, paused = CASES[name](world)
            found = world.problems()
            how = outcome(world, status, output, paused)
            if how is None:
                found.append("neither refused nor saved into the checked folder: status %s %r"
                             % (status, output.strip()))
            print("%-15s %s" % (name, "FAIL: " + "; ".join(found) if found else "holds: " + how))
            failed += bool(found)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
