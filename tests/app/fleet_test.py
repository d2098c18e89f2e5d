#!/usr/bin/env python3
"""Runs the fleet stress scenes headless: two hundred cars must drive, arrive and be sent on, with no error."""

import os
import re
import subprocess
import tempfile
import unittest


def stress(scene):
    with tempfile.TemporaryDirectory() as data:
        return subprocess.run([os.environ["VELKOR"], "--headless", "--data", data, "--scene", scene],
                              capture_output=True, text=True, timeout=300)


class FleetStress(unittest.TestCase):
    def check_result(self, result, prefab="procedural"):
        self.assertEqual(result.returncode, 0, result.stdout[-3000:])
        self.assertIn(f"[VST] === RESULT ===\n[VST] count=200\n[VST] prefab={prefab}\n", result.stdout)
        self.assertRegex(result.stdout, r"\[VST\] samples = 3600\n\[VST\] errors = 0\n")
        fleet = re.search(r"^\[VST\] fleet: (\d+) of 200 moving, (\d+) arrivals sent on", result.stdout, re.MULTILINE)
        self.assertTrue(fleet, result.stdout[-3000:])
        self.assertGreater(int(fleet[2]), 100, fleet[0])

    def test_two_hundred_cars_that_drive_themselves_reach_their_targets_and_are_sent_on(self):
        result = stress("fleet-stress")
        self.check_result(result)
        self.assertIn("[VST] player car = PLAYER_Veh_0000. WASD / arrows to drive.", result.stdout)

    def test_cars_made_of_a_traffic_template_drive_as_fleet_cars(self):
        result = stress("fleet-stress-traffic")
        self.check_result(result, prefab="traffic-car")
        self.assertNotIn("has no TrafficVehicle", result.stdout)

    def test_two_hundred_cars_driven_on_worker_threads_reach_their_targets_and_are_sent_on(self):
        result = stress("fleet-stress-batched")
        self.check_result(result)
        spread = re.search(r"^\[VST\] batched: 200 vehicles, 800 wheels; wheel forces in (\d+) jobs on (\d+) threads$",
                           result.stdout, re.MULTILINE)
        self.assertTrue(spread, result.stdout[-3000:])
        self.assertGreater(int(spread[1]), 1)
        # How many threads take the jobs in one step depends on how busy the machine is; over the whole run some of
        # them must have been workers.
        workers = re.search(r"; wheel forces ran on (\d+) worker threads$", result.stdout, re.MULTILINE)
        self.assertTrue(workers, result.stdout[-3000:])
        self.assertGreater(int(workers[1]), 0)
        self.assertNotIn("player car", result.stdout)


if __name__ == "__main__":
    unittest.main()
