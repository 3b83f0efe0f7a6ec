#!/usr/bin/env python3
"""The fault loop: fails every system call of one program operation in turn.

For each scene (an operation of the program on a fresh folder) the driver runs
once under strace to list the system calls that the operation itself makes:
those between its "rel:begin" and "rel:end" markers, each known by its name and
its ordinal among the calls of that name since the process started (strace
counts injections the same way). Then, for every such call:

  once     an error at that call only (when=N), the call not made
  lasting  an error at that call and every later call of its name (when=N+)
           (neither for close: Linux closes whatever close reports)
  kill     SIGKILL on entering that call, then the program's next start
  extra    EINTR where the code must retry, EINVAL where renameat2 is refused

strace cannot make a call happen and then fail, so a library preloaded into
the driver (donefail.cpp) counts the calls of the functions in DONE in its own
numbering, and for each one:

  done     the call is carried out, then reported failed: ENOENT for removes
           and renames, EEXIST for links (as an NFS server answers a
           retransmitted request that it has already carried out), EIO for
           links and the rest; then the next start

After each run the invariants of checks.py must hold: every file's content
under exactly one name, as far as the failed step got; the log and the
settings holding their former or their new bytes; no temporary file left;
the outcome reported as the program reports it, never as a success; a save
never skipped without an error (nobody else holds a file here).

Usage: faultloop.py DRIVER [--donefail LIB] [--scene NAME]... [--kind KIND]...
                    [--jobs N] [--keep] [-v]
Needs strace (and root with bindfs for the FUSE scenes); exits 0 with the
figures when no invariant was violated, 77 when it cannot run here. Without
--donefail the done kind is not run.
"""

import argparse
import collections
import concurrent.futures
import errno
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checks  # noqa: E402

# Calls that are not the operation's own business: memory, the markers, the
# report (writev), signals set-up, identity and exit; and getrandom, which the
# C library calls only now and then while it picks a temporary name (it falls
# back to the clock when it fails).
SKIPPED = {"mmap", "munmap", "mremap", "brk", "mprotect", "madvise", "prctl", "writev",
           "exit_group", "rt_sigaction", "rt_sigprocmask", "getpid", "gettid", "futex",
           "getrandom"}

# The error for a once-only fault and for a lasting one.
ERRORS = {
    "openat": ("EACCES", "EMFILE"), "open": ("EACCES", "EMFILE"),
    "read": ("EIO", "EIO"), "pread64": ("EIO", "EIO"),
    "write": ("ENOSPC", "EIO"), "pwrite64": ("ENOSPC", "EIO"),
    "fsync": ("EIO", "EIO"), "fdatasync": ("EIO", "EIO"), "syncfs": ("EIO", "EIO"),
    "rename": ("EXDEV", "EIO"), "renameat": ("EXDEV", "EIO"), "renameat2": ("EXDEV", "EIO"),
    "link": ("EMLINK", "EIO"), "linkat": ("EMLINK", "EIO"),
    "unlink": ("EIO", "EBUSY"), "unlinkat": ("EIO", "EBUSY"),
    "flock": ("ENOLCK", "ENOLCK"),
    "mkdir": ("EACCES", "ENOSPC"), "mkdirat": ("EACCES", "ENOSPC"),
    "chdir": ("EACCES", "ENOENT"),
    "fchmod": ("EPERM", "EIO"),
}
DEFAULT_ERRORS = ("EIO", "EIO")
# Calls that are carried out whatever they report: Linux releases a descriptor
# even when close fails, so an error that keeps it open (and its lock held)
# is no fault a real system makes. Their errors come from the done kind.
ALWAYS_DONE = {"close"}
# Faults after which the call must be repeated or another way taken, and the
# operation still succeed.
EXTRA = {"read": ["EINTR"], "write": ["EINTR"], "flock": ["EINTR"], "renameat2": ["EINVAL"]}
# The functions whose calls are carried out and then reported failed, with the
# errors reported: what an NFS server answers a retransmitted request that it
# has already carried out (ENOENT, EEXIST), and an I/O error.
DONE = {name: ["ENOENT"] for name in ("unlink", "unlinkat", "rename", "renameat", "renameat2")}
DONE.update({name: ["EEXIST", "EIO"] for name in ("link", "linkat")})
DONE.update({name: ["EIO"] for name in ("write", "pwrite", "writev", "fsync", "fdatasync",
                                        "syncfs", "close")})

