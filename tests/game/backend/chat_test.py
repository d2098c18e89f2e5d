#!/usr/bin/env python3
"""Two real games and a real velkor-server on loopback, driven by touch from the main menu: Ace writes in the global
chat; Bee sees it, opens Ace's profile from the message and asks to be friends, then writes too; Ace sees Bee's
message arrive, once, and accepts the request in the friends window, which empties the request row and lowers the
badge. With VELKOR_CHAT_SHOTS set to a folder, the games run in windows and leave screenshots there."""

import os
import re
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from drive import SERVER, Players, log_in  # noqa: E402

ACE = log_in("ace@example.org") + """
wait Chat
click Chat
wait Input
click Input
text hello from ace
click Send
wait Ace
shot chat
wait Bee
shot arrived
click Back
wait Friends
click Friends
wait Requested
click Requested
wait Accept
shot request
click Accept
shot accepted
click Back
shot back
window close
"""

BEE = log_in("bee@example.org") + """
wait Chat
click Chat
wait Ace
click Ace
wait AddFriend
shot profile
click AddFriend
click Close
click Input
text hello from bee
click Send
wait Bee
shot sent
click Back
wait Chat
window close
"""


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class ChatAndFriends(Players):
    shots = os.environ.get("VELKOR_CHAT_SHOTS")
    size = os.environ.get("VELKOR_CHAT_SIZE", "1920x1080")

    def test_a_friend_request_is_accepted_and_chat_messages_arrive_once(self):
        self.register("Ace", "Bee")
        logs = self.play_together("chat", Ace=ACE, Bee=BEE)

        # Bee's message reached Ace by the poll, once; Ace's own came the same way.
        arrived = re.findall(r"\[ChatView\] new message (\S+) from (\w+)", logs["Ace"])
        from_bee = [message for message, sender in arrived if sender == "Bee"]
        self.assertEqual(len(from_bee), 1, arrived)
        self.assertEqual(len(set(message for message, _ in arrived)), len(arrived), "no message was shown twice")

        friends = self.operator.run("GetFriendsList", {"ProfileID": self.ids["Ace"], "Constraints": {}})
        self.assertEqual([profile["DisplayName"] for profile in friends["Profiles"].values()], ["Bee"])
        requests = self.operator.run("GetRequestedFriendsList", {"ProfileID": self.ids["Ace"], "Constraints": {}})
        self.assertEqual(requests["Profiles"], {})
        # The badge counted Bee's request and went down once it was accepted.
        badge = re.findall(r"\[FriendsBadge\] (\d+)", logs["Ace"])
        self.assertIn("1", badge)
        self.assertEqual(badge[-1], "0")

        history = self.operator.run("GetMessagesFromChat", {"ChatID": "QRVGlobalChat", "Count": 10})
        self.assertEqual([(m["Sender"]["DisplayName"], m["ContentRawData"]) for m in history["Messages"]],
                         [("Ace", "hello from ace"), ("Bee", "hello from bee")])


if __name__ == "__main__":
    unittest.main()
