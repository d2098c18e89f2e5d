#!/usr/bin/env python3
"""A clan that takes members by request, run from two games by touch against a real velkor-server: Ace founds it;
Bee finds it, where its card offers only the request, and asks; Ace accepts him in the requests screen, and the roster
lists him as "Member"; Ace changes the emblem while Bee, a plain member, tries to remove Ace and to rename the clan,
which the server refuses, his screens keeping the row and the old name, and he sees the new emblem. With
VELKOR_CLAN_SHOTS set to a folder, the games run in windows of VELKOR_CLAN_SIZE and leave screenshots there."""

import os
import re
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from drive import SERVER, Players, log_in  # noqa: E402

FOUND = """
wait Clan
click Clan
wait Create
click Create
wait Found
click Name
text Iron Wolves
click Description
text Tanks at dawn
click Open
shot form
click Found
wait OK
click OK
wait Members
shot hub
window close
"""

# Iron Wolves, looked up by its name in the clan window's search.
FIND = """
wait Clan
click Clan
wait Find
click Find
wait Query
click Query
text Iron Wolves
click Go
"""

ASK = FIND + """
wait Request
shot card
click Request
wait OK
shot asked
click OK
window close
"""

ACCEPT = """
wait Clan
click Clan
wait Requests
click Requests
wait Bee
shot requests
click Accept
window close
"""

# Once the accept has landed.
ROSTER = """
wait Clan
click Clan
wait Members
click Members
wait Bee
shot roster
click Return
wait Banner
click Banner
wait ChangeEmblem
click ChangeEmblem
wait Next
click Next
click Pattern
click Next
click Emblem
click Next
click Next
shot editor
click Save
wait Rename
shot emblem
window close
"""

# Bee's game starts once Ace's emblem is saved.
REFUSED = """
wait Clan
click Clan
wait Members
click Members
wait Ace
shot roster
click Kick
wait Yes
click Yes
wait OK
shot kick
click OK
wait Ace
click Return
wait Banner
click Banner
wait Rename
click Rename
wait Input
click Input
text  Pack
click Save
wait OK
shot rename
click OK
wait Rename
shot details
window close
"""


# An open clan that is full.
FULL = FIND + """
wait Join
click Join
wait OK
shot full
click OK
window close
"""


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class ClanByRequest(Players):
    shots = os.environ.get("VELKOR_CLAN_SHOTS")
    size = os.environ.get("VELKOR_CLAN_SIZE", "1920x1080")

    def test_a_requested_member_is_accepted_and_the_server_refuses_him_an_owners_rights(self):
        self.register("Ace", "Bee")
        self.play_together("found", Ace=log_in("ace@example.org") + FOUND)
        founded = self.as_player("Bee", "FindClan", {"ID": "Iron Wolves", "Constraints": {
            "LoadAvatar": True, "LoadDescription": True, "LoadVisibility": True}})["ClanEntity"]
        self.assertEqual((founded["Description"], founded["Visibility"]), ("Tanks at dawn", 1), "closed, as founded")
        clan = founded["ClanID"]

        self.play_together("ask", Bee=log_in("bee@example.org") + ASK)
        waiting = self.as_player("Ace", "GetClanJoinRequestList", {"ClanID": clan, "Constraints": {}})["RequestList"]
        self.assertEqual([row["ProfileID"] for row in waiting], [self.ids["Bee"]])

        self.play_together("accept", Ace=ACCEPT)
        self.play_together("roster", Ace=ROSTER)
        members = self.as_player("Ace", "GetClanMembers", {"ClanID": clan})["Members"]
        self.assertEqual({row["ProfileID"]: (row["RoleID"], row["RoleName"]) for row in members},
                         {self.ids["Ace"]: ("admins", "Owner"), self.ids["Bee"]: ("members", "Member")})
        emblem = self.as_player("Ace", "GetClanEntity", {"ClanID": clan, "Constraints": {"LoadAvatar": True}})
        self.assertNotIn(emblem["ClanEntity"]["Avatar"], (None, founded["Avatar"]), "Ace saved a new emblem")

        logs = self.play_together("refused", Bee=REFUSED)
        refusals = re.findall(r"\[PopupViewer\] refused with (\d+)", logs["Bee"])
        self.assertEqual(refusals, ["60", "60"], "the kick and the rename, each refused once")
        after = self.as_player("Bee", "GetClanEntity",
                               {"ClanID": clan, "Constraints": {"LoadAvatar": True, "LoadMembersCount": True}})
        self.assertEqual((after["ClanEntity"]["DisplayName"], after["ClanEntity"]["MembersCount"]),
                         ("Iron Wolves", 2), "neither renamed nor short of Ace")
        self.assertEqual(after["ClanEntity"]["Avatar"], emblem["ClanEntity"]["Avatar"])
        if self.shots:
            # Both saw the details screen at one size, Ace once he had saved the emblem, Bee when he came.
            seen = [(Path(self.shots) / f"{shot}.png").read_bytes()
                    for shot in ("roster-Ace-emblem", "refused-Bee-details")]
            self.assertEqual(seen[0], seen[1], "Bee's game draws the emblem as Ace's does, pixel for pixel")

    def test_the_twenty_first_member_is_refused(self):
        recruits = [f"Gunner{index}" for index in range(19)]
        self.register("Ace", "Bee", *recruits)
        clan = self.as_player("Ace", "CreateClan", {"DisplayName": "Iron Wolves", "Description": "Tanks at dawn",
                                                    "Visibility": 0})["ClanEntity"]["ClanID"]
        for name in recruits:
            self.assertNotIn("Error", self.as_player(name, "JoinToClan", {"ClanID": clan}))
        self.play_together("full", Bee=log_in("bee@example.org") + FULL)
        count = self.as_player("Ace", "GetClanEntity", {"ClanID": clan, "Constraints": {"LoadMembersCount": True}})
        self.assertEqual(count["ClanEntity"]["MembersCount"], 20, "Bee's popup told of a refusal")


if __name__ == "__main__":
    unittest.main()
