#!/usr/bin/env python3
"""A new player's first evening, through the real program and its screens alone."""

import json
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

PRICE = 3000  # of the Su-25
MOST_MATCHES = 6


def play(data, script, *switches):
    """Starts the game on that data folder, plays an input file to its end and returns the report."""
    report = data / "report.json"
    result = subprocess.run(
        [os.environ["VELKOR"], "--headless", "--data", data, "--report", report, "--seconds", "1200",
         "--input", Path(__file__).parent / "career" / f"{script}.input", *switches],
        capture_output=True, text=True, timeout=600)
    assert result.returncode == 0, result.stdout + result.stderr
    return json.loads(report.read_text())


class Career(unittest.TestCase):
    def earn(self, data, device):
        for seed in range(MOST_MATCHES):
            report = play(data, "match", "--autopilot", "--seed", str(seed), *device)
            self.assertEqual(report["panel"], "Main")
            self.assertIn(report["outcome"], ("won", "lost"))
            if report["gold"] >= PRICE:
                return report["gold"]
        self.fail(f"{MOST_MATCHES} matches did not pay for a vehicle")

    def assert_flies_the_refitted_jet(self, report, gold):
        self.assertEqual((report["panel"], report["gold"]), ("Stage", gold))
        jet, = (unit for unit in report["units"] if unit["player"])
        self.assertEqual((jet["name"], jet["alive"]), ("Su-25", True))
        self.assertEqual(jet["stores"][2:4], ["fab-500", "s-8"])

    def test_what_is_earned_bought_and_fitted_is_flown_and_survives_a_restart(self):
        for device in ([], ["--touch"]):
            with self.subTest(device), tempfile.TemporaryDirectory() as folder:
                data = Path(folder)
                left = self.earn(data, device) - PRICE
                self.assert_flies_the_refitted_jet(play(data, "purchase", *device), left)
                self.assert_flies_the_refitted_jet(play(data, "flight", *device), left)


if __name__ == "__main__":
    unittest.main()
