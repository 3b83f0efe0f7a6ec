"""Shared parts of the reliability scripts: the scenes that each run starts
from, a run of the driver, and the invariants that every outcome must keep."""

import os
import re
import shutil
import subprocess
import tempfile

STAMP = "(2024/01/02 03:04:05)"
SUCCESS = "成功しました" + STAMP
FAILURE = "失敗しました" + STAMP
BOM = b"\xef\xbb\xbf"
SAVE_TEMP = re.compile(r"^\.~save-")
WRITE_ERROR = "ストリームへの書き込みエラー"
REASONS = {os.strerror(e) for e in range(1, 134)}


def driver_env(root):
    env = dict(os.environ)
    env.update(XDG_DATA_HOME=os.path.join(root, "xdg"), LC_ALL="C.UTF-8", LANG="C.UTF-8",
               QT_QPA_PLATFORM="offscreen")
    env.pop("LANGUAGE", None)
    return env


def data_folder(root):
    return os.path.join(root, "xdg", "Tolvik Project", "Ralvesto")


def snapshot(root, placeholder=False):
    """Every file under the root: path relative to it -> bytes (links as
    'link:<target>'); with placeholder, the root's own path in the bytes
    becomes {root}, so that another run can compare them with its own."""
    files = {}
    for folder, dirs, names in os.walk(root):
        for name in names:
            # A FUSE mount keeps a file that was removed while open under such
            # a name until the kernel's release of it arrives, which may be
            # after the process that held it has ended.
            if name.startswith(".fuse_hidden"):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            if os.path.islink(path):
                files[rel] = ("link:" + os.readlink(path)).encode()
            else:
                with open(path, "rb") as f:
                    files[rel] = f.read()
            if placeholder:
                files[rel] = files[rel].replace(root.encode(), b"{root}")
    return files


def log_entry(old0, new0, old1, new1):
    return ("%s\r\n%s -> %s\r\n%s -> %s\r\n\r\n" % (STAMP, old0, new0, old1, new1)).encode()


class Scene:
    """One operation on a fresh folder: how to set it up, the driver's
    arguments, and the files that may change with their allowed contents."""

    def __init__(self, name, setup, args, outputs=(), swap=None, recover=(["start"],),
                 link_window=False, fuse=False, names=()):
        self.name = name
        self.setup = setup          # function(root): creates the files
        self.args = args            # list of str, "{root}" replaced
        self.outputs = outputs      # relative paths of files the operation may rewrite
        self.swap = swap            # (old0, old1, new0, new1) relative paths, or None
        # What runs after a kill or a call reported failed: the next start, the next save.
        self.recover = recover
        # Renames by link and unlink (no RENAME_NOREPLACE): between the two a
        # file has both names, one inode. Counted apart, not as a violation.
        self.link_window = link_window
        # On a FUSE file system (bindfs) without RENAME_NOREPLACE or O_TMPFILE.
        self.fuse = fuse
        # Paths that an error may name besides the outputs (a link to one).
        self.names = list(outputs) + list(names)

    def make(self, parent):
        root = tempfile.mkdtemp(prefix=self.name + "-", dir=parent)
        if self.fuse:
            # The whole folder on a FUSE mount of a folder beside it.
            os.mkdir(root + ".src")
            subprocess.run(["bindfs", root + ".src", root], check=True)
        os.makedirs(data_folder(root), mode=0o700)
        self.setup(root)
        return root

    def argv(self, root):
        return [a.replace("{root}", root) for a in self.args]


def run_driver(driver, args, root, prefix=(), timeout=60):
    env = driver_env(root)
    if "strace" in prefix:
        # LeakSanitizer cannot work in a traced process.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    proc = subprocess.run(list(prefix) + [driver] + args, cwd=root, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    report = {}
    for line in proc.stdout.decode("utf-8", "replace").splitlines():
        key, _, value = line.partition(": ")
        report.setdefault(key, []).append(value)
    return proc.returncode, report, proc.stderr.decode("utf-8", "replace")


def message_problem(message, paths):
    """Why an error text is not one the program's file errors can give, or None."""
    if message == WRITE_ERROR:
        return None
    m = re.fullmatch(r"ファイル (.*) は開けません。 (.*) ", message, re.S)
    if not m:
        m = re.fullmatch(r'ファイル "(.*)" を作成できません。(.*)', message, re.S)
    if not m:
        return "not a file error: %r" % message
    if m.group(1) not in paths:
        return "names %r, not the file" % m.group(1)
    if m.group(2) not in REASONS:
        return "reason %r is no system text" % m.group(2)
    return None


