#!/usr/bin/env python3
"""Runs the infrared missile statistics probe headless, and holds the heat-seekers and the flares to it."""

import os
import re
import subprocess
import tempfile
import unittest


class Infrared(unittest.TestCase):
    def test_heat_seekers_are_fired_under_each_defence_and_summed_up(self):
        with tempfile.TemporaryDirectory() as data:
            result = subprocess.run([os.environ["VELKOR"], "--headless", "--data", data, "--scene", "probe-infrared"],
                                    capture_output=True, text=True, timeout=600)
        out = result.stdout
        self.assertEqual(result.returncode, 0, out[-5000:])
        self.assertRegex(out, r"\[IRSTAT\] init enemy=\S+ combatMode=\w+ holders=2 hud=AIM-9 range=1800 shotsPerCondition=12")
        shots = re.findall(r"^\[IRSTAT\] shot=(\d+) cond=(\S+) (HIT|MISS_DECOY|MISS_KINEMATIC) ", out, re.MULTILINE)
        self.assertEqual([int(shot) for shot, _, _ in shots], list(range(48)), out[-5000:])
        names = ["AI+CM", "AI_ONLY", "CM_ONLY", "NONE"]
        self.assertEqual([condition for _, condition, _ in shots], names * 12)
        summaries = re.findall(r"^\[IRSTAT\] SUMMARY (\S+): fired=(\d+) hit=(\d+) miss=(\d+) .* noLaunch=(\d+)$", out,
                               re.MULTILINE)
        self.assertEqual([name for name, *_ in summaries], names)
        for name, fired, hit, miss, no_launch in summaries:
            with self.subTest(name):
                self.assertEqual((int(fired), int(hit) + int(miss), int(no_launch)), (12, 12, 0))
        self.assertEqual(re.findall(r"^\[IRSTAT\] CHECK .* (PASS|FAIL) \(", out, re.MULTILINE), ["PASS"] * 7)


if __name__ == "__main__":
    unittest.main()
