#!/usr/bin/env python3
"""The boundary check refuses each kind of forbidden include, and lets its lawful twin pass."""

import subprocess
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).resolve().parents[2] / "scripts/check_boundaries.py"

CASES = [
    ("engine/ui/a.cpp", '"game/core/b.h"', False),
    ("engine/ui/a.cpp", "<game/core/b.h>", False),
    ("engine/ui/a.hpp", '"game/core/b.h"', False),
    ("game/core/a.cpp", '"engine/ui/b.h"', True),
    ("game/units/a.cpp", "<LinearMath/btVector3.h>", False),
    ("game/units/a.cpp", '"engine/physics/leaky.h"', False),
    ("engine/physics/a.cpp", '"engine/physics/leaky.h"', True),
    ("game/hud/a.cpp", '"game/menus/b.h"', False),
    ("game/menus/a.cpp", '"game/devtools/b.h"', False),
    ("app/a.cpp", '"game/devtools/b.h"', True),
    ("game/hud/camera/a.h", '"game/audio/b.h"', False),
    ("game/hud/camera/a.cpp", '"game/audio/b.h"', False),
    ("game/audio/a.cpp", '"game/hud/camera/b.h"', True),
    ("game/units/air/a.h", '"game/weapons/b.h"', True),
    ("game/weapons/a.cpp", '"game/hud/camera/b.h"', False),
    ("game/core/stage/a.cpp", '"game/mission/b.h"', False),
    ("game/hud/a.cpp", '"game/input/b.h"', True),
    ("engine/platform/a.cpp", '"engine/ui/b.h"', False),
    ("game/units/a.cpp", '"../menus/b.h"', False),
    ("game/core/a.cpp", '"game/core/../menus/b.h"', False),
    ("game/core/a.cpp", '"game/core/./b.h"', False),
    ("game/audio/a.cpp", "<sndfile.h>", False),
    ("engine/audio/a.cpp", "<sndfile.h>", True),
    ("bake/icon/a.cpp", "<hb.h>", False),
    ("server/http/a.cpp", '"protocol/wire.h"', True),
    ("server/http/a.cpp", '"engine/base/json.h"', True),
    ("server/http/a.cpp", '"engine/scene/world.h"', False),
    ("server/http/a.cpp", '"game/core/b.h"', False),
    ("server/store/a.cpp", "<sqlite3.h>", True),
    ("game/backend/a.cpp", "<sqlite3.h>", False),
    ("game/backend/a.cpp", '"protocol/wire.h"', True),
    ("game/backend/a.cpp", '"server/http/b.h"', False),
    ("protocol/a.cpp", '"engine/net/b.h"', False),
    ("engine/net/a.cpp", "<curl/curl.h>", True),
    ("game/backend/a.cpp", "<curl/curl.h>", False),
    ("game/core/a.cpp", "<nlohmann/json.hpp>", False),
    ("engine/base/a.cpp", "<nlohmann/json.hpp>", True),
    ("game/hud/a.cpp", "<imgui.h>", False),
    ("engine/ui/a.cpp", "<imgui.h>", True),
    ("game/units/a.cpp", "<tiny_gltf.h>", False),
    ("engine/render/a.cpp", "<tiny_gltf.h>", True),
]


class Boundaries(unittest.TestCase):
    def test_includes(self):
        for file, include, allowed in CASES:
            with self.subTest(file=file, include=include), tempfile.TemporaryDirectory() as root:
                for name, included in {file: include, "engine/physics/leaky.h": "<LinearMath/btVector3.h>"}.items():
                    path = Path(root, name)
                    path.parent.mkdir(parents=True, exist_ok=True)
                    path.write_text(f"#include {included}\n")
                run = subprocess.run([CHECK, root], capture_output=True, text=True)
                self.assertEqual(run.returncode == 0, allowed, run.stderr)
                self.assertEqual(f"{file}:1: " in run.stderr, not allowed)


if __name__ == "__main__":
    unittest.main()
