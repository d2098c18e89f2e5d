#!/usr/bin/env python3
"""A clan's armoury and tasks run from two games by touch against a real velkor-server: Ace and Bee both take the
clan's one item at the same moment, and only one of them gets it; then Ace puts an item of his into the armoury, adds
a point to a task and goes back to the clan's hub from the tasks. With VELKOR_CLAN_SHOTS set to a folder, the games
run in windows of VELKOR_CLAN_SIZE and leave screenshots there."""

import os
import re
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from drive import SERVER, Players, log_in  # noqa: E402

# Both games close once the answer to their take has landed: the one refused has a popup to say so.
TAKE = """
wait Clan
click Clan
wait Inventory
click Inventory
wait Violet Tracers
shot armoury
click Violet Tracers
wait Yes
click Yes
shot taken
window close
"""

PUT = """
wait Clan
click Clan
wait Inventory
click Inventory
wait Green Tracers
click Green Tracers
wait Yes
click Yes
wait Return
shot put
click Return
wait Tasks
click Tasks
wait Add
shot tasks
click Add
wait Return
shot added
click Return
wait Inventory
shot hub
window close
"""


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class ClanArmoury(Players):
    shots = os.environ.get("VELKOR_CLAN_SHOTS")
    size = os.environ.get("VELKOR_CLAN_SIZE", "1920x1080")

    def held(self, name):
        return sorted(item["ItemId"] for item in self.as_player(name, "GetProfileInventory", {})["Instances"])

    def test_one_of_two_members_takes_the_item_and_the_owner_puts_one_in_and_works_a_task(self):
        self.register("Ace", "Bee")
        clan = self.as_player("Ace", "CreateClan", {"DisplayName": "Iron Wolves", "Description": "Tanks at dawn",
                                                    "Visibility": 0})["ClanEntity"]["ClanID"]
        self.as_player("Bee", "JoinToClan", {"ClanID": clan})
        # A plain member may take nothing from the armoury: Bee is made one who may.
        promoted = self.as_player("Ace", "ChangeClanMemberRole", {"ClanID": clan, "ProfileIDToChange": self.ids["Bee"],
                                                                  "NewRoleID": "admins"})
        self.assertNotIn("Error", promoted)
        self.operator.run("GrantItemsToClan", {"ClanID": clan, "ItemsIDs": ["tracer_violet"]})
        self.operator.run("GrantItemsToProfile", {"ProfileID": self.ids["Ace"],
                                                  "ItemsIDs": ["tracer_amber", "tracer_green"]})
        (amber,) = [item["ItemInstanceId"] for item in self.as_player("Ace", "GetProfileInventory", {})["Instances"]
                    if item["ItemId"] == "tracer_amber"]
        self.as_player("Ace", "SetItemEquipState", {"InventoryItemID": amber, "State": True})

        # Windows run in real time, so both games have the item on show before either taps it. A headless game runs
        # as fast as it can, and the first to tap takes the item before the other has loaded it: there Ace takes it
        # alone, and Bee comes too late to see it.
        racers = ("Ace", "Bee") if self.shots else ("Ace",)
        logs = self.play_together("take", **{name: log_in(f"{name.lower()}@example.org") + TAKE for name in racers})
        refused = {name: re.findall(r"\[PopupViewer\] refused with (\d+)", log) for name, log in logs.items()}
        self.assertEqual(sorted(refused.values()), [[], ["16"]] if self.shots else [[]], "the loser found it gone")
        holders = [name for name in ("Ace", "Bee") if "tracer_violet" in self.held(name)]
        self.assertEqual(len(holders), 1, "one member took the item")
        self.assertEqual(refused[holders[0]], [], "the one who took it was refused nothing")
        self.assertEqual(self.as_player("Bee", "GetClanInventory", {"ID": clan})["Instances"], [])

        points = self.as_player("Ace", "GetTasksForClan", {"ClanID": clan})["Tasks"]
        self.play_together("put", Ace=PUT)
        armoury = [item["ItemId"] for item in self.as_player("Ace", "GetClanInventory", {"ID": clan})["Instances"]]
        self.assertEqual(armoury, ["tracer_green"])
        self.assertNotIn("tracer_green", self.held("Ace"))
        tasks = self.as_player("Ace", "GetTasksForClan", {"ClanID": clan})["Tasks"]
        added = {task["ID"]: task["TaskState"]["CurrentStep"] for task in tasks}
        self.assertEqual(sum(added.values()), sum(task["TaskState"]["CurrentStep"] for task in points) + 1, added)


if __name__ == "__main__":
    unittest.main()
