#!/usr/bin/env python3
"""Publishing to the community hub by touch, in games against a real velkor-server on loopback: Ace makes a mission in
the editor and publishes it with the editor's own button, and Bee gets it and plays it; Ace's livery goes from
uploaded to changed and back under one id, keeps its country, and comes off the hub after two confirmations; the
livery hub narrows by vehicle and country, pages near its bottom and holds a player to ten gets a day; and a fresh
device brings back the liveries its player owns, but not one he removed. With VELKOR_PUBLISH_SHOTS set to a folder,
the games run in windows of VELKOR_PUBLISH_SIZE and leave screenshots there."""

import base64
import datetime
import json
import os
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parents[1] / "backend"))
from drive import SERVER, Players, Relay, hub_call, log_in, my_livery, paint, stamp, upload  # noqa: E402

HERE = Path(__file__).parent

MAKE_AND_PUBLISH = """
wait Modes
click Modes
wait Editor
click Editor
wait Add
click Add
wait T-72
click T-72
mouse 800 420
mouse left down
mouse left up
wait Place
click Place
mouse 900 560
mouse left down
mouse left up
wait Place
click Place
click Save
wait Filename
click Filename
text Outpost
click Open
wait Publish
shot editor
click Publish
wait ConfirmYes
shot published
click ConfirmYes
click Back
wait Community
click Community
wait My Uploads
click My Uploads
wait Outpost
shot uploads
window close
"""

GET_AND_PLAY = """
wait Modes
click Modes
wait Community
click Community
wait Outpost
click Outpost
wait DetailAction
shot detail
click DetailAction
wait Remove
click DetailClose
click Close
wait Missions
click Missions
wait [Community] Outpost
click [Community] Outpost
shot missions
click Open
wait Pause
shot playing
window close
"""

# Ace's livery: uploaded, changed by a second stamp and so marked, updated, and then refused a new country.
PAINT_UPDATE_RECOUNTRY = paint("Maple Leaf") + upload("Maple Leaf") + """
wait 1 decal · uploaded
shot uploaded
click Close
""" + stamp("ca") + """
wait Community
click Community
wait My Liveries
click My Liveries
wait 2 decals · changed since upload
shot changed
click Maple Leaf
wait DetailAction
click DetailAction
wait Yes
shot update
click Yes
wait OK
click OK
wait 2 decals · uploaded
shot updated
click Close
wait Country
click Country
wait ad
click ad
click Save
""" + my_livery("Maple Leaf") + """click DetailAction
wait OK
shot recountry
click OK
window close
"""

DELETE = """
wait Paint
click Paint
wait Community
click Community
wait Maple Leaf
click Action
wait Delete...
shot sure
click Delete...
wait Yes, delete
shot really
click Yes, delete
wait Vehicle: All vehicles
shot deleted
window close
"""

# Bee's livery hub: Popular first, paged at its bottom, then narrowed to his vehicle and to one country; the tenth
# get of his day passes and offers to apply the livery, the eleventh is refused.
def browse(popular, last, vehicle_first, country_first, refused):
    # A finger's drag up the cards, which lie under it both at the headless game's 1280 x 720 and in a window of
    # 1920 x 1080.
    drag = "touch 1 down 450 550\ntouch 1 move 450 430\ntouch 1 move 450 320\ntouch 1 up 450 320\n"
    return f"""
wait Paint
click Paint
wait Community
click Community
wait {popular}
shot popular
{drag * 16}wait {last}
shot paged
click Vehicle: All vehicles
wait This vehicle: M163 VADS
shot vehicles
click This vehicle: M163 VADS
wait {vehicle_first}
shot vehicle
click Country: All
wait ae
shot countries
click ae
wait {country_first}
click {country_first}
wait DetailAction
click DetailAction
wait Apply
shot offer
click Cancel
click {refused}
wait DetailAction
click DetailAction
wait OK
shot refused
click OK
window close
"""


# A fresh device's first run: the player signs in, and the game runs on while his liveries come back.
RESTORE = log_in("bee@example.org")

