#!/usr/bin/env python3
"""Start-up to the first shown window and peak memory: the real program
against a bare Qt Widgets window built with the same flags, on the offscreen
platform. Each run ends at the first exposed window (the probe preloaded with
LD_PRELOAD). With a second build folder, its program runs in the same
alternation, for a before and after in one run.
Usage: bench/startup.py [BUILD_DIR] [RUNS] [OTHER_BUILD_DIR]"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
programs = {
    "ralvesto": os.path.join(build, "ralvesto"),
    "bare window": os.path.join(build, "bench", "bench_startup_bare"),
}
if len(sys.argv) > 3:
    programs["other build"] = os.path.join(os.path.abspath(sys.argv[3]), "ralvesto")
probe = os.path.join(build, "bench", "libralvesto_startprobe.so")


def run(path, env):
    start = time.perf_counter()
    child = subprocess.Popen([path], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{path} ended with {child.returncode}")
    cpu = usage.ru_utime + usage.ru_stime
    return elapsed * 1000, cpu * 1000, usage.ru_maxrss / 1024


with tempfile.TemporaryDirectory() as home:
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_RUNTIME_DIR=home, QT_QPA_PLATFORM="offscreen", LD_PRELOAD=probe)
    os.makedirs(env["XDG_DATA_HOME"])
    results = {name: [] for name in programs}
    for _ in range(runs):  # alternate, so that both see the same machine
        for name, path in programs.items():
            results[name].append(run(path, env))

# Wall time is what the user waits; CPU time (user + system) is steadier on a
# busy machine.
medians = {}
for name, samples in results.items():
    medians[name] = [statistics.median(s[i] for s in samples) for i in range(3)]
    wall, cpu, mib = medians[name]
    print(f"{name:12} start-up {wall:6.1f} ms (CPU {cpu:6.1f} ms)   peak memory {mib:5.1f} MiB"
          f"   (medians of {runs})")
bare = medians["bare window"]
for name in programs:
    if name != "bare window":
        app = medians[name]
        print(f"ratio of {name}: start-up {app[0] / bare[0]:.3f}    (CPU {app[1] / bare[1]:.3f})"
              f"      peak memory {app[2] / bare[2]:.3f}")
