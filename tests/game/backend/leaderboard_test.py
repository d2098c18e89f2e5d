#!/usr/bin/env python3
"""A logged-in match against a real velkor-server: its kills reach the week's board, and the menus' board shows it."""

import os
import re
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from drive import SERVER, GameDrive, log_in, unwrap  # noqa: E402

DRIVE = log_in("ace@example.org") + """
wait Play
click Play
wait Replay
wait Back
click Back
wait Leaderboard
click Leaderboard
wait Bee
click Rankings
wait Around
click Around
window close
"""

# A second start on the same data, in a window: the saved login opens the board at once.
LOOK = """
shot menu
wait Leaderboard
click Leaderboard
wait Bee
shot opened
shot board
click Rankings
wait Around
shot rankings
click Around
shot around
window close
"""


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class Leaderboard(GameDrive):
    operated = True
    shot_prefix = "leaderboard"
    seconds = 900

    def setUp(self):
        super().setUp()
        rival = self.operator.call("RegisterUser", {"Email": "bee@example.org", "Password": "hunter22",
                                                    "DisplayName": "Bee"})["SessionToken"]
        sent = self.operator.call("ExecuteFunction", {"FunctionName": "UpdateStatisticPoint", "FunctionParameter": {
            "StatisticName": "WeeklyKillCount", "StatisticValue": 40}}, rival)
        self.assertEqual(unwrap(sent["FunctionResult"])["StatisticValue"], 40)

    def play(self, steps, shots=None, size=None):
        log = super().play(steps, shots, size, extra=("--autopilot", "--seed", "3"))
        if os.environ.get("VELKOR_LEADERBOARD_LOG"):
            with open(os.environ["VELKOR_LEADERBOARD_LOG"], "a") as kept:
                kept.write(log)
        return log

    def test_the_kills_of_a_logged_in_match_reach_the_weeks_board(self):
        log = self.play(DRIVE)
        self.assertNotIn("Failed to update WeeklyKillCount", log)
        (profile,) = set(re.findall(r"\[CloudSaveLoadManager\] logged in as (\w+)", log))
        board = self.operator.run("GetLeaderboard", {"StatisticName": "WeeklyKillCount", "MaxCount": 10,
                                                     "StartPostion": 0})
        rows = {row["DisplayName"]: row for row in board["Leaderboard"]}
        self.assertEqual(rows["Bee"]["StatisticPosition"], 0)
        (kills,) = re.findall(r"\[Leaderboard\] sent (\d+) to WeeklyKillCount", log)
        self.assertEqual(rows["Ace"]["StatisticValue"], int(kills), "this seed's match kills")
        self.assertEqual(rows["Ace"]["ProfileID"], profile)
        if shots := os.environ.get("VELKOR_LEADERBOARD_SHOTS"):
            for size in os.environ.get("VELKOR_LEADERBOARD_SIZES", "1024x768 1920x1080 2400x1080").split():
                self.play(LOOK, shots, size)


if __name__ == "__main__":
    unittest.main()
