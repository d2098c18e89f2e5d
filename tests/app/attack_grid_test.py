#!/usr/bin/env python3
"""Plays the attack grid headless: ten AI attack jets at ground targets for five minutes of game time."""

import os
import re
import subprocess
import tempfile
import unittest


def attack_grid(seed):
    with tempfile.TemporaryDirectory() as data:
        return subprocess.run([os.environ["VELKOR"], "--headless", "--seed", str(seed), "--data", data,
                               "--scene", "attack-grid"], capture_output=True, text=True, timeout=300)


class AttackGrid(unittest.TestCase):
    def test_no_jet_flies_into_the_ground_and_four_runs_in_five_reach_their_firing_point(self):
        for seed in (1, 2):
            with self.subTest(seed=seed):
                result = attack_grid(seed)
                self.assertEqual(result.returncode, 0, result.stdout[-3000:])
                self.assertIn("[TestScene] Test 1 aircraft crash on ground : ok", result.stdout)
                cells = re.findall(r"^\[TestScene\] Test #(\d+) state:\w+ attack:(\d+)/(\d+) (.+)$", result.stdout,
                                   re.MULTILINE)
                self.assertEqual([int(n) for n, *_ in cells], list(range(1, 11)), result.stdout[-3000:])
                for n, successes, runs, outcome in cells:
                    self.assertNotIn(outcome, ("Fail", "Draw"), f"Test #{n}")
                    self.assertGreaterEqual(int(runs), 3, f"Test #{n}: a jet that never attacks proves nothing")
                    self.assertGreaterEqual(int(successes), 0.8 * int(runs), f"Test #{n}: {successes}/{runs}")


if __name__ == "__main__":
    unittest.main()
