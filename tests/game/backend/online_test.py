#!/usr/bin/env python3
"""Plays the game's login against a real velkor-server on loopback, start after start, through the backend probe."""

import json
import re
import signal
import socket
import stat
import subprocess
import tempfile
import threading
import unittest
from pathlib import Path

from drive import GAME, SERVER, Server, environment


def dead_address():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return f"http://127.0.0.1:{probe.getsockname()[1]}"


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class Online(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)
        self.data, self.config = self.root / "player", self.root / "config"
        self.servers = []

    def tearDown(self):
        for server in self.servers:
            server.stop()
        self.folder.cleanup()

    def server(self, name="server"):
        self.servers.append(Server(self.root / name))
        return self.servers[-1]

    def play(self, scene, address):
        """The log and the report of one start of the game; the probe's verdict must be a pass."""
        report = self.root / "report.json"
        report.unlink(missing_ok=True)
        run = subprocess.run([GAME, "--headless", "--data", self.data, "--server", address, "--scene", scene,
                              "--report", report], capture_output=True, text=True, timeout=300,
                             env=environment(self.config))
        self.assertEqual(run.returncode, 0, run.stdout[-4000:] + run.stderr)
        self.assertIn("[BackendProbe] done", run.stdout)
        return run.stdout, json.loads(report.read_text())

    def on_disk(self):
        return b"".join(path.read_bytes() for folder in (self.data, self.config) for path in folder.rglob("*")
                        if path.is_file())

    def test_a_registered_player_logs_in_at_every_start_until_signing_out(self):
        server = self.server()
        log, report = self.play("probe-backend", server.address)
        for line in ["e-mail: ok", "user name: ok", "Steam login: ok", "Google login: ok", "Apple login: ok",
                     "Facebook login: ok", "OpenID: ok", "PlayStation: ok", "saved credential PASSWORD"]:
            self.assertIn(line, log)
        self.assertIn("wrong password: refused (1142): Invalid email address or password", log)
        self.assertIn("unknown account: refused (1001): User not found", log)
        self.assertIn("wrong password 10: refused (1142)", log)
        self.assertIn("wrong password 11: refused (1199): Too many wrong passwords", log)
        self.assertIn("the right password then: refused (1199)", log)
        (profile,) = re.findall(r"register \S+ as \S+: ok, profile (\w+)", log)
        self.assertEqual(report["online"]["profileId"], profile)
        self.assertTrue(report["online"]["displayName"].startswith("Ace "))
        self.assertEqual(report["online"]["server"], server.address)

        self.assertFalse((self.data / "Credential.json").exists())
        sealed = self.data / "Credential.json.sealed"
        self.assertTrue(sealed.exists())
        key = self.config / "velkor" / "secret.key"
        self.assertEqual(stat.S_IMODE(key.stat().st_mode), 0o600)
        self.assertNotIn(b"Password", self.on_disk())
        self.assertNotIn(b"@example.org", sealed.read_bytes())

        log, report = self.play("probe-backend-status", server.address)
        self.assertIn(f"[CloudSaveLoadManager] logged in as {profile}", log)
        self.assertEqual(report["online"]["loggedIn"], True)
        self.assertEqual(report["online"]["profileId"], profile)

        log, report = self.play("probe-backend-signout", server.address)
        self.assertIn("sign out: ok; saved credential none", log)
        self.assertFalse(sealed.exists())

        log, report = self.play("probe-backend-status", server.address)
        self.assertIn("[CloudSaveLoadManager] playing offline: Credential Not Found", log)
        self.assertEqual(report["online"], {"server": server.address, "loggedIn": False, "profileId": "",
                                            "displayName": ""})

    def test_without_a_server_every_call_is_answered_once_with_an_error(self):
        log, report = self.play("probe-backend-outage", dead_address())
        (calls, answered, failed) = map(int, re.search(r"(\d+) calls in \d+ rounds: (\d+) answered exactly once, "
                                                       r"(\d+) failed", log).groups())
        self.assertGreater(calls, 0)
        self.assertEqual(answered, calls)
        self.assertGreater(failed, 0)
        self.assertFalse(report["online"]["loggedIn"])
        print(f"no server: {calls} calls, frame ms {report['frameMs']}")

    def test_a_server_killed_mid_call_leaves_no_call_unanswered(self):
        server = self.server()
        threading.Timer(2.0, server.stop, args=(signal.SIGKILL,)).start()
        log, report = self.play("probe-backend-outage", server.address)
        self.assertIsNotNone(server.process.poll(), "the server was not killed during the run")
        (calls, answered) = map(int, re.search(r"(\d+) calls in \d+ rounds: (\d+) answered exactly once", log).groups())
        self.assertEqual(answered, calls)
        print(f"server killed: {calls} calls, frame ms {report['frameMs']}")


if __name__ == "__main__":
    unittest.main()
