#!/usr/bin/env python3
"""What a long session costs in memory. `./check soak` sets VELKOR_SOAK, without which it is skipped: it then exits with
77, which the tests' CMakeLists.txt tells ctest is a skip."""

import json
import os
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

LONG = "VELKOR_SOAK" in os.environ


def play_matches(matches, data):
    """The peak resident memory of one process that plays `matches` matches through the menus, on autopilot."""
    # Escape dismisses the present that a new level brings, which would cover Play.
    steps = ["wait Play", "click Play", "wait Replay", "wait Back", "click Back", "key Escape tap"] * matches
    steps.append("window close")
    limit = 600 * matches
    with tempfile.TemporaryDirectory() as folder:
        report, script = Path(folder) / "report.json", Path(folder) / "events.input"
        script.write_text("\n".join(f"{2 * index} {step}" for index, step in enumerate(steps)))
        command = [os.environ["VELKOR"], "--headless", "--data", data, "--autopilot", "--map", "Seoul",
                   "--seconds", str(limit), "--input", script, "--report", report]
        run = subprocess.run(command, capture_output=True, text=True, timeout=900)
        assert run.returncode == 0, f"{matches} matches ended with {run.returncode}:\n{run.stderr[-2000:]}"
        result = json.loads(report.read_text())
    assert result["seconds"] < limit, "the matches did not all end: the window was never closed"
    return result["peakRssMb"]


class Memory(unittest.TestCase):
    def test_thirty_matches_in_a_row_need_no_more_than_their_last_three_alone(self):
        # Each level brings more enemies and the player more vehicles, so the last matches are the largest. Played by
        # a new process from the progress that the first twenty-seven left, they show what those matches need by
        # themselves; all that the thirty add beyond that is what earlier matches left behind.
        with tempfile.TemporaryDirectory() as in_a_row, tempfile.TemporaryDirectory() as alone:
            def last_three_alone():
                play_matches(27, alone)
                return play_matches(3, alone)

            with ThreadPoolExecutor(2) as pool:
                thirty, three = pool.submit(play_matches, 30, in_a_row), pool.submit(last_three_alone)
                thirty, three = thirty.result(), three.result()
        self.assertLessEqual(thirty, 1.05 * three, f"{thirty} MB after thirty, {three} MB for the last three alone")


if __name__ == "__main__":
    if not LONG:
        print("Skipped: it takes two minutes, and ./check soak runs it", file=sys.stderr)
        sys.exit(77)
    unittest.main()
