#!/usr/bin/env python3
"""Two real games and a real velkor-server on loopback: one opens a locked room, the other finds it, is refused with a
wrong password, joins, both chat, and when the first leaves the second becomes the host."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "backend"))
from online_test import GAME, SERVER, Server  # noqa: E402


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class Rooms(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)
        self.server = Server(self.root / "server")

    def tearDown(self):
        self.server.stop()
        self.folder.cleanup()

    def start(self, name, scene):
        """A game of its own player and config folders; the first start registers it, so later ones log in."""
        environment = {**os.environ, "XDG_CONFIG_HOME": str(self.root / name / "config")}
        environment.pop("DBUS_SESSION_BUS_ADDRESS", None)
        (self.root / name).mkdir(exist_ok=True)
        report = self.root / name / "report.json"
        command = [GAME, "--headless", "--data", self.root / name / "data", "--server", self.server.address,
                   "--scene", scene, "--report", report]
        return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                env=environment), report

    def finish(self, game, report):
        output, _ = game.communicate(timeout=240)
        self.assertEqual(game.returncode, 0, output[-5000:])
        return output, json.loads(report.read_text())

    def test_a_locked_room_is_found_joined_with_its_password_and_handed_over(self):
        for name in ("host", "guest"):
            self.finish(*self.start(name, "probe-backend"))
        host = self.start("host", "probe-rooms-host")
        time.sleep(1)
        guest = self.start("guest", "probe-rooms-guest")
        host_log, host_report = self.finish(*host)
        guest_log, guest_report = self.finish(*guest)

        self.assertIn("[RoomsProbe] done", host_log)
        self.assertIn("[RoomsProbe] done", guest_log)
        self.assertRegex(guest_log, r'list: "Bridge Fight" Seoul Dogfight 1/8 locked')
        self.assertIn("wrong password: Wrong password", guest_log)
        guest_name = guest_report["online"]["displayName"]
        host_name = host_report["online"]["displayName"]
        self.assertNotEqual(guest_name, host_name)
        for log in (host_log, guest_log):
            self.assertIn(f"chat: {guest_name}: hello from the guest", log)
            self.assertIn(f"chat: {host_name}: <b>welcome</b> aboard", log)
        self.assertRegex(host_log, rf"room: \"Bridge Fight\" 2/8 {re.escape(host_name)}\*\(me\)\[\d\] "
                                   rf"{re.escape(guest_name)}\[\d\]")
        self.assertIn(f"chat: *: {guest_name} is now the host", guest_log)
        self.assertIn("host now: yes", guest_log)
        room = guest_report["online"]["room"]
        self.assertEqual(room["name"], "Bridge Fight")
        self.assertEqual(room["members"], [guest_name])
        self.assertEqual(room["master"], guest_name)
        self.assertIn(room["team"], (3, 4))
        # What each window showed: the host and the guest in the room after the chat, the guest alone as the host.
        pictures = [self.root / "host" / "data" / "rooms-host.png", self.root / "guest" / "data" / "rooms-guest.png",
                    self.root / "guest" / "data" / "rooms-guest-host.png"]
        for picture in pictures:
            self.assertTrue(picture.exists(), picture)
            self.assertGreater(picture.stat().st_size, 10000, picture)
            if keep := os.environ.get("VELKOR_PICTURES"):
                shutil.copy(picture, keep)
        server_log = (self.server.data / "server.out").read_text() + (self.server.data / "server.log").read_text()
        self.assertNotIn("hunter2", server_log + host_log + guest_log.replace("wrong password", ""))


if __name__ == "__main__":
    unittest.main()
