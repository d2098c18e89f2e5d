#!/usr/bin/env python3
"""Runs the developer's tool scenes headless and holds them to what they are for."""

import os
import re
import struct
import subprocess
import tempfile
import unittest
import zlib
from pathlib import Path


def run(data, scene, *switches):
    return subprocess.run([os.environ["VELKOR"], "--headless", "--data", data, "--scene", scene, *switches],
                          capture_output=True, text=True, timeout=300)


def alphas(png):
    """The alpha of every pixel of an 8-bit RGBA picture."""
    data = png.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    chunks, at = {}, 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        chunks[kind] = chunks.get(kind, b"") + data[at + 8:at + 8 + length]
        at += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert (depth, colour) == (8, 6), "not RGBA"
    raw, stride, previous, out = zlib.decompress(chunks[b"IDAT"]), width * 4, bytearray(width * 4), []
    for y in range(height):
        kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = row[x - 4] if x >= 4 else 0
            b = previous[x]
            c = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                row[x] = (row[x] + a) & 255
            elif kind == 2:
                row[x] = (row[x] + b) & 255
            elif kind == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append(row[3::4])
        previous = row
    return width, height, out


class Tools(unittest.TestCase):
    def test_the_icon_studio_writes_a_framed_icon_on_a_clear_background_for_each_model(self):
        with tempfile.TemporaryDirectory() as data:
            result = run(data, "icon-studio", "--seconds", "60")
            self.assertEqual(result.returncode, 0, result.stdout[-3000:])
            self.assertIn("[Icon] 5 of 5 icons saved", result.stdout)
            icons = sorted((Path(data) / "Images" / "UnitIcon").glob("*.png"))
            self.assertEqual([icon.name for icon in icons],
                             ["ah-64.png", "apc-2.png", "f-16.png", "m1-abrams.png", "su-25.png"])
            width, height, rows = alphas(icons[2])
            self.assertEqual((width, height), (512, 512))
            covered = sum(1 for row in rows for alpha in row if alpha > 250)
            self.assertGreater(covered, width * height // 20, "the model shows")
            border = [rows[0], rows[-1], bytes(row[0] for row in rows), bytes(row[-1] for row in rows)]
            # The picture is dithered, so the clear background may read 1 or 2 in 255.
            self.assertLessEqual(max(max(edge) for edge in border), 2, "a clear margin all round")

    def test_the_sound_test_repeats_its_gun_attack_as_often_as_it_is_told(self):
        with tempfile.TemporaryDirectory() as data:
            result = run(data, "test-tools", "--seconds", "45")
            self.assertEqual(result.returncode, 0, result.stdout[-3000:])
            said = re.findall(r"^(shoot!|attack done!)$", result.stdout, re.MULTILINE)
            self.assertEqual(said, ["shoot!", "attack done!", "shoot!", "attack done!", "shoot!"], result.stdout[-3000:])


if __name__ == "__main__":
    unittest.main()
