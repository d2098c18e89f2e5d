#!/usr/bin/env python3
"""A clan founded in the game against a real velkor-server: the player founds it from the main menu, a second player
joins it, and the player's members list shows him; the player then changes the clan's emblem, and the second player
reads the same emblem from the server; the player moves an item into the clan's armoury, opens the clan's tasks (the
shot shows the one the clan has done marked so), and in the clan's chat reads the second player's join and message and
answers. With VELKOR_CLAN_SHOTS set to a folder, the game runs in a window and leaves screenshots there."""

import os
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from drive import SERVER, GameDrive, log_in, unwrap  # noqa: E402

FOUND = log_in("ace@example.org") + """
wait Clan
click Clan
wait Create
shot hub
click Create
wait Found
click Name
text Iron Wolves
click Description
text Tanks at dawn
shot form
click Found
wait OK
click OK
wait Members
shot member
window close
"""

# A second start on the same data: the saved login, the clan's members with the second player among them, and a new
# emblem.
ROSTER = """
wait Clan
click Clan
wait Members
click Members
wait Bee
shot roster
click Return
wait Chat
click Chat
wait Input
shot chat
click Input
text On my way
click Send
wait Ace
shot answered
click Return
wait Banner
click Banner
wait ChangeEmblem
shot details
click ChangeEmblem
wait Next
click Next
click Next
click Pattern
click Next
click Colour4
click Emblem
click Next
shot editor
click Save
shot saved
click Return
wait Inventory
click Inventory
wait Violet Tracers
shot armoury
click Violet Tracers
wait Yes
click Yes
shot moved
click Return
wait Tasks
click Tasks
wait Add
shot tasks
window close
"""


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class Clan(GameDrive):
    operated = True
    shot_prefix = "clan"

    def setUp(self):
        super().setUp()
        login = self.operator.call("LoginWithEmailAddress", {"Email": "ace@example.org", "Password": "hunter22"})
        self.ace, self.ace_session = login["ProfileId"], login["SessionToken"]
        self.bee = self.operator.call("RegisterUser", {"Email": "bee@example.org", "Password": "hunter22",
                                                       "DisplayName": "Bee"})["SessionToken"]

    def as_player(self, function, parameter, session=None):
        data = self.operator.call("ExecuteFunction", {"FunctionName": function, "FunctionParameter": parameter},
                                  session or self.bee)
        return unwrap(data["FunctionResult"])

    def play(self, steps):
        return super().play(steps, os.environ.get("VELKOR_CLAN_SHOTS"), os.environ.get("VELKOR_CLAN_SIZE", "1920x1080"))

    def test_a_clan_founded_in_the_game_takes_a_second_player_and_shows_its_emblem_to_him(self):
        self.play(FOUND)
        found = self.as_player("FindClan", {"ID": "Iron Wolves"})["ClanEntity"]
        self.assertEqual(found["MembersCount"], 1)
        self.assertEqual(found["Description"], "Tanks at dawn")
        joined = self.as_player("JoinToClan", {"ClanID": found["ClanID"]})
        self.assertEqual(joined["ClanEntity"]["MembersCount"], 2)

        self.operator.run("GrantItemsToProfile", {"ProfileID": self.ace, "ItemsIDs": ["tracer_violet"]})
        # The patrols done before the owner looks: their row takes no more points.
        for _ in range(5):
            self.as_player("AddClanTaskPoints", {"ClanID": found["ClanID"], "TaskID": "patrols", "Points": 10},
                           self.ace_session)
        clan = found["ClanID"]
        self.as_player("SendMessageToChat", {"ChatID": clan, "ContentType": 0, "MessageBody": "Wolves, form up"})
        log = self.play(ROSTER)
        self.assertRegex(log, rf"\[ChatView\] history of 2 messages in {clan}", "the join and Bee's message")
        members = {row["ProfileEntity"]["DisplayName"]: row["RoleID"]
                   for row in self.as_player("GetClanMembers", {"ClanID": found["ClanID"]})["Members"]}
        self.assertEqual(members, {"Ace": "admins", "Bee": "members"})
        emblem = self.as_player("GetClanEntity", {"ClanID": found["ClanID"],
                                               "Constraints": {"LoadAvatar": True}})["ClanEntity"]["Avatar"]
        self.assertEqual(emblem["ComplexBackground"], {"AvatarID": "hex", "ColorID": 0})
        self.assertEqual(emblem["ComplexForeground"], {"AvatarID": "band", "ColorID": 3})
        self.assertEqual(emblem["ComplexEmblem"], {"AvatarID": "bolt", "ColorID": 7})
        held = [item["ItemId"] for item in self.as_player("GetClanInventory", {"ID": found["ClanID"]})["Instances"]]
        self.assertEqual(held, ["tracer_violet"], "the item the owner moved to the clan")
        chat = self.as_player("GetMessagesFromChat", {"ChatID": clan, "Count": 10})["Messages"]
        self.assertEqual([((m["Sender"] or {}).get("DisplayName", "System"), m["ContentRawData"]) for m in chat],
                         [("System", "Player Bee has joined the clan"), ("Bee", "Wolves, form up"),
                          ("Ace", "On my way")])


if __name__ == "__main__":
    unittest.main()
