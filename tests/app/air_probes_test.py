#!/usr/bin/env python3
"""Runs the missile whiz probe and the jet crash probe headless, and holds the game to them."""

import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

WHIZ_CHECKS = [
    "C10 burnout stops motor loop + flame",
    "C1 own launch in cockpit view: no whiz",
    "C2 camera cycling after own launch: no whiz",
    "C3 missile cam enter/exit: no whiz",
    "S1 salvo of 3 passes: at most 2 whiz",
    "C4 40m pass: one whiz",
    "C4 peak on the pass (clip 0.40s at closest)",
    "C4 pans to the passing side (right)",
    "C4 volume ~0.96 at 40m",
    "C5 150m pass: one whiz",
    "C5 volume ~0.54 at 150m, pans left",
    "C6 260m pass: no whiz",
    "C8b slow 150m/s pass arriving from 450m: one whiz",
    "C8a slow pass by a round never 300m away: no whiz",
    "C7 exploded before the pass: whiz started then cut",
    "G1 ghost missile 40m pass: one whiz",
    "G2 ghost burnout by mirror age stops loop + flame",
    "RP1 replay of own launches (C1-C3 window): no whiz",
    "RP2 replay pass: one whiz",
    "RP2 replay peak on the pass",
    "RP3 rewind + rewatch: whiz again",
    "RP4 0.25x slow-mo: peak on the pass",
    "RP5 rewind from after explosion: motor loop plays again",
    "RP6 replay of the hit: whiz cut (or none)",
]

TRACE_HEADER = ("t,name,x,y,z,speed,vSpeed,pitch,aglAI,aglReal,terrAIy,terrRealy,lowState,steerMode,fighterState,"
                "combatMode,terrainHit,terrainTTI,skipPullUp,climbTmr,ctrlTgtRealAGL,targetName,targetDist")


def probe(scene, *switches, keep=()):
    """The run, the names of the files that it left in the data folder's probes, and the text of those in `keep`."""
    with tempfile.TemporaryDirectory() as data:
        result = subprocess.run([os.environ["VELKOR"], "--headless", "--data", data, "--scene", scene, *switches],
                                capture_output=True, text=True, timeout=600)
        folder = Path(data) / "probes"
        files = sorted(path.name for path in folder.glob("*"))
        texts = {name: (folder / name).read_text() for name in keep if (folder / name).exists()}
    return result, files, texts


def verdicts(log):
    return re.findall(r"^\[WHIZT\] CHECK (.+): (PASS|FAIL) \(", log, re.MULTILINE)


class WhizProbe(unittest.TestCase):
    def test_every_check_passes_live_in_the_replay_and_on_a_ghost(self):
        result, files, _ = probe("probe-whiz")
        self.assertEqual(result.returncode, 0, result.stdout[-5000:])
        self.assertEqual(verdicts(result.stdout), [(name, "PASS") for name in WHIZ_CHECKS], result.stdout[-5000:])
        self.assertIn("[WHIZT] replay phase done, total fails=0", result.stdout)
        self.assertEqual(files, ["whiz_pass_live.png", "whiz_pass_replay.png"])

    def test_without_a_missile_to_fire_it_fails_and_finishes(self):
        # The helicopter carries no missile into an air battle.
        result, _, _ = probe("probe-whiz", "--vehicle", "ah-1")
        self.assertEqual(result.returncode, 1, result.stdout[-3000:])
        # The checks before the first launch pass; none after it is made.
        self.assertEqual([found for found in verdicts(result.stdout) if found[1] != "PASS"],
                         [("live phase aborted", "FAIL"), ("replay phase skipped", "FAIL")], result.stdout[-3000:])
        attempts = re.findall(r"^\[WHIZT\] fire attempt (\d+) failed: ", result.stdout, re.MULTILINE)
        self.assertEqual(sorted(set(map(int, attempts))), list(range(16)))


class JetCrashProbe(unittest.TestCase):
    def test_spawned_jets_are_traced_and_none_flies_into_the_ground(self):
        result, files, texts = probe("probe-jet-crash", keep=["jetcrash.log"])
        self.assertEqual(result.returncode, 0, result.stdout[-3000:])
        self.assertEqual(len(re.findall(r"^\[JCP\] CHECK PASS ", result.stdout, re.MULTILINE)), 5, result.stdout[-3000:])
        self.assertEqual(files, ["jetcrash.log"])
        lines = texts["jetcrash.log"].splitlines()
        self.assertEqual(lines[0], TRACE_HEADER)

        # Three jets, 250 m apart, each at (400 + 250 i, 600, 1200) from the same base point.
        number = r"(-?\d+\.\d\d)"
        vector = rf"\({number}, {number}, {number}\)"
        spawns = [re.fullmatch(rf"# SPAWNED (\S+) at {vector} aim={vector}", line) for line in lines
                  if line.startswith("# SPAWN")]
        self.assertEqual(len(spawns), 3, lines[:5])
        for i, spawn in enumerate(spawns):
            self.assertIsNotNone(spawn)
            at, aim = [float(v) for v in spawn.groups()[1:4]], [float(v) for v in spawn.groups()[4:7]]
            self.assertEqual(aim, [float(v) for v in spawns[0].groups()[4:7]])
            for offset, expected in zip([a - b for a, b in zip(at, aim)], [400 + 250 * i, 600, 1200]):
                self.assertAlmostEqual(offset, expected, delta=0.02)

        rows = [line.split(",") for line in lines[1:] if not line.startswith("#")]
        self.assertTrue(rows)
        self.assertTrue(all(len(row) == 23 for row in rows))
        jet = spawns[0].group(1)
        self.assertGreater(sum(row[1] == jet for row in rows), 100)


if __name__ == "__main__":
    unittest.main()
