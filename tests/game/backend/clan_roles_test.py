#!/usr/bin/env python3
"""What each role of a clan is offered in the clan window, against a real velkor-server: the owner and a plain member
are shown the same hub and the same join requests, and what the member's role does not allow, the server refuses. Bee,
a plain member, opens the join requests, accepts Cat's and is refused, the row staying; he then disbands the clan and
is refused, his hub staying a member's. With VELKOR_CLAN_SHOTS set to a folder, the games run in windows of
VELKOR_CLAN_SIZE and leave screenshots there."""

import os
import re
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from drive import SERVER, Players, log_in  # noqa: E402

# The hub's controls of a member, whatever his role: the role's rights are the server's to enforce.
MEMBER_HUB = ["Banner", "Members", "Requests", "Chat", "Inventory", "Tasks", "Leave", "Disband", "Find", "Invitations"]


def hub(shot):
    """Opens the clan window and waits for every control of a member's hub."""
    return "wait Clan\nclick Clan\n" + "".join(f"wait {control}\n" for control in MEMBER_HUB) + f"shot {shot}\n"


REQUESTS = """
click Requests
wait Cat
wait Accept
wait Decline
shot requests
"""

OWNER = hub("hub") + REQUESTS + "window close\n"

# Each refusal's popup is closed, and the screen it came from is waited for as it was.
MEMBER = hub("hub") + REQUESTS + """
click Accept
wait OK
shot accept
click OK
wait Cat
click Return
wait Disband
click Disband
wait Yes
click Yes
wait OK
shot disband
click OK
""" + "".join(f"wait {control}\n" for control in MEMBER_HUB) + """
shot after
window close
"""


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class ClanRoles(Players):
    shots = os.environ.get("VELKOR_CLAN_SHOTS")
    size = os.environ.get("VELKOR_CLAN_SIZE", "1920x1080")

    def test_a_plain_member_is_offered_the_owners_controls_and_the_server_refuses_them(self):
        self.register("Ace", "Bee", "Cat")
        clan = self.as_player("Ace", "CreateClan", {"DisplayName": "Iron Wolves", "Description": "Tanks at dawn",
                                                    "Visibility": 1})["ClanEntity"]["ClanID"]
        for name in ("Bee", "Cat"):
            self.assertNotIn("Error", self.as_player(name, "SendClanJoinRequest", {"ClanID": clan}))
        self.assertNotIn("Error", self.as_player("Ace", "AcceptClanJoinRequest",
                                                 {"ClanID": clan, "ProfileIDToJoin": self.ids["Bee"]}))

        logs = self.play_together("roles", Ace=log_in("ace@example.org") + OWNER,
                                  Bee=log_in("bee@example.org") + MEMBER)
        self.assertEqual(re.findall(r"\[PopupViewer\] refused with (\d+)", logs["Ace"]), [], "the owner was refused "
                         "nothing")
        self.assertEqual(re.findall(r"\[PopupViewer\] refused with (\d+)", logs["Bee"]), ["60", "60"],
                         "the accept and the disband, each refused once")

        members = self.as_player("Ace", "GetClanMembers", {"ClanID": clan})["Members"]
        self.assertEqual({row["ProfileID"]: row["RoleID"] for row in members},
                         {self.ids["Ace"]: "admins", self.ids["Bee"]: "members"}, "the clan stands, without Cat")
        waiting = self.as_player("Ace", "GetClanJoinRequestList", {"ClanID": clan, "Constraints": {}})["RequestList"]
        self.assertEqual([row["ProfileID"] for row in waiting], [self.ids["Cat"]], "Cat's request still waits")
        if self.shots:
            # The hub of the window's first opening names the clan as the hub come back to does.
            seen = [(Path(self.shots) / f"roles-Bee-{shot}.png").read_bytes() for shot in ("hub", "after")]
            self.assertEqual(seen[0], seen[1], "Bee's hub is the same before and after his refusals")


if __name__ == "__main__":
    unittest.main()
