#!/usr/bin/env python3
"""Drives the inbox from the main menu by touch against a real velkor-server: an operator sends a notification with a
reward, the player opens it, claims it once and removes it. With VELKOR_INBOX_SHOTS set to a folder, the game runs in
a window instead and leaves screenshots there."""

import os
import re
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from drive import SERVER, GameDrive, Operator, log_in, operator_server, timed, unwrap  # noqa: E402, F401

# A "shot" is a pause in which a windowed run takes a screenshot.
DRIVE = log_in("ace@example.org") + """
wait Inbox
shot menu
click Inbox
wait Welcome to the front
shot list
click Welcome to the front
wait Claim
shot open
click Claim
wait Remove
shot claimed
click Remove
shot removed
click Back
shot back
window close
"""


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class Inbox(GameDrive):
    operated = True
    shot_prefix = "inbox"
    touch = True

    def setUp(self):
        super().setUp()
        self.player = self.operator.call("LoginWithEmailAddress",
                                         {"Email": "ace@example.org", "Password": "hunter22"})["ProfileId"]
        self.sent = self.operator.run("SendNotification", {"ProfileID": self.player,
                                                           "NotificationID": "welcome-pack"})["Notification"]

    def test_a_reward_sent_by_an_operator_is_claimed_once_in_the_inbox(self):
        shots = os.environ.get("VELKOR_INBOX_SHOTS")
        log = self.play(DRIVE, shots, os.environ.get("VELKOR_INBOX_SIZE", "1920x1080"))
        (profile,) = set(re.findall(r"\[CloudSaveLoadManager\] logged in as (\w+)", log))
        self.assertEqual(profile, self.player)
        self.assertIn("[NotificationBadge] 1", log, "the menu's badge counted the new notification")
        self.assertEqual(re.findall(r"\[NotificationDrawer\] claimed (\S+): (.*)", log)[0][1], "GD 500, DM 10")
        self.assertIn("[NotificationDrawer] removed", log)
        claim = self.operator.run("ClaimNotificationReward", {"ProfileID": profile, "ID": self.sent["InstanceID"]})
        self.assertEqual(claim["Error"]["QRVCode"], 48, "gone once removed")
        inbox = self.operator.run("GetNotifications", {"ProfileID": profile})
        self.assertEqual(inbox["Notifications"], [])


if __name__ == "__main__":
    unittest.main()
