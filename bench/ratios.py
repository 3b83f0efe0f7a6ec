#!/usr/bin/env python3
"""The program's side of a Google Benchmark against its floor, in one run:
each block is one process that runs the two sides' repetitions interleaved
in random order, so that both see the same machine; a block gives the
medians of wall and CPU time of each side, and the ratios are taken block by
block. Prints the medians and, over the blocks, the minimum, median and
maximum of each ratio. Benchmarks are paired by their arguments
(AppendEntry/10240 with PosixFloor/10240). Further executables (the same
benchmark of another build) run in the same alternation, block by block.
Usage: bench/ratios.py [--blocks N] [--repetitions N] [--args REGEX]
                       EXECUTABLE PROGRAM FLOOR [EXECUTABLE...]"""

import argparse
import json
import statistics
import subprocess
import sys

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("--blocks", type=int, default=3)
parser.add_argument("--repetitions", type=int, default=5)
parser.add_argument("--args", default=".*", help="which arguments to run")
parser.add_argument("executable")
parser.add_argument("program")
parser.add_argument("floor")
parser.add_argument("others", nargs="*", metavar="EXECUTABLE")
options = parser.parse_args()
executables = [options.executable] + options.others


def block(executable):
    """{(side, args): (wall, cpu)} of one run, the medians of its repetitions."""
    output = subprocess.run(
        [executable, f"--benchmark_filter=^({options.program}|{options.floor})/({options.args})$",
         f"--benchmark_repetitions={options.repetitions}",
         "--benchmark_enable_random_interleaving=true", "--benchmark_format=json"],
        check=True, stdout=subprocess.PIPE, text=True).stdout
    samples = {}
    for run in json.loads(output)["benchmarks"]:
        if run.get("run_type") != "iteration" or run.get("error_occurred"):
            if run.get("error_occurred"):
                sys.exit(f"{run['name']}: {run.get('error_message')}")
            continue
        side, args = run["run_name"].removesuffix("/real_time").split("/", 1)
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
        samples.setdefault((side, args), []).append(
            (run["real_time"] * scale, run["cpu_time"] * scale))
    return {key: tuple(statistics.median(s[i] for s in runs) for i in range(2))
            for key, runs in samples.items()}


results = {executable: [] for executable in executables}
for _ in range(options.blocks):
    for executable in executables:
        results[executable].append(block(executable))


def spread(values):
    return f"{min(values):.3f} / {statistics.median(values):.3f} / {max(values):.3f}"


print(f"{options.blocks} blocks of {options.repetitions} repetitions of each side; times in ms"
      " (medians over the blocks), ratios as min / median / max over the blocks")
for executable in executables:
    print(executable)
    print(f"  {'args':>10}  {options.program + ' wall / CPU':>24}  {options.floor + ' wall / CPU':>28}"
          f"  {'ratio wall':>23}  {'ratio CPU':>23}")
    blocks = results[executable]
    for args in sorted({a for side, a in blocks[0] if side == options.program}, key=str):
        program = [b[(options.program, args)] for b in blocks]
        floor = [b[(options.floor, args)] for b in blocks]
        wall = [p[0] / f[0] for p, f in zip(program, floor)]
        cpu = [p[1] / f[1] for p, f in zip(program, floor)]
        median = [statistics.median(x[i] for x in program) for i in range(2)]
        floor_median = [statistics.median(x[i] for x in floor) for i in range(2)]
        print(f"  {args:>10}  {median[0]:11.4f} / {median[1]:10.4f}  "
              f"{floor_median[0]:13.4f} / {floor_median[1]:12.4f}  {spread(wall):>23}  {spread(cpu):>23}")