LINE = re.compile(r"^(\d+)\s+(\w+)\((.*)$")


def files_scene(root):
    os.makedirs(os.path.join(root, "files", "w"))
    os.makedirs(os.path.join(root, "files", "v"))
    put(root, "files/w/a.txt", b"file zero\n")
    put(root, "files/v/b.doc", b"file one\n")
    put(root, "files/w/other.txt", b"unrelated\n")
    put(root, "files/v/a.doc.bak", b"unrelated too\n")


def put(root, rel, data):
    with open(os.path.join(root, rel), "wb") as f:
        f.write(data)


LOG = os.path.join(checks.data_folder(""), "Ralvesto.log")
INI = os.path.join(checks.data_folder(""), "Ralvesto.ini")
SWAP = ("files/w/a.txt", "files/v/b.doc", "files/w/b.txt", "files/v/a.doc")
SETTINGS_ARGS = ["settings", "30", "40", "500", "1"]
TEXT_ARGS = ["save", "{root}/files/notes.txt", "one", "", "two"]
SWAP_ARGS = ["swap", "{root}/files/w/a.txt", "{root}/files/v/b.doc"]
FORMER_LOG = (checks.BOM + b"a line written by hand\r\n"
              + checks.log_entry("/x/a.txt", "/x/b.txt", "/x/b.txt", "/x/a.txt"))
FORMER_INI = (checks.BOM + b"; written by hand\r\n[window]\r\nTOP=120\r\n\r\n"
              b"[Notes]\r\nkeep=this\r\n\r\n[Option]\r\nCheck=0\r\n")


def with_log(root):
    files_scene(root)
    put(root, LOG, FORMER_LOG)


def with_ini(root):
    put(root, INI, FORMER_INI)


def with_linked_ini(root):
    # Settings kept elsewhere (say, with the user's dotfiles) and linked in.
    put_linked(root, "dotfiles/Ralvesto.ini", INI, FORMER_INI)


def put_linked(root, real, link, data):
    os.makedirs(os.path.dirname(os.path.join(root, real)), exist_ok=True)
    put(root, real, data)
    os.symlink(os.path.relpath(os.path.join(root, real), os.path.dirname(os.path.join(root, link))),
               os.path.join(root, link))


def with_text(root):
    os.makedirs(os.path.join(root, "files"))
    put(root, "files/notes.txt", checks.BOM + b"the former text\r\n")
    put(root, "files/other.txt", b"unrelated\n")


SCENES = {s.name: s for s in [
    checks.Scene("swap", files_scene, SWAP_ARGS, swap=SWAP),
    checks.Scene("swap-log", with_log, SWAP_ARGS + ["--log"], outputs=[LOG], swap=SWAP),
    checks.Scene("swap-link", files_scene, SWAP_ARGS + ["--rename", "link"], swap=SWAP,
                 link_window=True),
    checks.Scene("log-new", lambda root: None,
                 ["log", "/x/a.txt", "/x/b.txt", "/x/b.txt", "/x/a.txt"], outputs=[LOG]),
    checks.Scene("settings", with_ini, SETTINGS_ARGS, outputs=[INI]),
    # The settings linked in from elsewhere: the link stays, the file it
    # points to is saved, a save killed there is cleaned up by the next save.
    checks.Scene("settings-link", with_linked_ini, SETTINGS_ARGS,
                 outputs=["dotfiles/Ralvesto.ini"], names=[INI],
                 recover=(["start"], SETTINGS_ARGS)),
    # Outside the data folder, a save that was killed is cleaned up by the next
    # save into the same folder.
    checks.Scene("text-save", with_text, TEXT_ARGS, outputs=["files/notes.txt"],
                 recover=(["start"], TEXT_ARGS)),
    # The fallbacks where the file system has neither RENAME_NOREPLACE nor
    # O_TMPFILE: renames by link and unlink, saves through named temporary files.
    checks.Scene("swap-log-fuse", with_log, SWAP_ARGS + ["--log"], outputs=[LOG], swap=SWAP,
                 link_window=True, fuse=True),
    checks.Scene("settings-fuse", with_ini, SETTINGS_ARGS, outputs=[INI], fuse=True),
]}


