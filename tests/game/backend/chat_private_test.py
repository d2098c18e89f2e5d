#!/usr/bin/env python3
"""Two games and a real velkor-server on loopback, by touch: in the global chat Bee tags Ace, sends a sticker that
keeps the tag and then a line that uses it up; then, both games open at once, Bee offers Ace an item in their private
chat, which Ace claims with two quick taps; a third player can neither read that chat nor write as another; and once
a moderator has banned Bee from the global chat, his game is refused with 49. With VELKOR_CHAT_SHOTS set to a folder,
the games run in windows of VELKOR_CHAT_SIZE and leave screenshots there."""

import os
import re
import sqlite3
import sys
import threading
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from drive import SERVER, Players, Relay, log_in  # noqa: E402

GLOBAL = "QRVGlobalChat"

TAG = """
wait Chat
click Chat
wait Ace
click Name
wait Clear
shot tagged
click Stickers
wait gg
click gg
click Send
wait Clear
shot sticker
click Input
text on my way
click Send
click Input
text and back
click Send
shot sent
window close
"""

# Bee answers Ace's new line: the list scrolls to it as it lands, which may carry Ace's older lines under the tabs.
OFFER = """
wait Chat
click Chat
wait message me
""" + "wait message me\n" * 4 + """click Ace
wait Message
click Message
wait Input
click Items
wait tracer_violet
click tracer_violet
click Send
shot offered
wait Ace
shot answered
window close
"""

# Bee's game finds Ace by the line he writes in the global chat as both games are open.
CLAIM = """
wait Chat
click Chat
wait Input
click Input
text message me
click Send
wait Bee
click Bee
wait Message
click Message
wait Slot
shot offer
click Slot
+ click Slot
wait OK
shot claimed
click OK
click Input
text thanks
click Send
window close
"""

BANNED = """
wait Chat
click Chat
wait Input
click Input
text still here
click Send
wait OK
shot banned
click OK
window close
"""


# A friend last seen two days ago, and a global chat of more lines than a window loads.
ABSENT = """
wait Friends
click Friends
wait Bee
wait Last seen 2d ago
shot absent
click Back
wait Chat
click Chat
wait Input
shot history
window close
"""

DAY_MS = 24 * 60 * 60 * 1000

