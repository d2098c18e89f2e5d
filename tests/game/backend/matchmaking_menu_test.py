#!/usr/bin/env python3
"""The matchmaking windows against a real velkor-server: the queues of the server's list, a search started and then
cancelled, a duel found against a rival who is already waiting in the queue, and two games whose players meet in the
room that their duel opens."""

import json
import os
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from drive import GAME, SERVER, GameDrive, environment, log_in, timed  # noqa: E402


def open_queues(mail):
    """The login, and the account panel's way to the queue list."""
    return log_in(mail, close=False) + """
wait Matchmaking
click Matchmaking
wait Duel
shot queues
"""


LOG_IN_ACE = open_queues("ace@example.org")

SEARCH_AND_CANCEL = LOG_IN_ACE.rstrip() + """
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
DUEL = LOG_IN_ACE.rstrip() + """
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

# Each of two players searches; the preview's button uncovers the room of the match, where the other comes too.
MEET = """
click Search
wait Ready
click Ready
wait Leave
"""


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class MatchmakingMenu(GameDrive):
    operated = True
    shot_prefix = "matchmaking"

    def play(self, steps, shots=None, size=None):
        return super().play(steps, shots, size, extra=("--autopilot", "--seed", "3"))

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

    def test_two_players_of_a_duel_meet_in_the_room_it_opens(self):
        self.operator.call("RegisterUser", {"Email": "bee@example.org", "Password": "hunter22", "DisplayName": "Bee"})
        shots = os.environ.get("VELKOR_MATCHMAKING_SHOTS")
        games = {name: self.start_in_a_window(name, open_queues(f"{name}@example.org").rstrip() + MEET,
                                              shots) for name in ("ace", "bee")}
        rooms, ended = {}, {}
        for name, (game, report) in games.items():
            log = game.communicate(timeout=400)[0]
            self.assertEqual(game.returncode, 0, log[-4000:])
            self.assertNotIn("[Input]", log, log[-4000:])
            rooms[name] = json.loads(report.read_text())["online"]["room"]
            ended[name] = report.stat().st_mtime
        print(f"match rooms: {rooms}")
        ace, bee = rooms["ace"], rooms["bee"]
        self.assertTrue(ace and ace["name"].startswith("Duel "), rooms)
        self.assertEqual(ace["name"], bee["name"], "one room")
        # The game that ends first leaves the other in the room, alone.
        first = rooms[min(ended, key=ended.get)]
        self.assertEqual(sorted(first["members"]), ["Ace", "Bee"])
        self.assertEqual({ace["team"], bee["team"]}, {3, 4}, "red against blue, as the match dealt them")

    def start_in_a_window(self, name, steps, shots):
        """A game of its own on the wall clock, as a player's, so that the other has time to come. Both end after the
        same time, long after each stands in the room: two minutes, which a sanitizer's build needs too."""
        folder = self.root / name
        folder.mkdir()
        (folder / "drive.txt").write_text(timed(steps)[0])
        kept = environment(folder / "config")
        # What the display's and the GL driver's libraries keep past the exit is theirs (see the rooms' test).
        kept["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", GAME, "--data", folder / "data", "--server",
                   self.server.address, "--input", folder / "drive.txt", "--report", folder / "report.json",
                   "--size", "1280x720", "--seconds", "120"]
        if shots:
            # The searches wait on each other, which the script's clock does not count: the room is shot late.
            command += [arg for t in (25, 45) for arg in ("--screenshot", f"{t}:{shots}/matchmaking-room-{name}-{t}.png")]
        game = subprocess.Popen([str(part) for part in command], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True, env=kept)
        return game, folder / "report.json"

    def test_a_search_starts_and_is_cancelled_from_the_queue_list(self):
        self.play(SEARCH_AND_CANCEL)
        if shots := os.environ.get("VELKOR_MATCHMAKING_SHOTS"):
            for size in os.environ.get("VELKOR_MATCHMAKING_SIZES", "1024x768 1920x1080 2400x1080").split():
                self.play(LOOK, shots, size)


if __name__ == "__main__":
    unittest.main()
