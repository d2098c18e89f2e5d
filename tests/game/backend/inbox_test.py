#!/usr/bin/env python3
"""Drives the inbox from the main menu by touch against a real velkor-server: an operator sends a notification with a
reward, the player opens it, claims it once and removes it. With VELKOR_INBOX_SHOTS set to a folder, the game runs in
a window instead and leaves screenshots there."""

import base64
import gzip
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from online_test import GAME, PROVIDERS, SERVER, Server  # noqa: E402

# Each "wait" holds the steps after it until its control is there; a "shot" is a pause in which a windowed run takes a
# screenshot.
DRIVE = """
wait Account
click Account
wait LogIn
click Mail
text ace@example.org
click Password
text hunter22
click LogIn
wait OK
click OK
wait SignOut
click Back
wait Inbox
shot menu
click Inbox
wait Welcome to the front
shot list
click Welcome to the front
wait Claim
shot open
click Claim
wait Remove
shot claimed
click Remove
shot removed
click Back
shot back
window close
"""


def timed(steps):
    """One step every 0.3 s, and 3 s for each shot: the lines, and the shots by the second in the middle of each."""
    lines, shots, at = [], {}, 2.0
    for step in steps.strip().splitlines():
        if step.startswith("shot "):
            shots[step.split()[1]] = at + 1.5
            at += 3
            continue
        at += 0.3
        lines.append(f"{at:.1f} {step}")
    return "\n".join(lines) + "\n", shots


def unwrap(text):
    raw = base64.b64decode(text)
    return json.loads(gzip.decompress(raw[4:]).decode())


class Operator:
    """An account that the server's settings make an operator, calling the server as a host's tool would."""

    def __init__(self, server):
        self.server = server
        self.token = self.call("LoginWithEmailAddress", {"Email": "ops@example.org", "Password": "hunter22"})["SessionToken"]

    def call(self, name, body, token=None):
        request = urllib.request.Request(f"{self.server.address}/Client/{name}", data=json.dumps(body).encode(),
                                         headers={"Content-Type": "application/json"}, method="POST")
        if token:
            request.add_header("X-Velkor-Session", token)
        with urllib.request.urlopen(request, timeout=10) as reply:
            return json.loads(reply.read())["data"]

    def run(self, function, parameter):
        data = self.call("ExecuteFunction", {"FunctionName": function, "FunctionParameter": parameter}, self.token)
        return unwrap(data["FunctionResult"])


def operator_server(root):
    """A server whose settings name an operator: the account is made first, then the server starts again."""
    first = Server(root / "server")
    urllib.request.urlopen(urllib.request.Request(
        f"{first.address}/Client/RegisterUser", method="POST", headers={"Content-Type": "application/json"},
        data=json.dumps({"Email": "ops@example.org", "Password": "hunter22"}).encode()), timeout=10).read()
    operator = Operator(first)
    profile = operator.call("GetAccountInfo", {}, operator.token)["AccountInfo"]["ProfileId"]
    first.stop()
    settings = root / "server" / "server.json"
    settings.write_text(json.dumps({"Accounts": {"IdentityProviders": PROVIDERS, "Operators": [profile]}}))
    server = Server.__new__(Server)
    restart(server, root / "server")
    return server


def restart(server, folder):
    """Starts velkor-server on a data folder as it is, settings included."""
    server.data = folder
    log = folder / "server-again.out"
    with open(log, "w") as output:
        server.process = subprocess.Popen([SERVER, "--data", folder, "--listen", "127.0.0.1:0"], stdout=output,
                                          stderr=subprocess.STDOUT)
    server.address = None
    give_up = time.monotonic() + 30
    while not server.address and server.process.poll() is None and time.monotonic() < give_up:
        if found := re.search(r"listening on (127\.0\.0\.1:\d+)", log.read_text()):
            server.address = f"http://{found.group(1)}"
        time.sleep(0.05)
    assert server.address, f"the server did not start again: {log.read_text()}"


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class Inbox(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)
        self.server = operator_server(self.root)
        self.operator = Operator(self.server)
        self.operator.call("RegisterUser", {"Email": "ace@example.org", "Password": "hunter22", "DisplayName": "Ace"})
        self.player = self.operator.call("LoginWithEmailAddress",
                                         {"Email": "ace@example.org", "Password": "hunter22"})["ProfileId"]
        self.sent = self.operator.run("SendNotification", {"ProfileID": self.player,
                                                           "NotificationID": "welcome-pack"})["Notification"]

    def tearDown(self):
        self.server.stop()
        self.folder.cleanup()

    def play(self, shots, size):
        script = self.root / "drive.txt"
        text, moments = timed(DRIVE)
        script.write_text(text)
        environment = {**os.environ, "XDG_CONFIG_HOME": str(self.root / "config")}
        environment.pop("DBUS_SESSION_BUS_ADDRESS", None)
        command = [GAME, "--data", self.root / "player", "--server", self.server.address, "--input", script,
                   "--seconds", "300"]
        if shots:
            command = ["xvfb-run", "-a", "-s", f"-screen 0 {size}x24"] + [str(part) for part in command]
            command += ["--size", size] + [arg for name, t in moments.items() for arg in
                                           ("--screenshot", f"{t:.1f}:{shots}/inbox-{size}-{name}.png")]
        else:
            command[1:1] = ["--headless", "--touch"]
        game = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=environment)
        log = game.communicate(timeout=400)[0]
        self.assertEqual(game.returncode, 0, log[-4000:])
        return log

    def test_a_reward_sent_by_an_operator_is_claimed_once_in_the_inbox(self):
        shots = os.environ.get("VELKOR_INBOX_SHOTS")
        log = self.play(shots, os.environ.get("VELKOR_INBOX_SIZE", "1920x1080"))
        self.assertNotIn("[Input]", log, "every control was there to press")
        (profile,) = set(re.findall(r"\[CloudSaveLoadManager\] logged in as (\w+)", log))
        self.assertEqual(profile, self.player)
        self.assertIn("[NotificationBadge] 1", log, "the menu's badge counted the new notification")
        self.assertEqual(re.findall(r"\[NotificationDrawer\] claimed (\S+): (.*)", log)[0][1], "GD 500, DM 10")
        self.assertIn("[NotificationDrawer] removed", log)
        claim = self.operator.run("ClaimNotificationReward", {"ProfileID": profile, "ID": self.sent["InstanceID"]})
        self.assertEqual(claim["Error"]["QRVCode"], 48, "gone once removed")
        inbox = self.operator.run("GetNotifications", {"ProfileID": profile})
        self.assertEqual(inbox["Notifications"], [])


if __name__ == "__main__":
    unittest.main()
