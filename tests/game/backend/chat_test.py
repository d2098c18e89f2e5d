#!/usr/bin/env python3
"""Two real games and a real velkor-server on loopback, driven by touch from the main menu: Ace writes in the global
chat; Bee sees it, opens Ace's profile from the message and asks to be friends, then writes too; Ace sees Bee's
message arrive, once, and accepts the request in the friends window, which empties the request row and lowers the
badge. With VELKOR_CHAT_SHOTS set to a folder, the games run in windows and leave screenshots there."""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
import urllib.request
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from inbox_test import Operator, operator_server, timed  # noqa: E402
from online_test import GAME, SERVER  # noqa: E402

LOGIN = """
wait Account
click Account
wait LogIn
click Mail
text {mail}
click Password
text hunter22
click LogIn
wait OK
click OK
wait SignOut
click Back
"""

ACE = LOGIN + """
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

BEE = LOGIN + """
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
class ChatAndFriends(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)
        self.server = operator_server(self.root)
        self.operator = Operator(self.server)
        self.ids = {}
        for name in ("Ace", "Bee"):
            self.operator.call("RegisterUser", {"Email": f"{name.lower()}@example.org", "Password": "hunter22",
                                                "DisplayName": name})
            self.ids[name] = self.operator.call("LoginWithEmailAddress", {"Email": f"{name.lower()}@example.org",
                                                                          "Password": "hunter22"})["ProfileId"]

    def tearDown(self):
        self.server.stop()
        self.folder.cleanup()

    def start(self, name, drive, shots, size):
        folder = self.root / name
        folder.mkdir()
        steps = "\n".join(line for line in drive.replace("{mail}", f"{name.lower()}@example.org").splitlines() if line)
        # A window under a virtual display draws far slower than a headless run: its steps are spaced wider.
        text, moments = timed(steps, every=1.0 if shots else 0.3)
        (folder / "drive.txt").write_text(text)
        environment = {**os.environ, "XDG_CONFIG_HOME": str(folder / "config")}
        environment.pop("DBUS_SESSION_BUS_ADDRESS", None)
        command = [GAME, "--data", folder / "player", "--server", self.server.address, "--input", folder / "drive.txt",
                   "--seconds", "300"]
        if shots:
            command = ["xvfb-run", "-a", "-s", f"-screen 0 {size}x24"] + [str(part) for part in command]
            command += ["--size", size] + [arg for shot, t in moments.items() for arg in
                                           ("--screenshot", f"{t:.1f}:{shots}/chat-{name}-{shot}.png")]
        else:
            command[1:1] = ["--headless", "--touch"]
        return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=environment)

    def test_a_friend_request_is_accepted_and_chat_messages_arrive_once(self):
        shots = os.environ.get("VELKOR_CHAT_SHOTS")
        size = os.environ.get("VELKOR_CHAT_SIZE", "1920x1080")
        games = {"Ace": self.start("Ace", ACE, shots, size), "Bee": self.start("Bee", BEE, shots, size)}
        logs = {name: game.communicate(timeout=400)[0] for name, game in games.items()}
        if os.environ.get("VELKOR_CHAT_LOGS"):
            for name, log in logs.items():
                Path(os.environ["VELKOR_CHAT_LOGS"], f"{name}.log").write_text(log)
        for name, game in games.items():
            self.assertEqual(game.returncode, 0, logs[name][-4000:])
            self.assertNotIn("[Input]", logs[name], f"every control was there for {name} to press")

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