def parse(trace_path, root):
    """The main thread's calls between the markers: (name, ordinal, text),
    the text with the run's folder replaced by {root}, the result dropped."""
    counts = collections.Counter()
    calls, inside, main = [], False, None
    with open(trace_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.match(line)
            if not m:
                continue
            pid, name, rest = m.groups()
            main = main or pid
            if pid != main:
                continue
            counts[name] += 1
            if name == "prctl" and '"rel:begin"' in rest:
                inside = True
                continue
            if name == "prctl" and '"rel:end"' in rest:
                inside = False
                continue
            if inside:
                calls.append((name, counts[name], normalise(name, rest, root)))
    return calls


def placeholders(text, root):
    """The text with what differs from run to run replaced: the run's folder,
    the temporary names, the inode numbers of unnamed files."""
    text = re.sub(r"\.~save-\w+", ".~save-*", text.replace(root, "{root}"))
    return re.sub(r"/#\d+ \(deleted\)", "/#*", text)


def normalise(name, rest, root):
    """The call's first argument, with the run's folder replaced: enough to
    know one call from another in a run with another folder."""
    rest = placeholders(rest, root)
    args = re.split(r", |\)| <unfinished", rest, 2)
    # For a call relative to a folder the name in it is what tells the calls
    # apart: in the current folder, or in one that a descriptor holds.
    relative = args[0] == "AT_FDCWD" or name.endswith("at") or name == "renameat2"
    return ", ".join(args[:2]) if relative else args[0]


def injected_call(trace_path, root, killed):
    """(name, first argument) of the call that the fault hit, and whether it
    came after the begin marker."""
    inside, main, last = False, None, None
    with open(trace_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.match(line)
            if not m:
                continue
            pid, name, rest = m.groups()
            main = main or pid
            if pid != main:
                continue
            if name == "prctl" and '"rel:begin"' in rest:
                inside = True
            if "(INJECTED)" in rest:
                return (name, normalise(name, rest, root)), inside
            last = (name, normalise(name, rest, root)), inside
    return (last if killed else (None, False))


def counted(calls_path, root):
    """The calls that the preloaded library counted and that were carried
    out, (name, ordinal, what), and the one that it made to fail, or None."""
    calls, failed = [], None
    if not os.path.exists(calls_path):
        return calls, failed
    with open(calls_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            name, ordinal, outcome, what = line.rstrip("\n").split(" ", 3)
            call = (name, int(ordinal), placeholders(what, root))
            if outcome != "refused":
                calls.append(call)
            failed = call if outcome == "failed" else failed
    return calls, failed


# Traced in every run besides the faulted call: what shows that a save that
# reported success made its data and its rename durable.
TRACED = "prctl,openat,fsync,syncfs,rename,renameat"


def renamed_onto(name, rest, target):
    """Whether the rename's new name is the target: its path, or its name in
    the folder that a descriptor holds."""
    args = rest.split(", ")
    new = (args[1] if name == "rename" else args[3]).split(")")[0]
    return new in ('"%s"' % target, '"%s"' % os.path.basename(target))


def durability(trace_path, target):
    """Problems unless the file's data was synced before it was renamed onto
    the target, and the folder (or its whole file system) after."""
    synced_data, renamed, folders = False, False, set()
    with open(trace_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.match(line)
            if not m:
                continue
            name, rest = m.group(2), m.group(3)
            ok = re.search(r"\) += (\d+)$", rest.rstrip())
            if not ok:
                continue
            if name == "openat":  # descriptors are reused: the latest open decides
                (folders.add if "O_DIRECTORY" in rest else folders.discard)(ok.group(1))
            elif name == "fsync" and not renamed:
                synced_data = synced_data or rest.split(")")[0] not in folders
            elif name in ("rename", "renameat") and renamed_onto(name, rest, target):
                renamed = True
            elif renamed and (name == "syncfs" or
                              (name == "fsync" and rest.split(")")[0] in folders)):
                return [] if synced_data else ["%s renamed before its data was synced" % target]
    if not renamed:
        return []
    return ["%s reported saved, but the rename onto it was never synced" % target]


class Loop:
    def __init__(self, driver, donefail, work, keep, verbose):
        self.driver, self.donefail, self.work = driver, donefail, work
        self.keep, self.verbose = keep, verbose

    def reference(self, scene):
        """The system calls of the operation, the calls that the preloaded
        library counts (none without it), and the files after it."""
        root = scene.make(self.work)
        trace = root + ".trace"
        self.unfaulted(scene, root, ["strace", "-f", "-qq", "-o", trace])
        calls = parse(trace, root)
        after = checks.snapshot(root, placeholder=True)
        checks.remove_tree(root)
        os.remove(trace)
        if not self.donefail:
            return calls, [], after
        root = scene.make(self.work)
        self.unfaulted(scene, root, self.preload(root))
        if not os.path.exists(root + ".calls"):
            raise SystemExit("%s: the library %s was not loaded" % (scene.name, self.donefail))
        done = counted(root + ".calls", root)[0]
        checks.remove_tree(root)
        os.remove(root + ".calls")
        return calls, done, after

    def unfaulted(self, scene, root, prefix):
        status, report, err = checks.run_driver(self.driver, scene.argv(root), root, prefix)
        if status != 0 or "error" in report or report.get("saved") == ["false"] or \
                (scene.swap and report.get("result") != [checks.SUCCESS]):
            raise SystemExit("%s: the operation fails without a fault: %s %s %s"
                             % (scene.name, status, report, err))

    def preload(self, root, fail=None):
        """The driver with the preloaded library, which lists its calls beside
        the root and makes the one of fail (name, ordinal, error) fail."""
        prefix = ["env", "LD_PRELOAD=" + self.donefail, "RALVESTO_CALLS=%s.calls" % root]
        if fail:
            name, ordinal, error = fail
            prefix.append("RALVESTO_FAIL=%s:%d:%d" % (name, ordinal, getattr(errno, error)))
        return prefix

    def run(self, scene, reference, steps, call, mode, error):
        name, ordinal, text = call
        root = scene.make(self.work)
        before = checks.snapshot(root)
        trace = root + ".trace"
        if mode == "done":
            prefix = ["strace", "-f", "-qq", "-o", trace, "-e", "trace=" + TRACED]
            prefix += self.preload(root, (name, ordinal, error))
        else:
            if mode == "kill":
                action, when = "signal=KILL", str(ordinal)
            else:
                action = "error=" + error
                when = "%d+" % ordinal if mode == "lasting" else str(ordinal)
            prefix = ["strace", "-f", "-qq", "-o", trace, "-e", "trace=%s,%s" % (name, TRACED),
                      "-e", "inject=%s:%s:when=%s" % (name, action, when)]
        killed = mode == "kill"
        status, report, err = checks.run_driver(self.driver, scene.argv(root), root, prefix)
        problems = []
        if mode == "done":
            hit = counted(root + ".calls", root)[1]
            if hit != call:
                problems.append("harness: the call made to fail was %s, not %s" % (hit, call))
        else:
            hit, inside = injected_call(trace, root, killed)
            if hit != (name, text) or not inside:
                problems.append("harness: the fault hit %s, not %s(%s)" % (hit, name, text))
        if killed:
            if status != -9:
                problems.append("harness: not killed (status %s)" % status)
            problems += self.recover(scene, root, "kill")
        after = checks.snapshot(root)
        more, notes = checks.check(scene, root, before, after, status, report, killed, reference,
                                   done=mode == "done")
        problems += more
        # What a call carried out and reported failed left must still load.
        if mode == "done":
            problems += self.recover(scene, root, "done call")
        if mode == "extra" and (status != 0 or report.get("error") or
                                report.get("saved") == ["false"] or
                                report.get("result") == [checks.FAILURE]):
            problems.append("%s is not taken in stride: %s" % (error, report))
        # A fault at the swap's k-th rename stops it exactly there; one that
        # was carried out first stops it at the next, or not at all.
        step = scene.swap and error != "EINVAL" and steps.get(call)
        if step and mode == "done":
            expected = {"stopped at rename %d" % (step + 1), "swapped", "swapped, reported failed"}
        elif step:
            expected = {"stopped at rename %d" % step}
        if step and not expected & set(notes):
            problems.append("a fault at rename %d left %s" % (step, notes))
        if not killed and not report.get("error"):
            for rel in scene.outputs:
                now = after.get(rel)
                if now is not None and now != before.get(rel):
                    problems += durability(trace, os.path.join(root, rel))
        # A fault that left no trace in the outcome: listed for review.
        if mode in ("once", "lasting", "done") and status == 0 and not problems and \
                all(n == "swapped" for n in notes) and report.get("saved") != ["false"]:
            notes.append("absorbed: %s#%d(%s) %s" % (name, ordinal, text, mode))
        if problems and self.verbose:
            print("  %s %s#%d %s: %s | %s" % (scene.name, name, ordinal, mode, report,
                                              err.strip()[-300:]), file=sys.stderr)
        if not self.keep or not problems:
            checks.remove_tree(root)
            for path in (trace, root + ".calls"):
                if os.path.exists(path):
                    os.remove(path)
        return problems, notes

    def recover(self, scene, root, after):
        """Runs what comes next (the next start, the next save): problems
        unless it succeeds."""
        problems = []
        for args in scene.recover:
            status, report, err = checks.run_driver(
                self.driver, [a.replace("{root}", root) for a in args], root)
            if status != 0:
                problems.append("%s after the %s failed (%s): %s %s"
                                % (args[0], after, status, report, err.strip()))
        return problems


KINDS = ["once", "lasting", "kill", "extra", "done"]


def plan(calls, done):
    runs = [(call, "done", error) for call in done for error in DONE[call[0]]]
    for call in calls:
        name = call[0]
        if name in SKIPPED:
            continue
        if name not in ALWAYS_DONE:
            once, lasting = ERRORS.get(name, DEFAULT_ERRORS)
            runs.append((call, "once", once))
            runs.append((call, "lasting", lasting))
        runs.append((call, "kill", None))
        for error in EXTRA.get(name, []):
            runs.append((call, "extra", error))
    return runs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("driver")
    parser.add_argument("--donefail", help="the preloaded library of the done kind")
    parser.add_argument("--scene", action="append", choices=sorted(SCENES))
    parser.add_argument("--kind", action="append", choices=KINDS, help="run only this kind")
    parser.add_argument("--jobs", type=int, default=min(2, os.cpu_count() or 1))
    parser.add_argument("--keep", action="store_true", help="keep the folders of failed runs")
    parser.add_argument("-v", "--verbose", action="store_true")
    parser.add_argument("--sanitized", action="store_true",
                        help="the driver is built with the sanitizers: skip")
    args = parser.parse_args()
    if args.sanitized:
        print("SKIP: the sanitizers' runtime writes to pipes of its own while it checks memory, "
              "so a lasting write fault breaks the runtime rather than the program; "
              "the loop runs in the normal build")
        return 77
    if not shutil.which("strace"):
        print("SKIP: strace is not installed")
        return 77

    work = tempfile.mkdtemp(prefix="faultloop-")
    donefail = args.donefail and os.path.abspath(args.donefail)
    loop = Loop(os.path.abspath(args.driver), donefail, work, args.keep, args.verbose)
    failed = 0
    print("%-13s %6s %6s %8s %6s %6s %6s %6s %11s" % (
        "operation", "points", "once", "lasting", "kill", "extra", "calls", "done", "violations"))
    for scene in [SCENES[n] for n in (args.scene or SCENES)]:
        why = scene.fuse and checks.bindfs_missing()
        if why:
            print("%-13s SKIP: %s" % (scene.name, why))
            continue
        calls, done, reference = loop.reference(scene)
        runs = [run for run in plan(calls, done) if run[1] in (args.kind or KINDS)]
        # The swap's three renames in either numbering -> 1, 2, 3.
        steps = {call: k + 1 for listing in (calls, done)
                 for k, call in enumerate([c for c in listing if c[0] == "renameat2"][:3])}
        tally = collections.Counter(mode for _, mode, _ in runs)
        outcomes = collections.Counter()
        violations = []
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            futures = {pool.submit(loop.run, scene, reference, steps, *run): run for run in runs}
            for future in concurrent.futures.as_completed(futures):
                (name, ordinal, text), mode, error = futures[future]
                problems, notes = future.result()
                outcomes.update(notes)
                for p in problems:
                    violations.append("%s#%d(%s) %s%s: %s" % (name, ordinal, text, mode,
                                                              " " + error if error else "", p))
        points = len({c for c, mode, _ in runs if mode != "done"})
        # The done kind's points: the calls that the preloaded library counted.
        calls_counted = len({c for c, mode, _ in runs if mode == "done"})
        print("%-13s %6d %6d %8d %6d %6d %6d %6d %11d" % (
            scene.name, points, tally["once"], tally["lasting"], tally["kill"], tally["extra"],
            calls_counted, tally["done"], len(violations)))
        for outcome, count in sorted(outcomes.items()):
            if args.verbose or not outcome.startswith("absorbed"):
                print("    %5d  %s" % (count, outcome))
        for v in sorted(violations):
            print("    VIOLATION " + v)
        failed += len(violations)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    print("invariant violations: %d" % failed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
