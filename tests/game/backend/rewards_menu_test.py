#!/usr/bin/env python3
"""Drives the supply wheel, the reward calendars and the battle pass from the main menu by touch against a real
velkor-server: the wheel spins and pays what the server drew, a calendar pays today's reward once and a bought one
opens, and the pass levels up, pays a level once and sells a ticket that opens its tasks. With VELKOR_REWARDS_SHOTS
set to a folder, the game runs in a window instead and leaves screenshots there."""

import os
import re
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from drive import SERVER, GameDrive, log_in  # noqa: E402

# Each "wait" on a control that is there already passes a step's time: a run of them lets a reply land or a strip run.
# The game keeps to the wall clock (`--wall-clock`), so that a busy server cannot outrun the pause.
PAUSE = "wait Close\n" * 12

WHEEL = log_in("ace@example.org") + """
wait Wheel
click Wheel
wait Spin
shot wheel
click Spin
""" + PAUSE + """click Close
shot running
""" + PAUSE * 2 + """shot stopped
click Close
shot closed
window close
"""

CALENDAR = log_in("ace@example.org") + """
wait Bonus
""" + "wait Bonus\n" * 8 + """shot menu
click Bonus
wait Collect
shot calendar
wait Collect
click Collect
""" + PAUSE + """shot collected
click Officer's Calendar
wait Buy
shot locked
click Buy
wait Collect
shot bought
click Close
""" + "wait Bonus\n" * 8 + """shot badge
window close
"""

PASS = log_in("ace@example.org") + """
wait Season One: Steel Rain
shot menu
click Season One: Steel Rain
wait +150 XP
shot levels
wait Collect
click Collect
""" + PAUSE + """shot collected
click +150 XP
""" + PAUSE + """shot levelled
click Tickets
wait Buy
shot tickets
click Buy
wait OK
shot bought
click OK
""" + PAUSE + """shot premium
click Bank
shot bank
click Tasks
wait Info
shot tasks
click Close
window close
"""


def gold_of(player):
    return player["Currencies"]["GD"]["Value"]


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class RewardsMenu(GameDrive):
    operated = True
    shot_prefix = "rewards"
    touch = True
    seconds = 240

    def setUp(self):
        super().setUp()
        self.player = self.operator.call("LoginWithEmailAddress",
                                         {"Email": "ace@example.org", "Password": "hunter22"})["ProfileId"]

    def drive(self, steps, name):
        shots = os.environ.get("VELKOR_REWARDS_SHOTS")
        size = os.environ.get("VELKOR_REWARDS_SIZE", "1920x1080")
        self.shot_prefix = f"rewards-{name}"
        return self.play(steps, shots, size, extra=() if shots else ("--size", size, "--wall-clock"))

    def run_as_operator(self, function, parameter):
        return self.operator.run(function, {"ProfileID": self.player, **parameter})

    def test_the_wheel_stops_on_what_the_server_drew_and_pays_it(self):
        log = self.drive(WHEEL, "wheel")
        (dropped,) = re.findall(r"dropped item (\w+)", log)
        self.assertIn(f"[RouletteWindow] stopped on {dropped}", log, "the lit cell is the server's prize")
        table = {position["ID"]: position["Reward"] for position in self.operator.run("GetRouletteTable", {})["Positions"]}
        reward = table[dropped]
        held = [item["ItemId"] for item in self.run_as_operator("GetProfileInventory", {})["Instances"]]
        for item in reward.get("BundledItems", []) + reward.get("Lootboxes", []):
            self.assertIn(item, held)
        if "DM" in reward.get("BundledVirtualCurrencies", {}):
            diamonds = self.run_as_operator("GetProfileVirtualCurrency", {})["Currencies"]["DM"]["Value"]
            self.assertEqual(diamonds, reward["BundledVirtualCurrencies"]["DM"])

    def test_a_calendar_pays_today_once_and_a_bought_one_opens(self):
        log = self.drive(CALENDAR, "calendar")
        badges = [int(count) for count in re.findall(r"\[CalendarBadge\] (\d+)", log)]
        self.assertEqual(badges[:2], [2, 1], "the day's and the week's rewards wait; collecting Day 1 lowers it")
        daily = self.run_as_operator("GetCalendar", {"CalendarID": "daily"})
        self.assertTrue(daily["Positions"][0]["Rewarded"])
        again = self.run_as_operator("PickupCalendarReward", {"CalendarID": "daily", "Index": 0})
        self.assertEqual(again["Error"]["QRVCode"], 36, "a day is paid once")
        officer = self.run_as_operator("GetCalendar", {"CalendarID": "officer"})
        self.assertTrue(officer["IsAvailable"], "the 500 gold calendar was bought")

    def test_the_pass_levels_up_pays_a_level_once_and_sells_a_ticket(self):
        self.run_as_operator("AddProfileVirtualCurrency", {"Code": "DM", "Amount": 300})
        self.drive(PASS, "pass")
        state = self.run_as_operator("GetBattlePassFullInformation", {"BattlePassID": "S1"})["ProfileState"]
        self.assertEqual((state["PlayerLevel"], state["ExpOfCurrentLevel"]), (1, 50))
        self.assertIn(0, state["CollectedSimpleReward"])
        self.assertEqual(state["PurchasedTickets"], ["qrvbp.S1.officer"])
        self.assertTrue(state["PremiumAccess"])
        self.assertEqual(self.run_as_operator("GetProfileVirtualCurrency", {})["Currencies"]["DM"]["Value"], 0)
        tasks = self.run_as_operator("GetBattlePassTasks", {"BattlePassID": "S1"})["Tasks"]
        self.assertEqual(len(tasks), 3, "the ticket opened the tasks")
        self.assertEqual(tasks[0]["CustomDataClassName"], "MatchFeed", "matches move them, not a point of the game")
        self.assertEqual([task["TaskState"]["CurrentStep"] for task in tasks], [0] * len(tasks), "only matches move them")
        again = self.run_as_operator("GetRewardFromBattlePassInstance",
                                     {"BattlePassID": "S1", "LevelIndex": 0, "IsPremium": False})
        self.assertEqual(again["Error"]["QRVCode"], 36, "a level is paid once")


if __name__ == "__main__":
    unittest.main()
