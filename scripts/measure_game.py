"""Measures the real program against the budgets that docs/performance.md explains."""

import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

BENCH = Path(__file__).resolve().parent.parent / "bench"
TANK_BATTLE = ["--mission", BENCH / "tank-battle.js", "--map", "Bakhmut", "--autopilot"]
WINDOWED_RUNS = 3  # the best counts: other work on the machine can only take frames away
# The settings screen's lowest quality, as the player's stored choices, so that no measuring of the frame rate overrides it.
LOWEST_QUALITY = {"GraphicsIndex": 0, "Auto_Quality_Done3": 1, "Option_Shadow": 0, "Option_Bloom": 0,
                  "Option_RealisticCloud": 0, "Option_HBAO": 0, "Option_MotionBlur": 0}
SOFTWARE_CORES = "8"
BATTLE_SEEDS = range(1, 6)  # the mean frame of the battles is their mean; p99 and memory are the worst


def play(program, *switches):
    """The report of a headless run. DATA in a switch stands for its data folder."""
    with tempfile.TemporaryDirectory() as folder:
        data = Path(folder)
        command = [program, "--headless", "--data", data, "--report", data / "report.json", *switches]
        run = subprocess.run([str(part).replace("DATA", folder) for part in command], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{switches} failed:\n{run.stdout}{run.stderr}")
        return json.loads((data / "report.json").read_text())


def windowed(program, *switches):
    """The report of a run in a real 1280x720 window on the software renderer, at the lowest quality."""
    with tempfile.TemporaryDirectory() as folder:
        data = Path(folder)
        (data / "preferences.json").write_text(json.dumps(LOWEST_QUALITY))
        screen = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24"]
        command = [*screen, program, "--size", "1280x720", "--data", data, "--report", data / "report.json", *switches]
        environment = os.environ | {"LIBGL_ALWAYS_SOFTWARE": "1", "LP_NUM_THREADS": SOFTWARE_CORES}
        run = subprocess.run([str(part) for part in command], capture_output=True, text=True, env=environment)
        if run.returncode != 0:
            sys.exit(f"{switches} in a window failed:\n{run.stdout}{run.stderr}")
        return json.loads((data / "report.json").read_text())


def battle(program, units, seed):
    with tempfile.NamedTemporaryFile("w", suffix=".js") as script:
        script.write(f"globalThis.UNITS = {units};\n{(BENCH / 'battle.js').read_text()}")
        script.flush()
        return play(program, "--mission", script.name, "--map", "Bakhmut", "--autopilot", "--seconds", 40,
                    "--seed", seed)


def battles(program, units):
    """One battle a seed: each seed is another battle, and one alone may be a cheap or a dear one."""
    return [battle(program, units, seed) for seed in BATTLE_SEEDS]


def mean(values):
    values = list(values)
    return sum(values) / len(values)


def pictures(count, every):
    return [part for index in range(count) for part in ("--screenshot", f"{1 + index * every}:DATA/picture.png")]


def rows(program):
    """Each is a name, its figure and the most that it may be; or with "least" after them, the least."""
    tanks = play(program, *TANK_BATTLE, "--seconds", 90)
    yield "8 against 8 tanks, mean frame (ms)", tanks["frameMs"]["mean"], 0.4
    yield "8 against 8 tanks, p99 (ms)", tanks["frameMs"]["p99"], 2
    yield "boot to menu (ms)", tanks["bootMs"], 2000
    yield "mode start (ms)", tanks["loadMs"], 2000

    matches = [windowed(program, *TANK_BATTLE, "--seconds", 30) for _ in range(WINDOWED_RUNS)]
    yield "in a window, frames a second (lowest)", max(match["framesPerSecond"] for match in matches), 20, "least"
    yield "in a window, boot to menu (ms)", min(match["bootMs"] for match in matches), 2000
    yield "in a window, mode start (ms)", min(match["loadMs"] for match in matches), 2000

    few, many = battles(program, 50), battles(program, 200)
    many_mean = mean(report["frameMs"]["mean"] for report in many)
    yield "200 units, mean frame (ms)", many_mean, 4
    yield "200 units, p99 (ms)", max(report["frameMs"]["p99"] for report in many), 8
    yield "200 units against 50 (times)", many_mean / mean(report["frameMs"]["mean"] for report in few), 5
    yield "200 units, memory (MB)", max(report["peakRssMb"] for report in many), 300

    most = battles(program, 800)
    most_mean = mean(report["frameMs"]["mean"] for report in most)
    yield "800 units, mean frame (ms)", most_mean, 8
    yield "800 units, p99 (ms)", max(report["frameMs"]["p99"] for report in most), 16
    yield "800 units against 200 (times)", most_mean / many_mean, 4.5

    views = {"among tanks in woodland": TANK_BATTLE, "from 6,000 m": ["--mission", BENCH / "high-up.js", "--map", "Bakhmut"]}
    for name, switches in views.items():
        report = play(program, *switches, "--size", "1280x720", "--seconds", 12, *pictures(3, every=5))
        yield f"draws {name}", report["draws"], 300
        yield f"triangles {name}", report["triangles"], 600_000