# The global chat open until Bee's line arrives by a poll, then closed; the friends window opened and closed after
# it; and the menu until Cat's friend request shows on its badge.
POLLS = """
wait Chat
click Chat
wait Input
wait Bee
shot open
click Back
wait Friends
click Friends
wait Online
click Back
wait 1
shot badge
window close
"""


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class PrivateChat(Players):
    shots = os.environ.get("VELKOR_CHAT_SHOTS")
    size = os.environ.get("VELKOR_CHAT_SIZE", "1920x1080")

    def messages(self, name, chat):
        return self.as_player(name, "GetMessagesFromChat", {"ChatID": chat, "Count": 20})

    def test_a_tag_an_item_and_a_ban_between_two_live_games(self):
        self.register("Ace", "Bee", "Cat")
        self.operator.run("GrantItemsToProfile", {"ProfileID": self.ids["Bee"], "ItemsIDs": ["tracer_violet"]})
        self.as_player("Ace", "SendMessageToChat", {"ChatID": GLOBAL, "ContentType": 0, "MessageBody": "form up"})

        self.play_together("tag", Bee=log_in("bee@example.org") + TAG)
        said = [((m["TaggedProfile"] or {}).get("DisplayName"), m["ContentType"], m["ContentRawData"])
                for m in self.messages("Ace", GLOBAL)["Messages"] if m["Sender"]["DisplayName"] == "Bee"]
        self.assertEqual([(tag, kind) for tag, kind, _ in said], [("Ace", 1), ("Ace", 0), (None, 0)],
                         "the sticker kept the tag, the first line used it up")
        self.assertEqual([body for _, kind, body in said if kind == 0], ["on my way", "and back"])

        logs = self.play_together("private", Ace=log_in("ace@example.org") + CLAIM, Bee=OFFER)
        chats = {name: set(re.findall(r"\[ChatView\] history of \d+ messages in (\S+)", log)) - {GLOBAL}
                 for name, log in logs.items()}
        self.assertEqual(len(chats["Ace"]), 1, chats)
        self.assertEqual(chats["Ace"], chats["Bee"], "both games derived the same private chat")
        (private,) = chats["Ace"]
        self.assertNotIn("refused", logs["Ace"], "the second tap sent no second claim")
        held = {name: [item["ItemId"] for item in self.as_player(name, "GetProfileInventory", {})["Instances"]]
                for name in ("Ace", "Bee")}
        self.assertEqual((held["Ace"].count("tracer_violet"), held["Bee"].count("tracer_violet")), (1, 0))
        lines = [(m["Sender"]["DisplayName"], m["ContentType"]) for m in self.messages("Bee", private)["Messages"]]
        self.assertEqual(lines, [("Bee", 2), ("Ace", 0)])

        self.assertIn("Error", self.messages("Cat", private), "a third player reads nothing")
        self.assertIn("Error", self.as_player("Cat", "SendMessageToChat", {
            "ChatID": private, "ContentType": 0, "MessageBody": "it is me, Ace"}))
        forged = self.as_player("Cat", "SendMessageToChat", {"ChatID": GLOBAL, "ContentType": 0, "MessageBody": "hi",
                                                             "ProfileID": self.ids["Ace"], "SenderID": self.ids["Ace"]})
        self.assertEqual(forged["Message"]["Sender"]["DisplayName"], "Cat", "the session says who sends")

        self.operator.run("BanProfileInChat", {"ChatID": GLOBAL, "ProfileIDForBan": self.ids["Bee"], "BanHours": 1,
                                               "Reason": "spam"})
        logs = self.play_together("banned", Bee=BANNED)
        self.assertEqual(re.findall(r"\[PopupViewer\] refused with (\d+)", logs["Bee"]), ["49"])


    def test_an_absent_friend_reads_when_he_was_last_seen_and_a_window_loads_the_newest_hundred_lines(self):
        self.register("Ace", "Bee")
        self.operator.run("ForceAddFriend", {"ProfileID": self.ids["Ace"], "FriendProfileID": self.ids["Bee"]})
        self.as_player("Bee", "UpdateProfileOnlineState", {"OnlineThreshold": 60000})
        # Each player may say five lines at a time: 24 of them say 120.
        fillers = [f"Gunner{index}" for index in range(24)]
        self.register(*fillers)
        for name in fillers:
            for line in range(5):
                self.as_player(name, "SendMessageToChat", {"ChatID": GLOBAL, "ContentType": 0,
                                                           "MessageBody": f"{name} line {line}"})
        self.server.stop()
        with sqlite3.connect(self.server.data / "velkor.db") as db:
            db.execute("UPDATE profile_online SET last_seen_ms = ? WHERE profile_id = ?",
                       (int(time.time() * 1000) - 2 * DAY_MS - 60000, self.ids["Bee"]))
        self.server.start("server-later.out")

        logs = self.play_together("absent", Ace=log_in("ace@example.org") + ABSENT)
        self.assertIn(f"[ChatView] history of 100 messages in {GLOBAL}", logs["Ace"])


    def test_an_open_chat_window_polls_and_a_closed_one_does_not(self):
        self.register("Ace", "Bee", "Cat")
        self.calls = Relay(self.server.address)
        self.addCleanup(self.calls.close)

        def called(name, times=1):
            while sum(call == name for _, call in self.calls.functions()) < times:
                time.sleep(0.05)

        def others():
            """Bee writes once Ace's window has read the history (its first poll follows the history's answer: a
            line sent while the history is on its way would come in it, not by a poll); Cat asks to be friends two
            seconds after Ace has left the chat for the friends window."""
            called("GetMessagesFromChat", times=2)
            self.as_player("Bee", "SendMessageToChat", {"ChatID": GLOBAL, "ContentType": 0, "MessageBody": "ping"})
            called("GetFriendsList")
            time.sleep(2)
            self.as_player("Cat", "SendFriendRequest", {"FriendProfileID": self.ids["Ace"]})

        helper = threading.Thread(target=others)
        helper.start()
        logs = self.play_together("polls", Ace=log_in("ace@example.org") + POLLS)
        helper.join()
        self.assertEqual(len(re.findall(r"\[ChatView\] new message \S+ from Bee", logs["Ace"])), 1)
        (left,) = [at for at, name in self.calls.functions() if name == "GetFriendsList"]
        polls = [at for at, name in self.calls.functions() if name == "GetMessagesFromChat"]
        self.assertGreater(len([at for at in polls if at < left]), 1, "the history, then polls")
        # A poll sent as the window closed may reach the relay after the friends window's first call, late on a busy
        # machine; a window still polling sends one every half second of the game's clock.
        self.assertLessEqual(len([at for at in polls if at > left]), 1, "no poll once the window was closed")

    def address(self):
        return getattr(self, "calls", None) and self.calls.address or self.server.address


if __name__ == "__main__":
    unittest.main()
