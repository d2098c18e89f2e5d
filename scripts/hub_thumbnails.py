#!/usr/bin/env python3
"""Renders the picture of each mission that a fresh server's hub is seeded with: the mission is played headless for a
few seconds, a cut-scene camera follows the player's vehicle, and the frame, less the cut scene's bars, is kept as the
mission's JPEG thumbnail beside it (content/server/hub/thumbs/). Run it after changing a mission:

    scripts/hub_thumbnails.py [MISSION ...]
"""

import concurrent.futures
import os
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
HUB = ROOT / "content/server/hub"
GAME = Path(os.environ.get("VELKOR", ROOT / "build/release/velkor"))

# The frame is 16:9 with the cut scene's bars; its middle, 80 % of each side, is 16:9 again and free of them.
FRAME = (960, 540)
KEPT = (768, 432)
THUMB = "512x288"
SHOT_SECOND = 7

# What the game runs after the mission's own set-up: a chase view of the player's vehicle, by its kind.
FOLLOW = """
const thumbnailSpawnUnits = SpawnUnits;
SpawnUnits = function () {
  thumbnailSpawnUnits();
  setTimeout(() => {
    const unit = player.unit();
    if (!unit) return;
    const offsets = {Air: [14, 4, -22], Heli: [10, 4, -18], Navy: [55, 24, -130]};
    const [x, y, z] = offsets[units.get(unit).type] ?? [7, 3, -13];
    cine.begin();
    cine.followUnit(unit, x, y, z);
  }, 2000);
};
"""


def render(mission):
    with tempfile.TemporaryDirectory() as folder:
        script, shot = Path(folder) / mission.name, Path(folder) / "shot.png"
        script.write_text(mission.read_text() + FOLLOW)
        subprocess.run([GAME, "--headless", "--data", Path(folder) / "data", "--mission", script, "--autopilot",
                        "--seed", "1", "--seconds", str(SHOT_SECOND + 1), "--size", "x".join(map(str, FRAME)),
                        "--screenshot", f"{SHOT_SECOND}:{shot}"], check=True, capture_output=True)
        thumb = HUB / "thumbs" / (mission.stem + ".jpg")
        crop = f"{KEPT[0]}x{KEPT[1]}+{(FRAME[0] - KEPT[0]) // 2}+{(FRAME[1] - KEPT[1]) // 2}"
        subprocess.run(["convert", shot, "-crop", crop, "+repage", "-resize", THUMB, "-quality", "85", "-strip", thumb],
                       check=True)
        return thumb


def main():
    missions = [Path(name).resolve() for name in sys.argv[1:]] or sorted(HUB.glob("*.js"))
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for thumb in pool.map(render, missions):
            print(thumb.relative_to(ROOT))


if __name__ == "__main__":
    main()
