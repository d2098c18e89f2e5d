"""Measures the real program against the budgets that docs/performance.md explains."""

import json
import subprocess
import sys
import tempfile
from pathlib import Path

BENCH = Path(__file__).resolve().parent.parent / "bench"
TANK_BATTLE = ["--mission", BENCH / "tank-battle.js", "--map", "Bakhmut", "--autopilot"]


def play(program, *switches):
    """The report of a headless run. DATA in a switch stands for its data folder."""
    with tempfile.TemporaryDirectory() as folder:
        data = Path(folder)
        command = [program, "--headless", "--data", data, "--report", data / "report.json", *switches]
        run = subprocess.run([str(part).replace("DATA", folder) for part in command], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{switches} failed:\n{run.stdout}{run.stderr}")
        return json.loads((data / "report.json").read_text())


def battle(program, units):
    with tempfile.NamedTemporaryFile("w", suffix=".js") as script:
        script.write(f"globalThis.UNITS = {units};\n{(BENCH / 'battle.js').read_text()}")
        script.flush()
        return play(program, "--mission", script.name, "--map", "Bakhmut", "--autopilot", "--seconds", 40)


def pictures(count, every):
    return [part for index in range(count) for part in ("--screenshot", f"{1 + index * every}:DATA/picture.png")]


def rows(program):
    """Each is a name, its figure and the most that it may be."""
    tanks = play(program, *TANK_BATTLE, "--seconds", 90)
    yield "8 against 8 tanks, mean frame (ms)", tanks["frameMs"]["mean"], 0.4
    yield "8 against 8 tanks, p99 (ms)", tanks["frameMs"]["p99"], 2
    yield "boot to menu (ms)", tanks["bootMs"], 2000
    yield "mode start (ms)", tanks["loadMs"], 2000

    few, many = battle(program, 50), battle(program, 200)
    yield "200 units, mean frame (ms)", many["frameMs"]["mean"], 4
    yield "200 units, p99 (ms)", many["frameMs"]["p99"], 8
    yield "200 units against 50 (times)", many["frameMs"]["mean"] / few["frameMs"]["mean"], 5
    yield "200 units, memory (MB)", many["peakRssMb"], 300

    views = {"among tanks in woodland": TANK_BATTLE, "from 6,000 m": ["--mission", BENCH / "high-up.js", "--map", "Bakhmut"]}
    for name, switches in views.items():
        report = play(program, *switches, "--size", "1280x720", "--seconds", 12, *pictures(3, every=5))
        yield f"draws {name}", report["draws"], 300
        yield f"triangles {name}", report["triangles"], 600_000
