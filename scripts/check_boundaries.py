#!/usr/bin/env python3
"""Checks the includes under a source folder against the boundaries in docs/architecture.md.

With --modules it prints instead each folder of a module and the module's first folder, in the order of modules, for
the build to link each module with those before it alone."""

import functools
import re
import sys
from pathlib import Path

# The modules in their order. Folders joined by "+" are one layer, and so one module.
ENGINE = "base scene physics audio platform render input camera ui script character recording net voice"
MATCH = "core+units+weapons+damage+ai+loadout+progress mission input+hud audio replay"
AROUND_MATCH = "menus backend multiplayer community livery placement editor devtools"

MATCH_MODULES = [f"game/{name}" for name in MATCH.split()]
OUTER_MODULES = [f"game/{name}" for name in AROUND_MATCH.split()]
ORDER = [f"engine/{name}" for name in ENGINE.split()] + ["protocol"] + MATCH_MODULES + OUTER_MODULES + ["bake", "app", "server"]
FOLDERS = {
    module: [f"{layer}{'/' if layer else ''}{folder}" for folder in names.split("+")]
    for module in ORDER
    for layer, _, names in [module.rpartition("/")]
}
MODULE_OF_FOLDER = {folder: module for module, folders in FOLDERS.items() for folder in folders}

# The server and the wire stand apart from the game: each may include only these.
ISLANDS = {"server": ["server", "protocol", "engine/base"], "protocol": ["protocol", "engine/base"]}

# The headers of each wrapped library, and the modules that may see them.
WRAPPED = {
    r"Bullet|LinearMath/|btBullet": ["engine/physics"],
    r"SDL": ["engine/platform"],
    r"libsecret/|glib|gio/": ["engine/platform"],
    r"epoxy/|GL/|GLES\d?/|EGL/": ["engine/platform", "engine/render"],
    r"js/|jsapi|jsfriendapi|mozilla/": ["engine/script"],
    r"sndfile": ["engine/audio"],
    r"freetype/|ft2build|hb[-.]|raqm|fribidi": ["engine/ui"],
    r"nlohmann/": ["engine/base"],
    r"imgui": ["engine/ui"],
    r"tiny_?gltf": ["engine/render"],
    r"curl/|openssl/": ["engine/net", "server"],
    r"sodium|enet/": ["engine/net", "server"],
    r"opus": ["engine/voice"],
    r"boost/|sqlite3|libpq|pqxx/|postgresql/": ["server"],
}

HEADERS = (".h", ".hpp", ".hh", ".inl")
SOURCES = HEADERS + (".cpp", ".cc")

INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)')


def module_of(path):
    parts = path.split("/")
    folder = "/".join(parts[:2]) if parts[0] in ("engine", "game") else parts[0]
    return MODULE_OF_FOLDER.get(folder, folder)


def is_ours(path):
    """Whether an include names one of our files, whichever its quotes."""
    return path.split("/")[0] in {module.split("/")[0] for module in ORDER}


def owners_of(library_header):
    return next((owners for pattern, owners in WRAPPED.items() if re.match(pattern, library_header)), None)


class Sources:
    def __init__(self, root):
        self.root = root
        self.files = sorted(str(path.relative_to(root)) for path in root.rglob("*") if path.suffix in SOURCES)

    @functools.cache
    def includes(self, file):
        """(line number, whether it is one of ours, path) for each include."""
        path = self.root / file
        lines = path.read_text().splitlines() if path.is_file() else []
        matches = ((number, INCLUDE.match(line)) for number, line in enumerate(lines, 1))
        return [(number, match[1] == '"' or is_ours(match[2]), match[2]) for number, match in matches if match]

    @functools.cache
    def wrapped_behind(self, header):
        """The headers of wrapped libraries that including one of ours brings along."""
        found, seen, pending = set(), {header}, [header]
        while pending:
            for _, ours, path in self.includes(pending.pop()):
                if not ours and owners_of(path):
                    found.add(path)
                elif ours and path not in seen:
                    seen.add(path)
                    pending.append(path)
        return sorted(found)


def problem_with_own(file, target):
    module, other = module_of(file), module_of(target)
    if any(part in (".", "..") for part in target.split("/")):
        return "is not a plain path from src/"
    if other not in ORDER:
        return "is not a path from src/ into a known module"
    if other == module:
        return None
    if module in ISLANDS and other not in ISLANDS[module]:
        return f"is outside what {module}/ may include: {', '.join(ISLANDS[module])}"
    if other in ("app", "bake", "server"):
        return "belongs to a program"
    if module.startswith("engine/") and other.startswith("game/"):
        return "is the game's, which the engine knows nothing of"
    if module in MATCH_MODULES and other in OUTER_MODULES:
        return "lies outside the match: use a signal or an interface"
    if other == "game/devtools" and module != "app":
        return "is a developer tool, which only app/ may include"
    if ORDER.index(other) > ORDER.index(module):
        if file.endswith(HEADERS):
            return "is of a later module: declare the type forward"
        return "is of a later module: reach it through a signal, or an interface that this module owns"
    return None


def problem_with_libraries(file, library_headers):
    for header in library_headers:
        owners = owners_of(header)
        if owners and module_of(file) not in owners:
            return f"brings in <{header}>, which only {' and '.join(owners)} may see"
    return None


def find_problems(sources):
    for file in sources.files:
        if module_of(file) not in ORDER:
            yield f"{file}:1: {module_of(file)} has no place in the order of modules"
            continue
        for line, ours, path in sources.includes(file):
            problem = ours and problem_with_own(file, path)
            problem = problem or problem_with_libraries(file, sources.wrapped_behind(path) if ours else [path])
            if problem:
                yield f"{file}:{line}: {path} {problem}"


if __name__ == "__main__":
    if sys.argv[1:] == ["--modules"]:
        for folders in FOLDERS.values():
            print("\n".join(f"{folder} {folders[0]}" for folder in folders))
        sys.exit(0)
    problems = list(find_problems(Sources(Path(sys.argv[1]))))
    for text in problems:
        print(f"{sys.argv[1]}/{text}", file=sys.stderr)
    sys.exit(1 if problems else 0)
