#!/usr/bin/env python3
"""Start-up to the first painted window and peak memory: the real program
against two yardsticks built with the same flags, on the offscreen platform:
the program's window written straight in Qt (the same six widgets at the same
places, captions, fonts and window flags) and a bare Qt Widgets window. Each
run ends once its first window has been painted (the probe preloaded with
LD_PRELOAD). The programs run in turn, run by run; the runs fall into blocks,
and each block gives the medians of each program and their ratios to the
plain window. Prints the medians over all runs and, over the blocks, the
minimum, median and maximum of each ratio. With a second build folder, its
program runs in the same alternation, for a before and after in one run.
Before timing, the program's window and the plain one are checked to match.
Usage: bench/startup.py [BUILD_DIR] [RUNS] [OTHER_BUILD_DIR] [--blocks N]"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("build", nargs="?", default="build")
parser.add_argument("runs", nargs="?", type=int, default=20, help="runs of each program")
parser.add_argument("other", nargs="?", help="another build folder, for its program")
parser.add_argument("--blocks", type=int, default=4)
options = parser.parse_args()

build = os.path.abspath(options.build)
programs = {
    "ralvesto": os.path.join(build, "ralvesto"),
    "plain window": os.path.join(build, "bench", "bench_startup_plain"),
    "bare window": os.path.join(build, "bench", "bench_startup_bare"),
}
if options.other:
    programs["other build"] = os.path.join(os.path.abspath(options.other), "ralvesto")
probe = os.path.join(build, "bench", "libralvesto_startprobe.so")


def run(path, env):
    start = time.perf_counter()
    child = subprocess.Popen([path], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{path} ended with {code}")
    cpu = usage.ru_utime + usage.ru_stime
    return elapsed * 1000, cpu * 1000, usage.ru_maxrss / 1024


with tempfile.TemporaryDirectory() as home:
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_RUNTIME_DIR=home, QT_QPA_PLATFORM="offscreen", LD_PRELOAD=probe)
    os.makedirs(env["XDG_DATA_HOME"])
    os.chmod(home, 0o700)
    windows = {}
    for name in ("ralvesto", "plain window"):
        dump = os.path.join(home, "window.txt")
        run(programs[name], dict(env, RALVESTO_PROBE_DUMP=dump))
        with open(dump, encoding="utf-8") as file:
            windows[name] = file.read()
    if windows["ralvesto"] != windows["plain window"]:
        sys.exit("the plain window differs from the program's:\n" + windows["ralvesto"] +
                 "\n" + windows["plain window"])
    results = {name: [] for name in programs}
    for _ in range(options.runs):  # alternate, so that all see the same machine
        for name, path in programs.items():
            results[name].append(run(path, env))


def medians(samples):
    return [statistics.median(s[i] for s in samples) for i in range(3)]


def spread(values):
    return f"{min(values):.3f} / {statistics.median(values):.3f} / {max(values):.3f}"


# Wall time is what the user waits; CPU time (user + system) is steadier on a
# busy machine.
for name, samples in results.items():
    wall, cpu, mib = medians(samples)
    print(f"{name:12} start-up {wall:6.1f} ms (CPU {cpu:6.1f} ms)   peak memory {mib:5.1f} MiB"
          f"   (medians of {options.runs})")
size = max(1, options.runs // options.blocks)
blocks = range(0, options.runs - size + 1, size)
print(f"ratios, min / median / max over {len(blocks)} blocks of {size} runs:")
for yardstick in ("plain window", "bare window"):
    for name in programs:
        if name in ("plain window", "bare window"):
            continue
        ratios = [[a / b for a, b in zip(medians(results[name][i:i + size]),
                                         medians(results[yardstick][i:i + size]))]
                  for i in blocks]
        print(f"{name} / {yardstick}: start-up {spread([r[0] for r in ratios])}"
              f"   CPU {spread([r[1] for r in ratios])}   peak memory {spread([r[2] for r in ratios])}")
