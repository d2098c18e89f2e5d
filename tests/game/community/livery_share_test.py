#!/usr/bin/env python3
"""A livery shared between two games by touch against a real velkor-server: Ace paints a flag on his vehicle, saves
it and uploads it from the editor's own liveries through the hub's upload dialog; Bee finds it in the editor's
community hub, which opens on its most popular liveries, gets it, takes the offer to apply it, and his vehicle wears
it from then on. With VELKOR_LIVERY_SHOTS set to a folder, the games run in windows of VELKOR_LIVERY_SIZE and leave
screenshots there."""

import json
import os
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parents[1] / "backend"))
from drive import SERVER, Players, hub_call, log_in, paint, upload  # noqa: E402

PAINT_AND_UPLOAD = paint("Maple Leaf") + """
wait Load
click Load
wait Maple Leaf
shot gallery
click Cancel
""" + upload("Maple Leaf", shots=True) + """
wait Maple Leaf
shot published
window close
"""

FIND_AND_APPLY = """
wait Paint
click Paint
wait Community
click Community
wait Maple Leaf
shot popular
click Vehicle: All vehicles
wait This vehicle: M163 VADS
shot picker
click This vehicle: M163 VADS
wait Maple Leaf
click Maple Leaf
wait DetailAction
click DetailAction
wait Yes
shot offer
click Yes
wait Community
shot worn
window close
"""


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class LiveryShare(Players):
    shots = os.environ.get("VELKOR_LIVERY_SHOTS")
    size = os.environ.get("VELKOR_LIVERY_SIZE", "1920x1080")

    def preferences(self, name):
        return json.loads((self.root / name / "player" / "preferences.json").read_text())

    def test_a_livery_painted_and_uploaded_by_one_player_is_found_applied_and_worn_by_another(self):
        self.register("Ace", "Bee")
        self.play_together("paint", Ace=log_in("ace@example.org") + PAINT_AND_UPLOAD)
        items = hub_call(self.server, "list", {"type": "Livery", "sort": "popular", "count": 10})["items"]
        self.assertEqual([item["name"] for item in items], ["Maple Leaf"], items)
        (livery,) = items
        self.assertTrue(livery.get("thumbUrl"), "the upload carries its picture")

        self.play_together("apply", Bee=log_in("bee@example.org") + FIND_AND_APPLY)
        self.assertTrue((self.root / "Bee" / "player" / "Ugc" / livery["id"] / "item.json").exists(), "Bee got it")
        kept = self.preferences("Bee")
        self.assertEqual(kept["ugc_livery_get_count"], 1, "one of today's gets")
        # The vehicle's current livery is what it wears in every match: somebody else's is kept enciphered, as shared.
        worn = kept.get(f"VehicleDecals_{livery['props']['vehicle']}", "")
        self.assertTrue(worn.startswith("VLKL1:"), kept)
        self.assertFalse([key for key in kept if key.startswith("VehicleDecalPreset_")], "Bee painted nothing himself")

if __name__ == "__main__":
    unittest.main()
