#!/usr/bin/env python3
"""Two servers on one PostgreSQL database and a real game on each: the host opens a locked room on the first, the
guest finds it in the second's lobby, is sent to the first, and meets the host there."""

import os
import re
import subprocess
import sys
import unittest
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import rooms_test  # noqa: E402
from drive import SERVER, OnServer, Server  # noqa: E402

DATABASE = os.environ.get("VELKOR_TEST_DATABASE", "")


def psql(url, statement):
    subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", url, "-c", statement], check=True, capture_output=True)


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class RoomsAcrossServers(OnServer):
    start = rooms_test.Rooms.start
    finish = rooms_test.Rooms.finish

    def setUp(self):
        super().setUp()
        self.name = f"velkor_rooms_{os.getpid()}"
        psql(DATABASE, f"CREATE DATABASE {self.name}")
        shared = urllib.parse.urlsplit(DATABASE)._replace(path=f"/{self.name}").geturl()
        self.first = Server(self.root / "first", arguments=["--database", shared])
        self.second = Server(self.root / "second", arguments=["--database", shared])

    def tearDown(self):
        for server in (self.first, self.second):
            server.stop()
        psql(DATABASE, f"DROP DATABASE IF EXISTS {self.name} WITH (FORCE)")
        super().tearDown()

    def test_a_room_on_one_server_is_joined_from_another(self):
        self.finish(*self.start("host", "probe-backend", server=self.first.address))
        self.finish(*self.start("guest", "probe-backend", server=self.second.address))
        host = self.start("host", "probe-rooms-host", server=self.first.address)
        guest = self.start("guest", "probe-rooms-guest", server=self.second.address)
        host_log, host_report = self.finish(*host)
        guest_log, guest_report = self.finish(*guest)

        self.assertIn("[RoomsProbe] done", host_log)
        self.assertIn("[RoomsProbe] done", guest_log)
        self.assertRegex(guest_log, r'list: "Bridge Fight" Seoul Dogfight 1/8 locked')
        first_port = self.first.address.rsplit(":", 1)[1]
        self.assertRegex(guest_log, rf'room "Bridge Fight" is on http://127\.0\.0\.1:{first_port}')
        self.assertIn("wrong password: Wrong password", guest_log, "the password is checked where the room is")
        guest_name = guest_report["online"]["displayName"]
        host_name = host_report["online"]["displayName"]
        for log in (host_log, guest_log):
            self.assertIn(f"chat: {guest_name}: hello from the guest", log)
            self.assertIn(f"chat: {host_name}: <b>welcome</b> aboard", log)
        self.assertIn("host now: yes", guest_log)
        first_log = (self.first.data / "server.out").read_text()
        second_log = (self.second.data / "server.out").read_text()
        self.assertRegex(second_log, r'is sent to 127\.0\.0\.1:\d+ for room "Bridge Fight"')
        self.assertEqual(len(re.findall(r'is sent to .* for room "Bridge Fight"', first_log)), 0,
                         "the room's own server lets the guest in")


if __name__ == "__main__":
    if not DATABASE:
        print("Skipped: servers share only a PostgreSQL database, which ./check starts", file=sys.stderr)
        sys.exit(77)
    unittest.main()
