#!/usr/bin/env python3
"""Runs the benchmarks of a build folder, then the game itself, and prints each figure beside its budget. Fails if one is over."""

import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

import measure_game

BENCH = Path(__file__).resolve().parent.parent / "bench"
MICROSECONDS = {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}
REPETITIONS = 3  # the best counts: whatever else the machine does can only add time


def measure(program, pattern):
    """Microseconds by benchmark name."""
    with tempfile.NamedTemporaryFile("r") as report:
        switches = [f"--benchmark_filter={pattern}", f"--benchmark_repetitions={REPETITIONS}",
                    "--benchmark_min_time=0.2", f"--benchmark_out={report.name}"]
        run = subprocess.run([program, *switches], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{program} failed:\n{run.stdout}{run.stderr}")
        results = json.loads(report.read() or "{}").get("benchmarks", [])
    times = {}
    for result in results:
        if result.get("error_occurred"):
            sys.exit(f"{result['name']}: {result['error_message']}")
        if result["run_type"] == "iteration":
            name = re.sub(r"/(iterations:\d+|manual_time|real_time)", "", result["run_name"])
            time = result["real_time"] * MICROSECONDS[result["time_unit"]]
            times[name] = min(time, times.get(name, time))
    return times


def limit_of(budget, times):
    """A budget is a number of microseconds, or a multiple of another benchmark."""
    if isinstance(budget, dict):
        return budget["times"] * times[budget["of"]] if budget["of"] in times else None
    return budget


def main(build, pattern="."):
    budgets = json.loads((BENCH / "budgets.json").read_text())
    times = {}
    for source in sorted(BENCH.glob("*_bench.cpp")):
        times |= measure(Path(build) / f"bench_{source.stem.removesuffix('_bench')}", pattern)

    failed = False
    print(f"{'benchmark':<44}{'µs':>12}{'budget':>12}")
    for name, time in times.items():
        limit = limit_of(budgets.get(name), times)
        over = limit is not None and time > limit
        verdict = "" if limit is None else f"{limit:>12.2f}  {'OVER' if over else 'ok'}"
        print(f"{name:<44}{time:>12.2f}{verdict}")
        failed |= over
    for name in budgets:
        if name not in times and re.search(pattern, name):
            print(f"{name:<44}{'did not run':>12}")
            failed = True
    if re.search(pattern, "game"):
        print(f"\n{'game':<44}{'figure':>12}{'budget':>12}")
        for name, figure, limit, *least in measure_game.rows(Path(build) / "velkor"):
            short = figure < limit if least else figure > limit
            print(f"{name:<44}{figure:>12.6g}{limit:>12}  {('UNDER' if least else 'OVER') if short else 'ok'}", flush=True)
            failed |= short
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
