#!/usr/bin/env python3
"""Plays matches as a player would: in the vehicle that the mode gives, and by hand, to a result."""

import json
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

INPUTS = Path(__file__).resolve().parent / "matches"


def play(*switches):
    with tempfile.TemporaryDirectory() as folder:
        report = Path(folder) / "report.json"
        run = subprocess.run([os.environ["VELKOR"], "--headless", "--data", folder, "--report", report, *map(str, switches)],
                             capture_output=True, text=True, timeout=300)
        assert run.returncode == 0, f"{switches} ended with {run.returncode}:\n{run.stdout[-2000:]}{run.stderr}"
        return json.loads(report.read_text())


def player(report):
    return next(unit for unit in report["units"] if unit["player"])


class Matches(unittest.TestCase):
    def test_a_vehicle_asked_for_is_kept_only_where_it_is_of_the_modes_kind(self):
        cases = [
            ("TankBattle", "f-16", "T-72"),            # a jet is no tank: the mode lends its own
            ("TankBattle", "ciws-twin", "T-72"),
            ("TankBattle", "m163-vads", "M163 VADS"),  # one of the kind is taken as asked, even if not the mode's own
            ("TankBattle", "m1-abrams", "M1 Abrams"),
            ("Air2AirBattle", "su-27", "Su-27"),
        ]
        for mode, asked, given in cases:
            with self.subTest(mode=mode, asked=asked):
                self.assertEqual(player(play("--mode", mode, "--vehicle", asked, "--seconds", 1))["name"], given)

    def test_the_tank_battle_the_flagship_duel_and_the_flying_tank_are_won_by_hand_and_not_by_sitting_still(self):
        cases = [
            ("TankBattle", 15, "Island1", "tank-battle.input", 60),
            ("Classic_Air2Navy_1vs1", 1, "Island1", "flagship.input", 60),
            ("T72AprilsFool", 1, "Seoul", "flying-tank.input", 150),
        ]
        for mode, seed, place, hand, seconds in cases:
            with self.subTest(mode):
                match = ("--mode", mode, "--seed", seed, "--map", place, "--seconds", seconds)
                won = play(*match, "--input", INPUTS / hand)
                self.assertEqual(won["outcome"], "won")
                self.assertTrue(player(won)["alive"])
                self.assertFalse(any(unit["alive"] for unit in won["units"] if unit["team"] != player(won)["team"]))

                with tempfile.NamedTemporaryFile("w", suffix=".input") as nothing:
                    nothing.write(f"{seconds - 1} key W down\n")
                    nothing.flush()
                    self.assertNotEqual(play(*match, "--input", nothing.name)["outcome"], "won")

    def test_the_flying_tank_is_not_won_by_a_salvo_from_where_it_starts(self):
        # The event's prize is fought for with the gun, close in (tests/game/mission/flying_tank_test.cpp): what is
        # under the wings, fired from the start for half a minute, leaves the column standing.
        salvo = play("--mode", "T72AprilsFool", "--seed", 2, "--map", "Seoul", "--seconds", 40,
                     "--input", INPUTS / "flying-tank-salvo.input")
        self.assertNotEqual(salvo["outcome"], "won")
        self.assertTrue(player(salvo)["alive"])
        self.assertTrue(all(unit["alive"] for unit in salvo["units"] if unit["team"] != player(salvo)["team"]))

    def test_a_boss_or_a_missile_defence_takes_minutes_and_is_still_won(self):
        # By hand: the flagship outlasts the volley of the first pass, and is sunk on the way back in.
        flagship = ("--mode", "Classic_Air2Navy_1vs1", "--seed", 1, "--map", "Island1", "--input", INPUTS / "flagship.input")
        first_pass = play(*flagship, "--seconds", 20)
        self.assertTrue(next(unit for unit in first_pass["units"] if not unit["player"])["alive"])
        self.assertEqual(play(*flagship, "--seconds", 60)["outcome"], "won")

        # By the game's own gunner: the ace at sea takes well over a minute to shoot down, and the missiles of a shield's
        # first wave are long enough in the air for it to be won.
        for mode, seeds, least in [("Classic_Navy2Air_1vs1", (1, 2, 3), 90), ("MissileWaveDefense", (1, 2, 3), 75)]:
            for seed in seeds:
                with self.subTest(mode=mode, seed=seed):
                    match = play("--mode", mode, "--seed", seed, "--autopilot", "--seconds", 400)
                    self.assertEqual(match["outcome"], "won")
                    self.assertGreater(match["seconds"], least)

    def test_a_new_pilot_on_the_realistic_model_is_kept_out_of_the_ground(self):
        # Left alone past the targets, toward the hills; and holding the stick forward for half a minute.
        with tempfile.NamedTemporaryFile("w", suffix=".input") as dive:
            dive.write("2 key UpArrow down\n30 key UpArrow up\n")
            dive.flush()
            for hand in ([], ["--input", dive.name]):
                with self.subTest(hand=hand):
                    match = play("--mode", "Classic_Air2Ground", "--seed", 1, "--seconds", 60, *hand)
                    self.assertTrue(player(match)["alive"], match["deaths"])


if __name__ == "__main__":
    unittest.main()
