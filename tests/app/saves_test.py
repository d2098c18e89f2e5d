#!/usr/bin/env python3
"""What the player has saved survives a full disk, a read-only data folder and a kill at any moment."""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

MATCH = ["--headless", "--mode", "TankBattle", "--autopilot", "--seconds", "120"]
SAVED = ["preferences.json", "slot1.json"]  # what a match leaves in a fresh data folder
LOG, PREVIOUS_LOG = "velkor.log", "velkor-previous.log"

# Runs in a mount namespace of its own, on a data folder that is a tiny file system: a match that saves, then one on
# a full disk, then one on the folder made read-only, and last an evening of shopping in that folder, with gold enough
# for a jet put in the slot before it. Copies of the folder after each are kept in $OUT.
FAULTS = r"""
set -eu
mount -t tmpfs -o size=1m tmpfs "$DATA"
run() {
  status=0
  "$VELKOR" --data "$DATA" "$@" --report "$OUT/$name.json" > "$OUT/$name.log" 2>&1 || status=$?
  echo $status > "$OUT/$name.status"
  cp -a "$DATA" "$OUT/$name"
}
name=first run $MATCH --seed 1
head -c 2M /dev/zero > "$DATA/filler" 2> /dev/null || true
name=full run $MATCH --seed 2
rm "$DATA/filler"
mount -o remount,ro "$DATA"
name=readonly run $MATCH --seed 3
mount -o remount,rw "$DATA"
sed -i "s/\"gold\": [0-9]*/\"gold\": $GOLD/" "$DATA/slot1.json"
mount -o remount,ro "$DATA"
cp -a "$DATA" "$OUT/rich"
name=shopping run --headless --seconds 100 --input "$SHOPPING"
"""
GOLD = 5000
PRICE = 3000  # of the Su-25


def can_mount():
    return shutil.which("unshare") and subprocess.run(["unshare", "-rm", "true"], capture_output=True).returncode == 0


def contents(folder):
    return {file.name: file.read_bytes() for file in Path(folder).iterdir()
            if file.name not in (LOG, PREVIOUS_LOG, "filler")}


class Saves(unittest.TestCase):
    @unittest.skipUnless(can_mount(), "needs a mount namespace")
    def test_a_full_disk_or_a_read_only_folder_loses_nothing_and_says_so_once(self):
        with tempfile.TemporaryDirectory() as folder:
            out, data = Path(folder) / "out", Path(folder) / "data"
            out.mkdir()
            data.mkdir()
            environment = dict(os.environ, OUT=str(out), DATA=str(data), MATCH=" ".join(MATCH), GOLD=str(GOLD),
                               SHOPPING=str(Path(__file__).parent / "saves" / "shopping.input"))
            subprocess.run(["unshare", "-rm", "bash", "-c", FAULTS], env=environment, check=True, timeout=600)

            self.assertEqual((out / "first.status").read_text().strip(), "0", (out / "first.log").read_text())
            saved = contents(out / "first")
            self.assertEqual(sorted(saved), SAVED)
            first_log = (out / "first" / LOG).read_text()
            self.assertTrue(first_log)
            for fault in ("full", "readonly", "shopping"):
                with self.subTest(fault):
                    log = (out / f"{fault}.log").read_text()
                    self.assertIn((out / f"{fault}.status").read_text().strip(), ("0", "1"), log)
                    report = json.loads((out / f"{fault}.json").read_text())
                    if fault == "shopping":
                        self.assertEqual(report["gold"], GOLD - PRICE, log)  # bought, if only until the end
                        self.assertEqual(contents(out / fault), contents(out / "rich"))
                    else:
                        self.assertEqual(report["state"], "Result", log)
                        self.assertEqual(contents(out / fault), saved)
                    # The log that a player would send with a report of the trouble is the one before it began.
                    self.assertEqual((out / fault / PREVIOUS_LOG).read_text(), first_log)
                    # Each save is tried again on every change, but what fails is told once.
                    for line in (*(f"could not write {data / file}" for file in SAVED), "[PlayerProgress] saving failed",
                                 "[Preferences] could not be saved"):
                        self.assertEqual(log.count(line), 1, line)

    def test_a_kill_at_any_moment_loses_nothing_saved_before(self):
        kills = 12
        with tempfile.TemporaryDirectory() as folder:
            data = Path(folder)
            subprocess.run([os.environ["VELKOR"], *MATCH, "--data", data], capture_output=True, check=True)
            # Headless, a match is over in well under a second: the kills are spread over the length of one, so that
            # they fall anywhere from boot to the saves at its end, and not after the game has gone by itself.
            started = time.monotonic()
            subprocess.run([os.environ["VELKOR"], *MATCH, "--data", data], capture_output=True, check=True)
            length = time.monotonic() - started
            running = 0
            for seed in range(kills):
                before = self.saved(data)
                game = subprocess.Popen([os.environ["VELKOR"], *MATCH, "--data", data, "--seed", str(seed)],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(length * (seed + 0.5) / kills)
                running += game.poll() is None
                game.send_signal(signal.SIGKILL)
                game.wait()

                with self.subTest(seed=seed):
                    names = sorted(file.name for file in data.iterdir())
                    self.assertFalse([name for name in names if "broken" in name], names)
                    self.assertLessEqual(len([name for name in names if name.endswith(".tmp")]), 2, names)
                    after = self.saved(data)
                    self.assertGreaterEqual(after["gold"], before["gold"])
                    self.assertGreaterEqual(after["matches"], before["matches"])
            self.assertGreaterEqual(running, kills // 4, "most kills came after the game had ended by itself")

    @staticmethod
    def saved(data):
        """What a match adds to: each file must be whole to be read."""
        progress = json.loads((data / "slot1.json").read_text())
        preferences = json.loads((data / "preferences.json").read_text())
        return {"gold": progress["gold"], "matches": preferences["PlayCount"]}

if __name__ == "__main__":
    unittest.main()
