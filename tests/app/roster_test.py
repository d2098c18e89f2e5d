#!/usr/bin/env python3
"""Every vehicle and turret that the player can own is played, headless, in a mode of its kind."""

import json
import os
import re
import subprocess
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

CONTENT = Path(__file__).resolve().parents[2] / "content"
# A mode for each kind of vehicle; the gunship has one of its own.
MODES = {"Air": "Classic_Air2Ground", "Heli": "Classic_Air2Ground", "Ground": "Classic_Ground2Air_Easy",
         "Navy": "Classic_Navy2Air_Easy"}
OWN_MODES = {"ac-130": "AC130_Operation"}


def vehicles():
    """(id, kind, the name it goes by) for each item that is a vehicle; turrets are fitted, not driven."""
    found = []
    for item in sorted(CONTENT.glob("units/*/*/*-item.asset.json")):
        folder = item.parent
        kind = json.loads(item.read_text())["unitType"]
        if kind in MODES:
            name = re.search(r'"unitName": *"([^"]+)"', (folder / f"{folder.name}.template.json").read_text())[1]
            found.append((folder.name, kind, name))
    return found


def turrets():
    return sorted(item.parent.name for item in CONTENT.glob("units/*/*/*-item.asset.json")
                  if json.loads(item.read_text())["unitType"] == "MultiPlatformWeapon")


def play(vehicle, mode):
    with tempfile.TemporaryDirectory() as data:
        report = Path(data) / "report.json"
        result = subprocess.run([os.environ["VELKOR"], "--headless", "--data", data, "--mode", mode, "--vehicle", vehicle,
                                 "--autopilot", "--seconds", "30", "--seed", "3", "--report", report],
                                capture_output=True, text=True, timeout=300)
        return result, json.loads(report.read_text()) if report.exists() else None


class Roster(unittest.TestCase):
    def test_every_vehicle_is_played_in_a_mode_of_its_kind(self):
        roster = vehicles()
        self.assertEqual({kind for _, kind, _ in roster}, set(MODES))
        with ThreadPoolExecutor(int(os.environ.get("VELKOR_JOBS", 4))) as pool:
            runs = [(vehicle, kind, name, pool.submit(play, vehicle, OWN_MODES.get(vehicle, MODES[kind])))
                    for vehicle, kind, name in roster]
        for vehicle, kind, name, run in runs:
            with self.subTest(vehicle):
                result, report = run.result()
                self.assertEqual(result.returncode, 0, result.stdout[-3000:])
                self.assertEqual(report["errors"], 0, result.stdout[-3000:])
                player, = (unit for unit in report["units"] if unit["player"])
                self.assertEqual((player["name"], player["type"]), (name, kind))

    def test_every_turret_is_fitted_to_the_players_ship(self):
        fitted = turrets()
        self.assertTrue(fitted)
        with ThreadPoolExecutor(int(os.environ.get("VELKOR_JOBS", 4))) as pool:
            runs = [(turret, pool.submit(play, turret, MODES["Navy"])) for turret in fitted]
        for turret, run in runs:
            with self.subTest(turret):
                result, report = run.result()
                self.assertEqual(result.returncode, 0, result.stdout[-3000:])
                self.assertEqual(report["errors"], 0, result.stdout[-3000:])
                player, = (unit for unit in report["units"] if unit["player"])
                self.assertEqual((player["type"], player["stores"]), ("Navy", [turret]))


if __name__ == "__main__":
    unittest.main()