def check(scene, root, before, after, status, report, killed, reference, done=False):
    """The invariants after one run. Gives (problems, notes): problems are
    violations, notes classify legitimate outcomes for the figures. With done,
    the faulted call was carried out before it was reported failed.

    Nobody else holds a file here: a save that is skipped without an error
    (as a save skips a file that another process holds) lost its content."""
    problems, notes = [], []
    abs_ = lambda rel: os.path.join(root, rel)

    # No temporary file of a save under a name of its own.
    for rel in after:
        if SAVE_TEMP.match(os.path.basename(rel)):
            problems.append("temporary file left: " + rel)

    # Reports: a driver that was not killed ends normally (0) or with a
    # reported error (1), never by a crash.
    errors = report.get("error", [])
    if not killed:
        if status not in (0, 1):
            problems.append("driver ended with status %s" % status)
        if status == 1 and not errors:
            problems.append("status 1 without an error report")
        names = [abs_(rel) for rel in scene.names]
        for message in errors:
            why = message_problem(message, names)
            if why:
                problems.append("error text " + why)

    changed = set()
    if scene.swap:
        problems += check_swap(scene, root, before, after, report, killed, done, notes, changed)

    for rel in scene.outputs:
        changed.add(rel)
        former, now = before.get(rel), after.get(rel)
        new = reference.get(rel)
        new = new.replace(b"{root}", root.encode()) if new is not None else None
        if now not in (former, new) or (now is None and former is not None):
            problems.append("%s holds neither its former nor its new bytes (%s)"
                            % (rel, "missing" if now is None else "%d bytes" % len(now)))
            continue
        if killed or former == new:
            continue
        saved = report.get("saved", [None])[0]
        result = report.get("result", [None])[0]
        if result == FAILURE and now != former:
            problems.append("%s written after a failed swap" % rel)
        if now == new and saved == "false":
            problems.append("%s written though the save said false" % rel)
        if now == former:
            if saved == "true":
                problems.append("%s not written though the save said true" % rel)
            elif errors:
                notes.append("failure reported")
            elif saved == "false":
                problems.append("%s not written: declined as if another process held it" % rel)
            elif result != FAILURE:
                problems.append("%s not written and nothing reported" % rel)
        elif errors:
            notes.append("written, failure reported")

    # Nothing else was created, replaced or changed.
    for rel in sorted(set(before) | set(after)):
        if rel in changed or SAVE_TEMP.match(os.path.basename(rel)):
            continue
        if before.get(rel) != after.get(rel):
            problems.append("unrelated file changed: " + rel)
    return problems, notes


def check_swap(scene, root, before, after, report, killed, done, notes, changed):
    old0, old1, new0, new1 = scene.swap
    temp = old1 + ".temp"
    changed.update([old0, old1, new0, new1, temp])
    problems = []
    a, b = before[old0], before[old1]
    where_a = sorted(p for p in (old0, new0, temp, old1, new1) if after.get(p) == a)
    where_b = sorted(p for p in (old0, new0, temp, old1, new1) if after.get(p) == b)
    rows = {  # rename that failed -> (file 0, file 1, success)
        "rename 1": ([old0], [old1], False),
        "rename 2": ([old0], [temp], False),
        "rename 3": ([new0], [temp], False),
        "none": ([new0], [new1], True),
    }
    names = set(where_a) | set(where_b)
    if scene.link_window:
        # Between the link and the unlink of one rename the file has both
        # names: the rename counts as not done, and the outcome is noted.
        for old, new in ((old1, temp), (old0, new0), (temp, new1)):
            for where in (where_a, where_b):
                if where == sorted([old, new]) and \
                        os.path.samefile(os.path.join(root, old), os.path.join(root, new)):
                    notes.append("both names of one rename, one file (link fallback)")
                    where.remove(new)
    row = next((k for k, (pa, pb, _) in rows.items()
                if where_a == sorted(pa) and where_b == sorted(pb)), None)
    stray = [p for p in (old0, old1, new0, new1, temp) if p in after and p not in names]
    result = report.get("result", [None])[0]
    # The last rename carried out, and then reported failed.
    late_failure = done and row == "none" and result == FAILURE
    if row is None:
        problems.append("files not where a failed step leaves them: file 0 at %s, file 1 at %s"
                        % (where_a or "nowhere", where_b or "nowhere"))
    elif stray:
        problems.append("extra file at " + ", ".join(stray))
    elif late_failure:
        notes.append("swapped, reported failed")
    else:
        notes.append("stopped at " + row if row != "none" else "swapped")
    if not killed and row is not None and not late_failure:
        expected = SUCCESS if rows[row][2] else FAILURE
        if result != expected:
            problems.append("result line %r, the files say %r" % (result, expected))
    return problems


def bindfs_missing():
    """Why no FUSE mount can be made here, or None."""
    if os.geteuid() != 0:
        return "needs root to mount"
    if not shutil.which("bindfs"):
        return "bindfs is not installed"
    if not os.path.exists("/dev/fuse"):
        return "/dev/fuse is missing (no FUSE in this container)"
    return None


def unmount(target):
    for cmd in (["fusermount3", "-u", target], ["fusermount", "-u", target],
                ["umount", "-l", target]):
        if shutil.which(cmd[0]) and subprocess.run(cmd, stderr=subprocess.DEVNULL).returncode == 0:
            return


def remove_tree(root):
    if os.path.ismount(root):
        unmount(root)
        shutil.rmtree(root + ".src", ignore_errors=True)
    shutil.rmtree(root, ignore_errors=True)
