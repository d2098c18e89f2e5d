#!/usr/bin/env python3
"""Plays the attack grid headless: ten AI attack jets at ground targets for five minutes of game time."""

import os
import re
import subprocess
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

# Every jet that attacks in passes; the gunship attacks from its orbit instead.
JETS = ["a-10", "f-14-tomcat", "f-15", "f-16", "f-4-phantom", "fa-18-hornet", "flying-wing", "j-20-chengdu", "j-8",
        "mig-29", "mirage-2000", "su-25", "su-27", "su-30mkk", "su-57"]
# Among them, seeds whose jets of neighbouring cells once met in the air on their runs out and round.
GRID_SEEDS = (1, 2, 11, 51, 100)
# The sweep shows that each jet attacks and lives; the grid's own jet is held to four good runs in five above.
SWEEP_SHARE = 0.5


def attack_grid(seed, *switches):
    with tempfile.TemporaryDirectory() as data:
        return subprocess.run([os.environ["VELKOR"], "--headless", "--seed", str(seed), "--data", data,
                               "--scene", "attack-grid", *switches], capture_output=True, text=True, timeout=300)


class AttackGrid(unittest.TestCase):
    def assert_grid_passed(self, result, jet, least_share):
        self.assertEqual(result.returncode, 0, result.stdout[-3000:])
        self.assertIn(f"[TestScene] {jet} flies in every cell", result.stdout)
        self.assertIn("[TestScene] Test 1 aircraft crash on ground : ok", result.stdout)
        cells = re.findall(r"^\[TestScene\] Test #(\d+) state:\w+ attack:(\d+)/(\d+) (.+)$", result.stdout,
                           re.MULTILINE)
        self.assertEqual([int(n) for n, *_ in cells], list(range(1, 11)), result.stdout[-3000:])
        for n, successes, runs, outcome in cells:
            self.assertNotIn(outcome, ("Fail", "Draw"), f"Test #{n}")
            self.assertGreaterEqual(int(runs), 3, f"Test #{n}: a jet that never attacks proves nothing")
            self.assertGreaterEqual(int(successes), least_share * int(runs), f"Test #{n}: {successes}/{runs}")

    def test_no_jet_flies_into_the_ground_and_four_runs_in_five_reach_their_firing_point(self):
        with ThreadPoolExecutor(int(os.environ.get("VELKOR_JOBS", 4))) as pool:
            runs = [(seed, pool.submit(attack_grid, seed)) for seed in GRID_SEEDS]
        for seed, run in runs:
            with self.subTest(seed=seed):
                self.assert_grid_passed(run.result(), "su-25", 0.8)

    def test_every_jet_attacks_without_flying_into_the_ground(self):
        with ThreadPoolExecutor(int(os.environ.get("VELKOR_JOBS", 4))) as pool:
            runs = [(jet, pool.submit(attack_grid, 1, "--vehicle", jet)) for jet in JETS]
        for jet, run in runs:
            with self.subTest(jet=jet):
                self.assert_grid_passed(run.result(), jet, SWEEP_SHARE)

    def test_the_gunship_circles_every_target_without_flying_into_the_ground(self):
        result = attack_grid(1, "--vehicle", "ac-130")
        self.assertEqual(result.returncode, 0, result.stdout[-3000:])
        self.assertIn("[TestScene] ac-130 flies in every cell", result.stdout)
        self.assertIn("[TestScene] Test 1 aircraft crash on ground : ok", result.stdout)
        cells = re.findall(r"^\[TestScene\] Test #(\d+) state:(\w+) attack:\d+/\d+ (.+)$", result.stdout, re.MULTILINE)
        self.assertEqual([(int(n), state) for n, state, _ in cells], [(n, "OrbitEngage") for n in range(1, 11)],
                         result.stdout[-3000:])
        self.assertNotIn("Fail", [outcome for *_, outcome in cells])


if __name__ == "__main__":
    unittest.main()
