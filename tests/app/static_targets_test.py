#!/usr/bin/env python3
"""Plays the static-target stage headless: the match is won once the last of its targets is down, and not before."""

import os
import re
import subprocess
import tempfile
import unittest


class StaticTargets(unittest.TestCase):
    def test_the_stage_is_won_only_when_its_last_target_is_destroyed(self):
        with tempfile.TemporaryDirectory() as data:
            result = subprocess.run([os.environ["VELKOR"], "--headless", "--data", data, "--scene",
                                     "probe-static-targets", "--seconds", "90"],
                                    capture_output=True, text=True, timeout=300)
        self.assertEqual(result.returncode, 0, result.stdout[-3000:])
        events = re.findall(r"^\[STR\] (targets left: \d|decided: \w+)", result.stdout, re.MULTILINE)
        self.assertEqual(events, [f"targets left: {n}" for n in (4, 3, 2, 1, 0)] + ["decided: won"],
                         result.stdout[-3000:])


if __name__ == "__main__":
    unittest.main()
