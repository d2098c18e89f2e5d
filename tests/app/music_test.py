#!/usr/bin/env python3
"""Listens to what the program plays: music in the menus and behind a result, as the mixed output written by --sound."""

import array
import math
import os
import subprocess
import tempfile
import unittest
import wave
from pathlib import Path

QUIET = 0.02  # of full scale, as the root of the mean square: some -34 dB, below which a player hears nothing over the room


def levels(*switches, window=3):
    """The loudness of each `window` seconds of what a headless run plays."""
    with tempfile.TemporaryDirectory() as folder:
        sound = Path(folder) / "out.wav"
        run = subprocess.run([os.environ["VELKOR"], "--headless", "--data", folder, "--sound", sound, *map(str, switches)],
                             capture_output=True, text=True, timeout=300)
        assert run.returncode == 0, run.stdout[-2000:] + run.stderr
        with wave.open(str(sound)) as mix:
            assert mix.getsampwidth() == 2
            step = mix.getframerate() * mix.getnchannels() * window
            samples = array.array("h", mix.readframes(mix.getnframes()))
    return [math.sqrt(sum(s * s for s in samples[at:at + step]) / step) / 32768 for at in range(0, len(samples) - step + 1, step)]


class Music(unittest.TestCase):
    def test_the_menus_play_music_and_so_does_the_result_of_a_match_lost_on_foot(self):
        menu = levels("--seconds", 30)
        self.assertTrue(all(level > QUIET for level in menu[2:]), [round(level, 3) for level in menu])

        # A new soldier who stands still outlives the first drone's strike, and the second finishes him in a minute and
        # a half; with him goes every sound of his own.
        with tempfile.NamedTemporaryFile("w", suffix=".input") as stay:
            stay.write("139 key K up\n")  # timed input keeps the result on the screen
            stay.flush()
            match = levels("--mode", "DroneDefense", "--seed", 1, "--input", stay.name, "--seconds", 110)
        self.assertTrue(all(level > QUIET for level in match[-4:]), [round(level, 3) for level in match])


if __name__ == "__main__":
    unittest.main()