REMOVE = """
wait Paint
click Paint
wait Community
click Community
wait {name}
click {name}
wait DetailAction
click DetailAction
wait Remove
shot remove
click Remove
wait Get
window close
"""


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class HubPublish(Players):
    shots = os.environ.get("VELKOR_PUBLISH_SHOTS")
    size = os.environ.get("VELKOR_PUBLISH_SIZE", "1920x1080")

    def setUp(self):
        super().setUp()
        self.relay = Relay(self.server.address)
        self.addCleanup(self.relay.close)

    def address(self):
        return self.relay.address

    def hub(self, action, body, player=None):
        """The hub's reply to `action`, posted in `player`'s session when one is named."""
        return hub_call(self.server, action, {**body, "ticket": self.sessions[player]} if player else body)

    def liveries(self, **query):
        return self.hub("list", {"type": "Livery", "sort": "popular", "count": 50, **query})["items"]

    def publish(self, player, names, vehicle="m163-vads", country=""):
        """Each name a livery of `player`'s on the hub, all of one painted file: their ids, in order."""
        livery = (HERE / "maple-leaf.livery").read_bytes()
        picture = (HERE / "maple-leaf.jpg").read_bytes()
        ids = []
        for name in names:
            reply = self.hub("upload", {
                "type": "Livery", "name": name, "summary": "", "author": player,
                "file": base64.b64encode(livery).decode(), "thumb": base64.b64encode(picture).decode(),
                "props": {"vehicle": vehicle, "vehicle_name": "Shared", "country": country, "livery_format": 1}},
                player)
            self.assertTrue(reply["ok"], reply)
            ids.append(reply["item"]["id"])
        return ids

    def preferences(self, name):
        path = self.root / name / "player" / "preferences.json"
        return json.loads(path.read_text()) if path.exists() else {}

    def installed(self, name):
        folder = self.root / name / "player" / "Ugc"
        return {item.parent.name for item in folder.glob("*/item.json")}

    def test_a_mission_made_in_the_editor_is_published_and_another_player_gets_and_plays_it(self):
        self.register("Ace", "Bee")
        self.play_together("make", Ace=log_in("ace@example.org") + MAKE_AND_PUBLISH)
        ((body, reply),) = self.relay.hub("upload")
        self.assertEqual((body["type"], body["fileName"]), ("Mission", "Outpost.js"))
        mission = reply["item"]
        # My Uploads marks an item that moderation left alone "Public".
        ((_, mine),) = self.relay.hub("mine")
        self.assertEqual([(item["id"], item["hidden"]) for item in mine["items"]], [(mission["id"], False)])

        logs = self.play_together("play", Bee=log_in("bee@example.org") + GET_AND_PLAY)
        script = (self.root / "Bee" / "player" / "Ugc" / mission["id"] / "Outpost.js").read_text().splitlines()
        self.assertTrue(script[0].startswith("// MissionFormatVersion:"), script[:3])
        self.assertTrue(script[1].startswith("// Author: ") and script[1].endswith(f"(#{mission['creatorTag']})"),
                        script[:3])
        report = json.loads((self.root / "Bee" / "play.json").read_text())
        self.assertEqual([unit["name"] for unit in report["units"]].count("T-72"), 2, logs["Bee"][-2000:])
        self.assertEqual(self.preferences("Bee").get("ugc_livery_get_count", 0), 0, "a mission is not a livery get")

    def test_a_livery_goes_changed_and_back_under_one_id_keeps_its_country_and_is_deleted_after_two_confirmations(self):
        self.register("Ace", "Bee")
        self.play_together("paint", Ace=log_in("ace@example.org") + PAINT_UPDATE_RECOUNTRY)
        (first, update) = self.relay.hub("upload")  # the new country was refused before anything was sent
        self.assertNotIn("existing", first[0])
        livery = first[1]["item"]
        self.assertEqual((update[0]["existing"], update[1]["item"]["id"]), (livery["id"], livery["id"]))
        self.assertEqual([(item["id"], item["props"]["country"]) for item in self.liveries()], [(livery["id"], "")])

        # Another player's game shows him no Delete, and the hub refuses his word for it all the same.
        self.assertEqual(self.hub("delete", {"id": livery["id"]}, "Bee")["error"], "Not your upload")
        replace = {**update[0], "existing": livery["id"]}
        replace.pop("ticket")
        self.assertEqual(self.hub("upload", replace, "Bee")["error"], "Not your upload")

        self.play_together("delete", Ace=DELETE)
        (deleted,) = self.relay.hub("delete")
        self.assertTrue(deleted[1]["ok"], deleted)
        self.assertEqual(self.liveries(), [])

    def test_the_livery_hub_narrows_by_vehicle_and_country_pages_at_its_bottom_and_allows_ten_gets_a_day(self):
        self.register("Bee", "Cat", "Dan", "Eve", "Fay")
        tanks = self.publish("Dan", [f"Desert {n:02}" for n in range(1, 11)], vehicle="t-72", country="de")
        greens = self.publish("Cat", [f"Forest {n:02}" for n in range(1, 21)], country="de")
        self.publish("Dan", [f"Gulf {n:02}" for n in range(1, 7)], country="ae")
        # Likes put the other vehicle's liveries first and the Emirati ones last, so each filter brings others up.
        for player, items in (("Eve", tanks + greens), ("Fay", tanks)):
            for item in items:
                liked = self.hub("like", {"id": item, "like": True}, player)
                self.assertTrue(liked["ok"], liked)
        every = [item["name"] for item in self.liveries()]
        self.assertEqual(len(every), 36)
        ours = [item["name"] for item in self.liveries(vehicle="m163-vads")]
        emirati = [item["name"] for item in self.liveries(vehicle="m163-vads", country="ae")]
        self.assertTrue(every[0].startswith("Desert") and ours[0].startswith("Forest"), (every, ours))

        today = datetime.date.today().strftime("%Y%m%d")
        (self.root / "Bee" / "player").mkdir(parents=True)
        (self.root / "Bee" / "player" / "preferences.json").write_text(
            json.dumps({"ugc_livery_get_date": today, "ugc_livery_get_count": 9}))
        self.play_together("browse", Bee=log_in("bee@example.org") + browse(every[0], every[-1], ours[0], emirati[0],
                                                                            emirati[1]))
        pages = [body for body, _ in self.relay.hub("list") if not body.get("vehicle")]
        self.assertEqual([body["count"] for body in pages[:2]], [30, 30], "a page of 30, then the next at the bottom")
        self.assertTrue(pages[1].get("offset"), pages[1])
        kept = self.preferences("Bee")
        self.assertEqual(kept["ugc_livery_get_count"], 10, "the tenth get of the day counts")
        got = self.liveries(vehicle="m163-vads", country="ae")
        self.assertEqual(self.installed("Bee"), {got[0]["id"]}, "the eleventh is not fetched")

    def test_a_fresh_device_gets_its_owned_liveries_back_in_calls_of_a_hundred_but_not_one_it_removed(self):
        self.register("Bee", "Cat", "Dan")
        owned = self.publish("Cat", [f"Cat {n:03}" for n in range(125)])
        owned += self.publish("Dan", [f"Dan {n:03}" for n in range(125)])
        self.as_player("Bee", "SetProfilesData", {"ProfileID": self.ids["Bee"], "Key": "ugc_liveries",
                                                  "Value": ",".join(owned)})
        self.seconds = 90
        self.play_together("restore", Bee=RESTORE)
        self.assertEqual([len(body["ids"]) for body, _ in self.relay.hub("items")], [100, 100, 50])
        self.assertEqual(self.installed("Bee"), set(owned))
        self.assertEqual(self.preferences("Bee").get("ugc_livery_get_count", 0), 0, "restoring is not getting")

        first = self.liveries()[0]
        self.play_together("remove", Bee=REMOVE.format(name=first["name"]))
        self.assertNotIn(first["id"], self.installed("Bee"))
        self.seconds = 30
        self.play_together("again", Bee="wait Account\n")
        self.assertEqual(len(self.relay.hub("items")), 3, "nothing owned is missing")
        self.assertEqual(self.installed("Bee"), set(owned) - {first["id"]}, "the removed livery stays away")


if __name__ == "__main__":
    unittest.main()
