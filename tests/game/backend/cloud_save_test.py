#!/usr/bin/env python3
"""Two data folders, two devices, one account on one real velkor-server on loopback: what each start of the cloud save
probe leaves on the device and in the account."""

import json
import re
import signal
import subprocess
import threading
import time
import unittest
from pathlib import Path

from drive import GAME, SERVER, OnServer, Server, environment

LOCAL = re.compile(r"\[CloudSaveProbe\] local xp=(-?\d+) gold=(-?\d+) bag=(\S*) insignia=(\S*) loadouts=(\S*)")
CLOUD = re.compile(r"\[CloudSaveProbe\] cloud xp=(\S+) gold=(\S+) GD=(-?\d+) insignia=(\S*) slot=\[(.*)\]")


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class CloudSave(OnServer):
    def start(self, device, orders, timeout=300):
        """The game with the probe in the device's data folder: its log, and what it printed last."""
        data = self.root / device
        data.mkdir(exist_ok=True)
        (data / "cloud-save-probe.json").write_text(json.dumps(orders))
        return subprocess.Popen([GAME, "--headless", "--data", data, "--server", self.server.address, "--scene",
                                 "probe-cloud-save"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                env=environment(self.root / f"config-{device}"))

    def play(self, device, **orders):
        run = self.start(device, orders)
        log, _ = run.communicate(timeout=300)
        self.assertEqual(run.returncode, 0, log[-4000:])
        self.assertIn("[CloudSaveProbe] done", log)
        local = LOCAL.findall(log)[-1]
        cloud = CLOUD.findall(log)[-1]
        return log, {"xp": int(local[0]), "gold": int(local[1]), "bag": local[2].split(","),
                     "insignia": set(filter(None, local[3].split(","))),
                     "loadouts": set(filter(None, local[4].split(",")))}, \
            {"xp": cloud[0], "gold": cloud[1], "GD": int(cloud[2]), "insignia": set(filter(None, cloud[3].split(","))),
             "slot": cloud[4]}

    def test_progress_follows_the_account_from_one_data_folder_to_another(self):
        log, a, cloud = self.play("a", login="manual", then="load", addExp=500, addItems=["hemtt"],
                                  unlockInsignia="a-star", loadoutVehicle="hemtt")
        self.assertIn("the data is already up to date", log)
        self.assertEqual((cloud["xp"], cloud["GD"]), ("500", 1000))
        self.assertIn("hemtt", cloud["slot"])

        # Less experience: the device's save leaves the account's slot alone, and unites the insignia and loadouts.
        log, b, cloud = self.play("b", login="manual", then="force-save", unlockInsignia="b-star",
                                  loadoutVehicle="t-72")
        self.assertEqual(b["xp"], 0)
        self.assertNotIn("hemtt", b["bag"])
        self.assertEqual(cloud["xp"], "500")
        self.assertIn("xp 500", cloud["slot"])
        self.assertEqual(cloud["insignia"], {"a-star", "b-star"})
        self.assertEqual(b["loadouts"], {"hemtt", "t-72"})

        # The load takes the account's progress and starts again from it.
        log, b, cloud = self.play("b", login="auto", then="load")
        self.assertIn("took the account's progress", log)
        self.assertEqual(b["xp"], 500)
        self.assertIn("hemtt", b["bag"])
        self.assertEqual(b["insignia"], {"a-star", "b-star"})

        # Equal experience: nothing to take; a second save and an unchanged push send nothing.
        log, b, cloud = self.play("b", login="auto", then="load", saveAgain=True, pushAgain=True)
        self.assertIn("the data is already up to date", log)
        self.assertIn("save again within 5 minutes: 0 requests", log)
        self.assertIn("push of unchanged files: 0 requests", log)

        # The first device spends gold, which is the master: the account follows it down, and the loadouts merged.
        log, a, cloud = self.play("a", login="auto", then="none", spendGold=200)
        self.assertEqual(a["gold"], 800)
        self.assertEqual(cloud["GD"], 800)
        self.assertEqual(a["loadouts"], {"hemtt", "t-72"})
        self.assertEqual(a["insignia"], {"a-star", "b-star"})

        # A device that holds another account's progress takes this one's, though it has more experience.
        log, c, cloud = self.play("c", login="manual", user="otherpilot", mail="otherpilot@example.org",
                                  then="force-save", addExp=900, addItems=["t-72"])
        self.assertEqual(cloud["xp"], "900")
        log, c, cloud = self.play("c", login="manual", then="load")
        self.assertIn("took the account's progress", log)
        self.assertEqual(c["xp"], 500)
        self.assertIn("hemtt", c["bag"])
        self.assertNotIn("t-72", c["bag"])
        self.assertEqual(cloud["xp"], "500", "the other account's progress never reached this one")

    def test_reports_made_offline_drain_in_order_at_login(self):
        log, _, _ = self.play("a", login="manual", then="none", reports=205)
        self.assertIn("reports queued offline: 200", log)
        self.assertIn("reports left: 0; tiers reached in turn: kills:10,kills:100", log)

    def test_killing_the_game_or_the_server_mid_save_loses_nothing_saved(self):
        self.play("a", login="manual", then="force-save", addExp=300, addItems=["hemtt"])
        for delay in (0.4, 0.8, 1.2, 1.6, 2.0, 2.5):
            run = self.start("a", {"login": "auto", "then": "force-save", "addExp": 10})
            time.sleep(delay)
            run.send_signal(signal.SIGKILL)
            run.communicate()
        log, a, cloud = self.play("a", login="auto", then="force-save")
        self.assertGreaterEqual(a["xp"], 300)
        self.assertIn("hemtt", a["bag"])
        self.assertEqual(cloud["xp"], str(a["xp"]))
        self.assertIn(f"xp {a['xp']}", cloud["slot"], "experience and slot are written together")

        # The server dies while a second device merges; after its restart the account holds what it held before.
        before = cloud
        data = self.server.data
        killer = threading.Timer(1.0, self.server.stop, args=(signal.SIGKILL,))
        killer.start()
        run = self.start("b", {"login": "manual", "then": "load", "unlockInsignia": "b-star"})
        run.communicate(timeout=300)
        killer.join()
        self.server = Server(data)
        log, b, cloud = self.play("b", login="manual", then="load")
        self.assertEqual(cloud["xp"], before["xp"])
        self.assertIn("hemtt", b["bag"])
        self.assertEqual(b["xp"], a["xp"])


if __name__ == "__main__":
    unittest.main()
