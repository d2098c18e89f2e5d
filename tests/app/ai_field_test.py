#!/usr/bin/env python3
"""Plays the artificial crews' situations in real matches, headless, and holds the game to what the probes logged."""

import math
import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

SEED = "3"


def play(scene):
    with tempfile.TemporaryDirectory() as data:
        result = subprocess.run([os.environ["VELKOR"], "--headless", "--seed", SEED, "--data", data, "--scene", scene],
                                capture_output=True, text=True, timeout=600)
        pictures = sorted(path.name for path in (Path(data) / "probes").glob("*.png"))
    return result, pictures


def checks(result):
    return re.findall(r"^\[AIF\] CHECK (PASS|FAIL) (.*)$", result.stdout, re.MULTILINE)


def numbers(pattern, text):
    found = re.search(pattern, text, re.MULTILINE)
    if not found:
        raise AssertionError(f"no line matches {pattern!r}")
    return [float(value) for value in found.groups()]


class AiField(unittest.TestCase):
    def passes(self, scene, pictures_expected):
        result, pictures = play(scene)
        verdicts = checks(result)
        self.assertTrue(verdicts, result.stdout[-4000:])
        failed = [text for verdict, text in verdicts if verdict == "FAIL"]
        self.assertEqual(failed, [], "\n".join(map(" ".join, verdicts)))
        self.assertEqual(result.returncode, 0, result.stdout[-4000:])
        self.assertEqual(pictures, sorted(pictures_expected))
        return result.stdout

    def test_an_air_defence_gun_hits_crossing_jets_and_turns_at_once_to_a_bomb(self):
        log = self.passes("probe-ai-air-defence", ["ai_air_defence_crossing.png", "ai_air_defence_bomb.png"])
        lost = [float(value) for value in re.findall(r"^\[AIF\] crossing \d+: the jet lost (\d+) hit points", log,
                                                      re.MULTILINE)]
        self.assertEqual(len(lost), 12)
        self.assertGreaterEqual(sum(value > 0 for value in lost), 4)
        (turn,) = numbers(r"turned from the tank to the bomb ([\d.]+) s after the drop", log)
        self.assertLessEqual(turn, 0.7)

    def test_a_tank_backs_out_of_a_wall_and_stops_short_of_the_sea(self):
        log = self.passes("probe-ai-tank", ["ai_tank_backing_out.png", "ai_tank_at_the_shore.png"])
        stuck, backed = numbers(r"backed out from ([\d.-]+) to ([\d.-]+) m in 2 s", log)
        self.assertGreater(stuck - backed, 2)
        (edge,) = numbers(r"its goal is at the water's edge, ([\d.-]+) m above the sea", log)
        self.assertLessEqual(abs(edge), 2)
        (lowest,) = numbers(r"its lowest was ([\d.-]+) m above the sea", log)
        self.assertGreater(lowest, 0)

    def test_a_helicopter_runs_in_over_its_target_pulls_out_and_breaks_away(self):
        log = self.passes("probe-ai-helicopter", ["ai_helicopter_run_in.png"])
        states = re.findall(r"goes from (\w+) to (\w+) ", log)
        self.assertIn(("Attatk", "Reposition"), states)
        self.assertEqual(states[-1], ("Reposition", "Searching"))
        (closest,) = numbers(r"ran in to (\d+) m of its target", log)
        self.assertLess(closest, 101)

    def test_an_origin_shift_in_mid_run_leaves_the_absolute_path_as_it_was(self):
        paths = {}
        for scene in ("probe-ai-origin-shift", "probe-ai-origin-still"):
            log = self.passes(scene, ["ai_origin_shift.png"])
            paths[scene] = [tuple(map(float, row)) for row in
                            re.findall(r"^\[AIF\] PATH \d+ ([\d.-]+) ([\d.-]+) ([\d.-]+)$", log, re.MULTILINE)]
            moved = numbers(r"the origin moved by \(([\d.-]+), ([\d.-]+), ([\d.-]+)\)", log)
            self.assertEqual(any(moved), scene.endswith("shift"), moved)
        shifted, still = paths["probe-ai-origin-shift"], paths["probe-ai-origin-still"]
        self.assertEqual(len(shifted), 18)
        self.assertEqual(len(still), len(shifted))
        self.assertGreater(math.dist(still[0], still[-1]), 1000)  # it flies on, so the comparison means something
        for second, (a, b) in enumerate(zip(still, shifted), 1):
            self.assertLess(math.dist(a, b), 5, f"{second} s after the pass")


if __name__ == "__main__":
    unittest.main()
