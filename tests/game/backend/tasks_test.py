#!/usr/bin/env python3
"""The achievements and the tasks of the day against a real velkor-server: the menus open both, their rows show the
player's progress, a finished match moves them, and a reward is paid once: a second claim is refused."""

import os
import re
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from drive import SERVER, GameDrive, log_in, unwrap  # noqa: E402

# Collects the first kill's reward from its row, the one reward that waits, then plays a match and looks again.
DRIVE = log_in("ace@example.org") + """
wait Achievements
click Achievements
wait Reward
click Reward
wait OK
click OK
wait Back
click Back
wait Tasks
click Tasks
wait Info
wait Back
click Back
wait Play
click Play
wait Replay
wait Back
click Back
wait Achievements
click Achievements
wait Info
click Back
window close
"""

# A second start on the same data, in a window: the saved login opens both windows at once.
LOOK = """
shot menu
wait Achievements
click Achievements
wait Info
shot achievements
click Open
shot open
click Back
wait Tasks
click Tasks
wait Info
shot tasks
click Back
window close
"""

TASK_NOT_COMPLETE = 30
TASK_ALREADY_REWARDED = 28


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class Tasks(GameDrive):
    operated = True
    shot_prefix = "tasks"
    seconds = 900

    def setUp(self):
        super().setUp()
        self.ace = self.operator.call("LoginWithEmailAddress", {"Email": "ace@example.org",
                                                                 "Password": "hunter22"})["SessionToken"]
        # A match played before, on another device: three kills, two of them aircraft, and a win.
        reported = self.as_ace("GameAchievements", {"action": "report", "reportId": "0" * 32, "stats": {
            "kills": 3, "airKills": 2, "won": True, "mode": "Air2AirBattle"}})
        self.assertTrue(reported["ok"], reported)
        daily = self.as_ace("GetTasksForProfile", {"TasksPoolID": "daily", "TimeZone": 0})
        self.assertEqual(len(daily["Tasks"]), 3)

    def as_ace(self, function, parameter):
        data = self.operator.call("ExecuteFunction", {"FunctionName": function, "FunctionParameter": parameter},
                                  self.ace)
        return unwrap(data["FunctionResult"])

    def achievement(self, task_id):
        (task,) = [task for task in self.as_ace("GetProfileAchievements", {"State": 0})["Tasks"]
                   if task["ID"] == task_id]
        return task

    def gold(self):
        return self.as_ace("GetProfileVirtualCurrency", {})["Currencies"]["GD"]["Value"]

    def play(self, steps, shots=None, size=None):
        return super().play(steps, shots, size, extra=("--autopilot", "--seed", "3"))

    def test_the_windows_show_progress_that_a_match_moves_and_a_reward_pays_once(self):
        self.assertEqual(self.achievement("veteran")["TaskState"]["CurrentStep"], 1)
        self.assertEqual(self.achievement("ace")["TaskState"]["CurrentStep"], 2)
        self.assertTrue(self.achievement("first-blood")["TaskState"]["IsComplete"])

        log = self.play(DRIVE)
        self.assertEqual(len(re.findall(r"\[AchievementsWindow\] 8 achievements", log)), 2, "before the match and after")
        self.assertRegex(log, r"\[ProfileTasksWindow\] 3 tasks of daily")
        self.assertEqual(self.achievement("veteran")["TaskState"]["CurrentStep"], 2, "the match in the game counted")
        first = self.achievement("first-blood")
        self.assertEqual(first["TaskState"]["GrantedRewards"], [0], "collected from its row")
        self.assertTrue(first["TaskState"]["Rewarded"])
        gold = self.gold()
        again = self.as_ace("PickupAchievementReward", {"ID": "first-blood"})
        self.assertEqual(again["Error"]["QRVCode"], TASK_ALREADY_REWARDED, again)
        self.assertEqual(self.gold(), gold, "a second claim pays nothing")
        early = self.as_ace("PickupAchievementReward", {"ID": "veteran"})
        self.assertEqual(early["Error"]["QRVCode"], TASK_NOT_COMPLETE, early)
        if shots := os.environ.get("VELKOR_TASKS_SHOTS"):
            for size in os.environ.get("VELKOR_TASKS_SIZES", "1024x768 1920x1080 2400x1080").split():
                self.play(LOOK, shots, size)


if __name__ == "__main__":
    unittest.main()
