#!/usr/bin/env python3
"""Two real games and a real velkor-server on loopback: one opens a locked room, the other finds it, is refused with a
wrong password, joins, both chat, and when the first leaves the second becomes the host."""

import array
import json
import math
import os
import re
import shutil
import subprocess
import sys
import time
import unittest
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "backend"))
from drive import GAME, SERVER, OnServer, environment  # noqa: E402


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class Rooms(OnServer):
    def start(self, name, scene, *extra, windowed=False, server=None):
        """A game of its own player and config folders; the first start registers it, so later ones log in. A windowed
        game runs on the wall clock, as a player's does, in a display of its own. It finds the server at `server`, by
        default the test's own."""
        kept = environment(self.root / name / "config")
        (self.root / name).mkdir(exist_ok=True)
        report = self.root / name / "report.json"
        command = [GAME, *([] if windowed else ["--headless"]), "--data", self.root / name / "data", "--server",
                   server or self.server.address, "--scene", scene, "--report", report, *extra]
        if windowed:
            command = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", *command]
            # A window loads the display's, the bus's and the GL driver's libraries, which keep what they allocate past
            # the exit (a sanitizer build counts it as leaked, in frames of those libraries alone). The headless runs
            # of the same rooms, members and chat keep the leak check on our own code.
            kept["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                env=kept), report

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

    def test_the_hosts_voice_is_heard_by_the_guest_until_it_mutes(self):
        for name in ("host", "guest"):
            self.finish(*self.start(name, "probe-backend"))
        speech = self.root / "speech.wav"
        write_speech(speech, seconds=4)
        heard = self.root / "guest" / "heard.wav"
        # On the wall clock both, so that the voice comes as fast as it is played.
        host = self.start("host", "probe-rooms-host-voice", "--mic", speech, windowed=True)
        time.sleep(1)
        guest = self.start("guest", "probe-rooms-guest-voice", "--sound", heard, windowed=True)
        host_log, _ = self.finish(*host)
        guest_log, _ = self.finish(*guest)
        self.assertIn("[RoomsProbe] done", guest_log)
        self.assertIn("[RoomsProbe] talking", host_log)
        spoke = float(re.search(r"host speaks at ([\d.]+)", guest_log).group(1))
        silent = float(re.search(r"host falls silent at ([\d.]+)", guest_log).group(1))
        self.assertGreater(silent, spoke)

        with wave.open(str(heard)) as recording:
            rate = recording.getframerate()
            samples = array.array("h", recording.readframes(recording.getnframes()))
        def loudness(start, end):
            part = samples[int(start * rate) * 2:int(end * rate) * 2]
            return math.sqrt(sum(x * x for x in part) / max(1, len(part)))
        while_speaking = loudness(spoke, silent)
        after_mute = loudness(silent + 0.5, len(samples) / 2 / rate)
        print(f"voice: RMS {while_speaking:.0f} while the host speaks, {after_mute:.0f} after it mutes")
        self.assertGreater(while_speaking, 100, "the guest's mix holds the host's voice")
        self.assertLess(after_mute, 10, "and falls silent with the mute switch")

    def test_a_custom_mission_reaches_a_joiner_and_a_script_from_another_member_is_refused(self):
        for name in ("host", "guest"):
            self.finish(*self.start(name, "probe-backend"))
        host = self.start("host", "probe-rooms-host-mission")
        time.sleep(1)
        guest = self.start("guest", "probe-rooms-guest-mission")
        host_log, _ = self.finish(*host)
        guest_log, _ = self.finish(*guest)
        (published,) = re.findall(r"mission room on Seoul with hash ([0-9a-f]{12})", host_log)
        self.assertIn("lacks the mission: yes", guest_log)
        self.assertRegex(guest_log, rf"mission received: \d+ bytes, hash {published}")
        self.assertIn("the guest's script: Mission data hash mismatch", host_log)
        self.assertIn("host now: yes", guest_log)


def write_speech(path, seconds):
    """A voice-like sound: a 220 Hz buzz with its overtones, swelling and fading four times a second."""
    rate = 48000
    frames = array.array("h")
    for i in range(int(seconds * rate)):
        t = i / rate
        swell = 0.5 + 0.5 * math.sin(2 * math.pi * 4 * t)
        tone = sum(math.sin(2 * math.pi * 220 * k * t) / k for k in range(1, 6))
        frames.append(int(6000 * swell * tone))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(frames.tobytes())


if __name__ == "__main__":
    unittest.main()
