#!/usr/bin/env python3
"""Holds the drone modes to targets that a drone can see and reach over the trees, on every map they can be played on."""

import json
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

CONTENT = Path(__file__).resolve().parents[2] / "content"
RED = 3
# Each mode, and how far from each of its first targets the nearest tree stands at the least: a drone comes down on them
# from over the crowns.
OPEN_SKY = {"FPV_Drone": 30, "FPV_Infantry": 10}

# Says how many trees stand round each place, one log line a place.
COUNT_TREES = """
async function Init() { mission.setPlayerType("Ground", TEAM.BLUE); }
function SpawnUnits() {
  Battle.issue('', 0);
  for (const [x, z] of PLACES) console.log(`trees ${x} ${z} ${mission.getTreeCount(x, z, RADIUS)}`);
}
"""


def run(data, *switches):
    result = subprocess.run([os.environ["VELKOR"], "--headless", "--data", data, "--seed", "5", *switches],
                            capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise AssertionError(result.stdout[-3000:] + result.stderr[-2000:])
    return result.stdout


def targets_in(mode, map_name, data):
    """Where the first wave's enemies stand."""
    report = Path(data) / "report.json"
    run(data, "--mode", mode, "--map", map_name, "--seconds", "8", "--report", str(report))
    units = json.loads(report.read_text())["units"]
    return [unit["position"] for unit in units if unit["team"] == RED and unit["alive"]]


def trees_round(map_name, places, radius, data):
    script = Path(data) / "count.js"
    script.write_text(f"const PLACES = {json.dumps([[x, z] for x, _, z in places])}, RADIUS = {radius};{COUNT_TREES}")
    counts = [line.split()[-1] for line in run(data, "--mission", str(script), "--map", map_name, "--seconds", "2")
              .splitlines() if line.startswith("[Mission] trees ")]
    if len(counts) != len(places):
        raise AssertionError(f"counted {len(counts)} places of {len(places)}")
    return [int(count) for count in counts]


class DroneTargets(unittest.TestCase):
    def test_the_first_targets_stand_in_the_open_on_every_map(self):
        maps = sorted(path.name for path in (CONTENT / "maps").iterdir() if path.is_dir())
        self.assertTrue(maps)
        for mode, clearing in OPEN_SKY.items():
            for map_name in maps:
                with self.subTest(mode=mode, map=map_name), tempfile.TemporaryDirectory() as data:
                    targets = targets_in(mode, map_name, data)
                    self.assertGreaterEqual(len(targets), 2, "the first wave")
                    for index, target in enumerate(targets):
                        for other in targets[index + 1:]:
                            self.assertGreater(abs(target[0] - other[0]) + abs(target[2] - other[2]), 4, "apart")
                    self.assertEqual(trees_round(map_name, targets, clearing, data), [0] * len(targets), targets)

    def test_the_tree_count_tells_a_wood_from_a_field(self):
        with tempfile.TemporaryDirectory() as data:
            # Where the trucks once halted, deep in a wood, and a field beside it.
            wood, field = [109, 0, -380], [166, 0, -559]
            in_wood, in_field = trees_round("Seoul", [wood, field], OPEN_SKY["FPV_Drone"], data)
            self.assertGreater(in_wood, 10)
            self.assertEqual(in_field, 0)

if __name__ == "__main__":
    unittest.main()
