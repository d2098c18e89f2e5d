#!/usr/bin/env python3
"""The matchmaking windows against a real velkor-server: the queues of the server's list, a search started and then
cancelled, and a duel found against a rival who is already waiting in the queue."""

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from inbox_test import Operator, operator_server, timed  # noqa: E402
from online_test import GAME, SERVER  # noqa: E402

LOG_IN = """
wait Account
click Account
wait LogIn
click Mail
text ace@example.org
click Password
text hunter22
click LogIn
wait OK
click OK
wait Matchmaking
click Matchmaking
wait Duel
shot queues
"""

SEARCH_AND_CANCEL = LOG_IN.rstrip() + """
click Search
wait Cancel
shot waiting
click Cancel
wait Duel
window close
"""

# A second start on the same data, in a window: the saved login opens the account at once.
LOOK = """
shot menu
wait Account
click Account
wait Matchmaking
shot account
click Matchmaking
wait Duel
shot queues
click Search
wait Cancel
shot waiting
click Cancel
wait Duel
shot back
window close
"""

# A rival waits in the duel queue: the search finds the match at its next poll and the duel preview opens.
DUEL = LOG_IN.rstrip() + """
click Search
wait Ready
shot duel
click Ready
window close
"""

LOOK_DUEL = """
shot menu
wait Account
click Account
wait Matchmaking
click Matchmaking
wait Duel
click Search
shot searching
shot searching-on
shot searching-still
wait Ready
shot duel
window close
"""


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class MatchmakingMenu(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)
        self.server = operator_server(self.root)
        self.operator = Operator(self.server)
        self.operator.call("RegisterUser", {"Email": "ace@example.org", "Password": "hunter22", "DisplayName": "Ace"})

    def tearDown(self):
        self.server.stop()
        self.folder.cleanup()

    def play(self, steps, shots=None, size=None):
        script = self.root / "drive.txt"
        text, moments = timed(steps)
        script.write_text(text)
        environment = {**os.environ, "XDG_CONFIG_HOME": str(self.root / "config")}
        environment.pop("DBUS_SESSION_BUS_ADDRESS", None)
        command = [GAME, "--data", self.root / "player", "--server", self.server.address, "--input", script,
                   "--autopilot", "--seed", "3", "--seconds", "300"]
        if shots:
            command = ["xvfb-run", "-a", "-s", f"-screen 0 {size}x24"] + [str(part) for part in command]
            command += ["--size", size] + [arg for name, t in moments.items() for arg in
                                           ("--screenshot", f"{t:.1f}:{shots}/matchmaking-{size}-{name}.png")]
        else:
            command[1:1] = ["--headless"]
        game = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=environment)
        log = game.communicate(timeout=400)[0]
        self.assertEqual(game.returncode, 0, log[-4000:])
        self.assertNotIn("[Input]", log, "every control was there to press")
        return log

    def test_a_rival_in_the_duel_queue_opens_the_duel_preview(self):
        rival = self.operator.call("RegisterUser", {"Email": "bee@example.org", "Password": "hunter22",
                                                    "DisplayName": "Bee"})

        def rival_waits():
            self.operator.call("CreateMatchmakingTicket", {
                "QueueName": "Duel", "GiveUpAfterSeconds": 600,
                "Creator": {"Entity": {"Id": rival["EntityId"]}, "Attributes": {"EscapedDataObject": "{}"}}},
                rival["SessionToken"])

        rival_waits()
        self.play(DUEL)
        if shots := os.environ.get("VELKOR_MATCHMAKING_SHOTS"):
            rival_waits()
            self.play(LOOK_DUEL, shots, "1920x1080")

    def test_a_search_starts_and_is_cancelled_from_the_queue_list(self):
        self.play(SEARCH_AND_CANCEL)
        if shots := os.environ.get("VELKOR_MATCHMAKING_SHOTS"):
            for size in os.environ.get("VELKOR_MATCHMAKING_SIZES", "1024x768 1920x1080 2400x1080").split():
                self.play(LOOK, shots, size)


if __name__ == "__main__":
    unittest.main()
