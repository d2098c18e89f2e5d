#!/usr/bin/env python3
"""Plays the real program without supervision. `./check soak` sets VELKOR_SOAK and so makes each part much longer."""

import json
import math
import os
import random
import re
import subprocess
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

LONG = "VELKOR_SOAK" in os.environ
# A long match lasts long enough for a timed mode, which gives its result after five minutes.
SEEDS, MATCH_SECONDS, MONKEY_SECONDS = (int(os.environ["VELKOR_SOAK"]), 600, 600) if LONG else (1, 20, 40)
NOT_PLAYABLE = {"CustomMission"}
# No AI pursues their goals, or they have none: on autopilot they need only run cleanly.
ENDLESS_ON_AUTOPILOT = {"Freeroam", "FPV_Drone", "FPV_Infantry"}
LOWEST_LAND = -30  # metres, river beds included

KEYS = "W A S D Q E Z X C V B F G H N R T Space Tab Enter Escape LeftShift UpArrow DownArrow LeftArrow RightArrow F1 F2".split()


def listed(kind):
    return subprocess.run([os.environ["VELKOR"], "--list", kind], capture_output=True, text=True).stdout.split()


def play(*switches, events=None):
    """The report of a headless run. Raises unless it was clean."""
    with tempfile.TemporaryDirectory() as folder:
        report, script = Path(folder) / "report.json", Path(folder) / "events.input"
        command = [os.environ["VELKOR"], "--headless", "--report", report, *map(str, switches)]
        if events:
            script.write_text("\n".join(events))
            command += ["--input", script]
        run = subprocess.run(command, capture_output=True, text=True, timeout=900)
        assert run.returncode == 0, f"{switches} ended with {run.returncode}:\n{run.stdout[-2000:]}{run.stderr}"
        return json.loads(report.read_text())


def in_parallel(function, cases):
    with ThreadPoolExecutor(int(os.environ.get("VELKOR_JOBS", 4))) as pool:
        return list(zip(cases, [pool.submit(function, *case) for case in cases]))


def random_events(seed, seconds):
    dice = random.Random(seed)
    for tenth in range(seconds * 10):
        time, x, y = tenth / 10, dice.randrange(1280), dice.randrange(720)
        yield from dice.choice([
            [f"{time} key {(key := dice.choice(KEYS))} down", f"{time + dice.expovariate(2):.2f} key {key} up"],
            [f"{time} mouse {x} {y}", f"{time} mouse {dice.choice(['left', 'left', 'right'])} tap"],
            [f"{time} mouse by {dice.randint(-80, 80)} {dice.randint(-80, 80)}"],
            [f"{time} touch 0 down {x} {y}", f"{time + 0.05:.2f} touch 0 up"],
            [f"{time} pad {dice.choice(['leftx', 'lefty', 'rightx', 'righty'])} {dice.choice([-1, 0, 0, 1])}"],
            [f"{time} scroll {dice.choice([-1, 1])}"],
        ])


class Soak(unittest.TestCase):
    modes = [mode for mode in listed("modes") if mode not in NOT_PLAYABLE]

    def assert_sane(self, report):
        for unit in report["units"]:
            self.assertTrue(all(math.isfinite(figure) for figure in (unit["hp"], *unit["position"])), unit)
            self.assertFalse(unit["alive"] and unit["position"][1] < LOWEST_LAND, unit)

    def test_every_mode_runs_cleanly_on_autopilot(self):
        # A map or vehicle that does not suit the mode is passed over, as the menus would.
        maps, vehicles = listed("maps"), listed("vehicles")

        def fly(mode, seed):
            return play("--mode", mode, "--autopilot", "--seed", seed, "--seconds", MATCH_SECONDS,
                        "--map", maps[seed % len(maps)], "--vehicle", vehicles[(seed * 7) % len(vehicles)])

        for case, result in in_parallel(fly, [(mode, seed) for mode in self.modes for seed in range(SEEDS)]):
            with self.subTest(case):
                report = result.result()
                self.assertTrue(report["units"], "it did not start")
                self.assert_sane(report)
                if LONG and case[0] not in ENDLESS_ON_AUTOPILOT:
                    self.assertIn(report["outcome"], ("won", "lost"), f"it did not end in {MATCH_SECONDS} s")

    def test_one_seed_gives_one_match(self):
        for mode in ("TankBattle", "Air2AirBattle"):
            first, second = (play("--mode", mode, "--autopilot", "--seed", 7, "--seconds", 25) for _ in range(2))
            self.assertEqual(first["units"], second["units"], mode)

    def test_random_input_breaks_nothing(self):
        def poke(seed, *start):
            return play(*start, "--seed", seed, "--seconds", MONKEY_SECONDS, events=list(random_events(seed, MONKEY_SECONDS)))

        starts = [(), ("--touch",)] + [("--mode", mode) for mode in (self.modes if LONG else ["Classic_Air2Ground"])]
        for case, result in in_parallel(poke, [(seed, *start) for seed, start in enumerate(starts)]):
            with self.subTest(case):
                self.assert_sane(result.result())

    @unittest.skipUnless(LONG, "takes a minute")
    def test_thirty_matches_leave_no_more_behind_than_three(self):
        # A match is torn down when the next one starts, so a thirty-first begins before the window is closed.
        # Escape dismisses the present that a new level brings, which would cover Play.
        steps = ["wait Play", "click Play", "wait Replay", "wait Back", "click Back", "key Escape tap"] * 30
        steps += ["wait Play", "click Play", "window close"]
        events = [f"{2 * index} {step}" for index, step in enumerate(steps)]
        with tempfile.TemporaryDirectory() as folder:
            script = Path(folder) / "events.input"
            script.write_text("\n".join(events))
            # A data folder of its own, so that the first match is the first level.
            command = [os.environ["VELKOR"], "--headless", "--data", folder, "--autopilot", "--map", "Seoul",
                       "--seconds", str(600 * 31), "--input", script]
            run = subprocess.run(command, capture_output=True, text=True, timeout=900)
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])
        resident = {int(match): float(megabytes)
                    for match, megabytes in re.findall(r"Match (\d+) over: ([\d.]+) MB resident", run.stdout)}
        self.assertEqual(sorted(resident), list(range(1, 31)), "a match was not torn down, or not logged")
        self.assertLessEqual(resident[30], 1.05 * resident[3], f"{resident[30]} MB after thirty, {resident[3]} after 3")


if __name__ == "__main__":
    unittest.main()
