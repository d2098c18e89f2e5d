#!/usr/bin/env python3
"""Runs the self-test probes that give a verdict, headless, and holds the game to them."""

import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

CONTENT = Path(__file__).resolve().parents[2] / "content"


def probe(scene, *switches):
    with tempfile.TemporaryDirectory() as data:
        result = subprocess.run([os.environ["VELKOR"], "--headless", "--data", data, "--scene", scene, *switches],
                                capture_output=True, text=True, timeout=300)
        files = sorted(path.name for path in (Path(data) / "probes").glob("*"))
    return result, files


class Probes(unittest.TestCase):
    def test_every_helicopter_passes_the_control_probe(self):
        helicopters = sorted(path.name for path in (CONTENT / "units/heli").iterdir() if path.is_dir())
        self.assertTrue(helicopters)
        for helicopter in helicopters:
            with self.subTest(helicopter):
                result, _ = probe("probe-helicopter", "--vehicle", helicopter)
                self.assertEqual(result.returncode, 0, result.stdout[-3000:])
                self.assertIn("[HCT] HELICOPTER CONTROL TEST: ALL PASS", result.stdout)
                summaries = re.findall(r"^\[HCT\] [A-Za-z ]+: PASS \(", result.stdout, re.MULTILINE)
                self.assertEqual(len(summaries), 8, result.stdout[-3000:])

    def test_the_armour_probe_passes_every_check_and_keeps_its_pictures_in_the_data_folder(self):
        result, files = probe("probe-armour")
        self.assertEqual(result.returncode, 0, result.stdout[-5000:])
        checks = re.findall(r"^\[GST\] probe CHECK (\w+) ", result.stdout, re.MULTILINE)
        self.assertEqual(checks, ["PASS"] * 9, result.stdout[-5000:])
        self.assertIn("tank_scorch.png", files)
        self.assertEqual(len(files), 8)

    def test_the_conquest_probe_passes_every_check_and_keeps_its_pictures_in_the_data_folder(self):
        result, files = probe("probe-conquest")
        self.assertEqual(result.returncode, 0, result.stdout[-5000:])
        checks = re.findall(r"^\[GST\] conquest CHECK (\w+) (C\d+) ", result.stdout, re.MULTILINE)
        self.assertEqual(sorted(name for _, name in checks), sorted(f"C{n}" for n in range(1, 13)), result.stdout[-5000:])
        self.assertEqual({verdict for verdict, _ in checks}, {"PASS"}, result.stdout[-5000:])
        self.assertIn("conquest_sight.png", files)
        self.assertIn("conquest_end.png", files)

    def test_seeker_heads_and_cones_show_in_flight_live_and_in_the_replay(self):
        result, files = probe("probe-seeker")
        self.assertEqual(result.returncode, 0, result.stdout[-5000:])
        self.assertIn("[SEEKERT] replay phase done, total fails=0", result.stdout)
        verdicts = re.findall(r"^\[SEEKERT\] CHECK (.+): (PASS|FAIL) \(", result.stdout, re.MULTILINE)
        replayed = [name for name, _ in verdicts if " R2 replay: " in name]
        self.assertTrue(replayed, result.stdout[-5000:])
        self.assertEqual({verdict for _, verdict in verdicts}, {"PASS"}, result.stdout[-5000:])
        self.assertEqual(len(files), 2 * len(replayed))

    def test_a_ripple_of_bombs_leaves_the_carrier_and_bursts_on_the_ground(self):
        result, _ = probe("probe-bomb-ripple")
        self.assertEqual(result.returncode, 0, result.stdout[-3000:])
        checks = re.findall(r"^\[BRP\] CHECK (\w+) ", result.stdout, re.MULTILINE)
        self.assertEqual(checks, ["PASS"] * 7, result.stdout[-3000:])

    def test_the_dogfight_stall_probe_traces_every_spawned_jet_in_the_data_folder(self):
        result, files = probe("probe-dogfight-stall")
        self.assertEqual(result.returncode, 0, result.stdout[-3000:])
        self.assertEqual(len(re.findall(r"^\[DFS\] CHECK PASS ", result.stdout, re.MULTILINE)), 4, result.stdout[-3000:])
        self.assertIn("dogfightstall.log", files)

    def test_every_guided_bomb_lands_on_the_aim_point_from_every_release_point(self):
        result, _ = probe("probe-guided-bombs")
        self.assertIn("[GBT] === DONE: 27/27 PASS ===", result.stdout, result.stdout[-5000:])
        self.assertEqual(result.returncode, 0)
        self.assertEqual(len(re.findall(r"^\[GBT\]   IMPACT .* \[PASS\]", result.stdout, re.MULTILINE)), 27)

    def test_the_missile_push_probe_logs_the_detonation_and_the_last_110_steps(self):
        result, _ = probe("probe-missile-push")
        self.assertEqual(result.returncode, 0, result.stdout[-3000:])
        self.assertRegex(result.stdout, r"\[GST\] probe CHECK PASS missile push: \[t-72 by .*\] vBefore=")
        kept = re.findall(r"^\[GST\] MISSILEPUSH (.*)$", result.stdout, re.MULTILINE)
        self.assertEqual(len(kept), 1 + 110, result.stdout[-3000:])
        detonation = next(i for i, line in enumerate(kept) if line.startswith("---- DETONATION detected at step "))
        self.assertEqual(len(kept) - detonation - 1, 39)  # the dump comes on the 40th step, the detection step counted

    def test_the_test_drive_scene_seats_the_player_without_the_menus(self):
        result, _ = probe("test-drive", "--seconds", "1")
        self.assertEqual(result.returncode, 0, result.stdout[-3000:])
        self.assertIn("[TestSceneSetup] Test scene ready with unit: Tank", result.stdout)


if __name__ == "__main__":
    unittest.main()
