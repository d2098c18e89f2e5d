#!/usr/bin/env python3
"""Drives the menu's Items windows by touch against a real velkor-server: a bought tracer colour is equipped and tints
the tracers, and a bought crate opens into what the server rolled."""

import json
import sys
import unittest
import urllib.error
import urllib.request
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from drive import SERVER, SIGNED_IN, GameDrive, log_in, unwrap  # noqa: E402

LOGIN = log_in("ace", "secret-pass-1")

# The first slot of the grid holds the one item bought, the tracer colour; its card offers to equip it. The runs of
# waits let the grid fill and the replies land, each within ten seconds.
ITEMS = """
wait Items
click Items
""" + "wait ToCrates\n" * 50 + """touch 0 down 180 388
touch 0 up
wait Equip
click Equip
wait ToCrates
click ToCrates
wait Open
click Open
wait OK
click OK
""" + "wait ToCrates\n" * 50 + """window close
"""


class Account:
    """A player made and served over the wire, as the game would: its own session and purchases."""

    def __init__(self, address, user, password):
        self.address = address
        self.call("RegisterUser", {"Email": f"{user}@example.org", "Username": user, "Password": password,
                                   "DisplayName": user.capitalize()})
        self.token = self.call("LoginWithUsername", {"Username": user, "Password": password})["data"]["SessionToken"]

    def call(self, name, body):
        headers = {"Content-Type": "application/json"}
        if getattr(self, "token", None):
            headers["X-Velkor-Session"] = self.token
        request = urllib.request.Request(f"{self.address}/Client/{name}", data=json.dumps(body).encode(),
                                         headers=headers, method="POST")
        try:
            with urllib.request.urlopen(request) as reply:
                return json.loads(reply.read())
        except urllib.error.HTTPError as refusal:
            return json.loads(refusal.read())

    def function(self, name, parameter):
        result = self.call("ExecuteFunction", {"FunctionName": name, "FunctionParameter": parameter})["data"]
        return unwrap(result["FunctionResult"])

    def buy(self, item, price, store=""):
        reply = self.call("PurchaseItem", {"CatalogVersion": "QRVItems", "ItemId": item, "Price": price,
                                           "VirtualCurrency": "GD", "StoreId": store})
        assert reply["code"] == 200, reply

# The first slot holds the armour plating; its card upgrades it once, for gold. The runs of waits let the grid,
# the requirements and the reply come, each within ten seconds.
UPGRADE = """
wait Items
click Items
""" + "wait ToCrates\n" * 50 + """touch 0 down 180 388
touch 0 up
""" + "wait Upgrade\n" * 50 + "click Upgrade\n" + "wait Upgrade\n" * 50 + """click Close
wait ToCrates
window close
"""


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class ItemsMenu(GameDrive):
    seconds = 600
    touch = True

    def play(self, steps):
        return super().play(steps, extra=("--size", "1920x1080"))

    def test_gold_an_upgrade_charges_stays_charged_when_the_game_starts_again(self):
        player = Account(self.server.address, "ace", "secret-pass-1")
        player.function("AddProfileVirtualCurrency", {"Code": "GD", "Amount": 2180})
        player.buy("armor_plating", 2000)
        for _ in range(3):
            player.buy("scrap_metal", 60)

        def gold():
            return player.function("GetProfileVirtualCurrency", {})["Currencies"]["GD"]["Value"]

        # The local gold is the master: the login mirrors it into the account, and the upgrade then charges 300. Its
        # answer may reach the game before the window closes, or never.
        self.play(LOGIN.strip() + "\n" + UPGRADE.strip())
        plating = [item for item in player.function("GetProfileInventory", {})["Instances"]
                   if item["ItemId"] == "armor_plating"]
        self.assertEqual(plating[0]["CustomData"].get("UpgradeIndex"), "1")
        charged = gold()
        self.assertEqual(charged, 700, "the first login mirrored the 1,000 gold of a new player; the upgrade took 300")

        # A charge whose answer the game never hears, as late as an answer can land: made while it is closed.
        player.buy("scrap_metal", 60)

        # The next start mirrors only what the device itself earned or spent since it last agreed with the account.
        self.play(SIGNED_IN + "wait Items\nwindow close")
        self.assertEqual(gold(), charged - 60, "gold that the server charged came back")

    def test_by_touch_a_player_equips_a_tracer_colour_and_opens_a_crate(self):
        player = Account(self.server.address, "ace", "secret-pass-1")
        player.function("AddProfileVirtualCurrency", {"Code": "GD", "Amount": 2300})
        player.buy("tracer_amber", 1500)
        player.buy("supply_crate", 800, "Armoury")

        log = self.play(LOGIN.strip() + "\n" + ITEMS.strip())
        self.assertIn("[EquippedTracerColour] tracers of Amber Tracers", log)

        # The crate's gold is the player's on the device too: the next session's mirror of the wallet keeps it.
        gold = player.function("GetProfileVirtualCurrency", {})["Currencies"]["GD"]["Value"]
        self.play(SIGNED_IN + "wait Items\nwindow close")
        self.assertEqual(player.function("GetProfileVirtualCurrency", {})["Currencies"]["GD"]["Value"], gold)

        held = player.function("GetProfileInventory", {})["Instances"]
        kinds = [instance["ItemId"] for instance in held]
        self.assertNotIn("supply_crate", kinds, "the crate was opened, once")
        self.assertGreaterEqual(len(held), 2, "the tracer and what the crate dropped (scrap from two slots is one stack)")
        equipped = [instance["ItemId"] for instance in held if instance["CustomData"].get("IsEquipped") == "true"]
        self.assertEqual(equipped, ["tracer_amber"])


if __name__ == "__main__":
    unittest.main()
