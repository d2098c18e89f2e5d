#!/usr/bin/env python3
"""Runs the real program: its switches, exit statuses and report."""

import json
import os
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path


def run(*switches):
    return subprocess.run([os.environ["VELKOR"], "--headless", *switches], capture_output=True, text=True, timeout=300)


def loader_of(program):
    """The loader that a 64-bit ELF program names for itself, if it names one."""
    with open(program, "rb") as file:
        header = file.read(64)
        table, = struct.unpack_from("<Q", header, 0x20)
        entry_size, entries = struct.unpack_from("<HH", header, 0x36)
        for entry in range(entries):
            file.seek(table + entry * entry_size)
            kind, _, offset, _, _, size = struct.unpack("<IIQQQQ", file.read(40))
            if kind == 3:  # the loader's path
                file.seek(offset)
                return file.read(size).rstrip(b"\0").decode()
    return None


class Program(unittest.TestCase):
    def test_a_bad_switch_gives_one_line_and_status_2(self):
        for switches in (["--fly"], ["--seconds", "-1"], ["--size", "12"], ["--time", "25:00"], ["--screenshot", "a.png"],
                         ["--scene", "nowhere"], ["--replay", "nowhere"], ["--input", "/no/such/file"], ["--list", "things"],
                         ["--seed", "x"], ["--seed", "-1"], ["--seed", "18446744073709551616"],
                         ["--report", "/no/such/folder/report.json"], ["--sound", "/no/such/folder/out.wav"],
                         ["--screenshot", "1:/no/such/folder/shot.png"]):
            with self.subTest(switches):
                result = run(*switches)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(len(result.stderr.splitlines()), 1)
                self.assertIn(switches[0], result.stderr)

    def test_a_weather_that_is_not_there_is_refused_with_the_names_there_are(self):
        result = run("--weather", "Cloudy1", "--mode", "TankBattle")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(len(result.stderr.splitlines()), 1)
        self.assertIn('"Cloudy 1"', result.stderr)

    def test_a_timed_run_writes_its_report_and_log(self):
        with tempfile.TemporaryDirectory() as folder:
            data = Path(folder)
            result = run("--seconds", "0.5", "--data", data, "--report", data / "report.json")
            self.assertEqual(result.returncode, 0, result.stdout)
            report = json.loads((data / "report.json").read_text())
            self.assertAlmostEqual(report["seconds"], 0.5, places=3)
            self.assertEqual(report["errors"], 0)
            self.assertGreater(report["peakRssMb"], 0)
            self.assertTrue((data / "velkor.log").exists())

    def test_it_starts_by_clearing_what_a_kill_while_saving_left_behind(self):
        with tempfile.TemporaryDirectory() as folder:
            data = Path(folder)
            replays = data / "Replays"
            replays.mkdir()
            dead = subprocess.Popen(["true"])
            dead.wait()
            left = [data / f"slot1.json.{dead.pid}.tmp", data / f"slot1.json.{dead.pid}.tmp.{dead.pid}.tmp",
                    replays / f"cut.json.{dead.pid}.tmp", replays / "cut.json", replays / "cut.info.json"]
            kept = [data / "notes.tmp", data / f"slot1.json.{os.getpid()}.tmp", replays / "whole.replay",
                    replays / "whole.json", replays / "whole.info.json"]
            for file in left + kept:
                file.write_text("{}")
            result = run("--seconds", "0.1", "--data", data)
            self.assertEqual(result.returncode, 0, result.stdout)
            self.assertEqual([file.name for file in left if file.exists()], [])
            self.assertEqual([file.name for file in kept if not file.exists()], [])

    def test_started_through_the_system_loader_it_keeps_its_switches(self):
        loader = loader_of(os.environ["VELKOR"])
        if not loader:
            self.skipTest("the program names no loader")
        result = subprocess.run([loader, os.environ["VELKOR"], "--headless", "--list", "modes"], capture_output=True,
                                text=True, timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("TankBattle", result.stdout.split())


if __name__ == "__main__":
    unittest.main()
