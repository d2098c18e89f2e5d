#!/usr/bin/env python3
"""The multiplayer test driver's scenarios, each on a real velkor-server and two real games on loopback: one line a
scenario with its verdict and time, and the last lines of each failing role's log.

    scripts/run_mp_test.py [--verdicts] BUILD [SCENARIO...]
        with no scenario, every one; "default" names the default one. With --verdicts the fire exchange's evidence
        lines (what the other's ghost showed) are printed but not judged: the verdicts, the ghost's tracking, the
        screenshot and the second round are.

Each game plays its role on a throw-away profile in the shared test folder, headless, so that its waits spend virtual
time fast. The games stay in their last screen after their verdict, as the driver leaves them; they are ended here,
each by its own process id."""

import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# name: the configuration, the roles that play it, and the real seconds a role may take.
SCENARIOS = {
    "default": ({"scenario": "", "roomName": "MPT Default"}, ("host", "virtual"), 600),
    "pvprules": ({"scenario": "pvprules", "roomName": "MPT Rules"}, ("host", "virtual"), 600),
    "hostleave": ({"scenario": "hostleave", "roomName": "MPT Leave"}, ("host", "virtual"), 600),
    "nohost": ({"scenario": "", "roomName": "MPT Nobody"}, ("virtual",), 600),
    "freeflight": ({"scenario": "freeflight", "roomName": "MPT Free", "modeIndex": 2, "hostVehicleType": "Air",
                    "vpVehicleType": "Air"}, ("host", "virtual"), 900),
    "latejoin": ({"scenario": "latejoin", "roomName": "MPT Late", "hostVehicleType": "Air", "vpVehicleType": "Air"},
                 ("host", "virtual"), 900),
    "botrespawn": ({"scenario": "botrespawn", "roomName": "MPT Bots", "bots": 2, "hostVehicleType": "Air"},
                   ("host",), 600),
    "armor": ({"scenario": "armor", "roomName": "MPT Armour", "missionSlot": "MPT_Armour.js",
               "missionFile": "MPT_Armour.js"}, ("host", "virtual"), 600),
    "coop": ({"scenario": "coop", "roomName": "MPT Coop", "missionSlot": "MPT_Coop.js",
              "missionFile": "MPT_MissileDefense.js", "hostVehicleType": "Air", "vpVehicleType": "Air",
              "vpTeam": "Red"}, ("host", "virtual"), 900),
    "lethal": ({"scenario": "lethal", "roomName": "MPT Lethal", "missionSlot": "MPT_Lethal.js",
                "missionFile": "MPT_MissileDefense.js", "hostVehicleType": "Air", "vpVehicleType": "Air",
                "vpTeam": "Red"}, ("host", "virtual"), 1200),
    # The joiner's folder holds no configuration, so it plays the lobby's auto-join test instead of the driver.
    "autojoin": ({"scenario": "", "roomName": "MPT Auto"}, ("host", "virtual"), 600),
}
GREETING = "hi from virtual player!"
MISSIONS = Path(__file__).resolve().parent.parent / "docs" / "missions" / "mptest"
FILE_OF_ROLE = {"host": "host", "virtual": "vp"}
LAST_LINES = 15
# In windows of their own (VELKOR_MP_WINDOWED=1) the games draw what they show, as a player's do.
WINDOWED = os.environ.get("VELKOR_MP_WINDOWED") == "1"


class Server:
    """velkor-server on a free loopback port with a data folder of its own, ended by its process id."""

    def __init__(self, binary, folder):
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "server.json").write_text(json.dumps({"Accounts": {}}))
        self.log = folder / "server.out"
        with open(self.log, "w") as output:
            self.process = subprocess.Popen([binary, "--data", folder, "--listen", "127.0.0.1:0"], stdout=output,
                                            stderr=subprocess.STDOUT)
        self.address = None
        give_up = time.monotonic() + 30
        while not self.address and self.process.poll() is None and time.monotonic() < give_up:
            if found := re.search(r"listening on (127\.0\.0\.1:\d+)", self.log.read_text()):
                self.address = f"http://{found.group(1)}"
            time.sleep(0.05)
        if not self.address:
            self.stop()
            raise RuntimeError(f"the server did not start: {self.log.read_text()}")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=30)


def play(build, name, folder, server):
    """Plays one scenario in `folder`; returns {role file: (verdict, log text)} and the seconds it took."""
    config, roles, patience = SCENARIOS[name]
    shared = folder / "MpTest"
    shared.mkdir(parents=True)
    (shared / "config.json").write_text(json.dumps(config))
    if mission := config.get("missionFile"):
        (shared / mission).write_text((MISSIONS / mission).read_text())
    alone = folder / "Alone"
    alone.mkdir()
    environment = {**os.environ, "XDG_CONFIG_HOME": str(folder / "config")}
    environment.pop("DBUS_SESSION_BUS_ADDRESS", None)
    games = []
    started = time.monotonic()
    try:
        for role in roles:
            own = alone if name == "autojoin" and role == "virtual" else shared
            command = [build / "velkor", "--server", server.address, "--mp-test", own, "--mp-role", role]
            if WINDOWED:
                command = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", *command]
            else:
                command.insert(1, "--headless")
            with open(folder / f"{role}.out", "w") as output:
                games.append(subprocess.Popen(command, stdout=output, stderr=subprocess.STDOUT, env=environment,
                                              start_new_session=True))
            time.sleep(1)
        if name == "autojoin":
            roles = ("host",)  # the joiner writes no result: the host's log shows its greeting
        results = {FILE_OF_ROLE[role]: None for role in roles}
        give_up = time.monotonic() + patience
        while None in results.values() and time.monotonic() < give_up:
            host_log = shared / "host.log"
            if name == "autojoin" and host_log.exists() and GREETING in host_log.read_text(errors="replace"):
                results["host"] = "GREETED"
            for role, game in zip(roles, games):
                done = shared / f"{FILE_OF_ROLE[role]}.done"
                if results[FILE_OF_ROLE[role]] is None and done.exists() and done.read_text().endswith("\n"):
                    results[FILE_OF_ROLE[role]] = done.read_text().strip()
                elif results[FILE_OF_ROLE[role]] is None and game.poll() is not None:
                    results[FILE_OF_ROLE[role]] = f"ended with status {game.returncode} and no result"
            time.sleep(0.2)
        seconds = time.monotonic() - started
    finally:
        # Each game leads a process group of its own, with its display when it has one: the group is ended by its id.
        for game in games:
            if game.poll() is None:
                os.killpg(game.pid, signal.SIGTERM)
                try:
                    game.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    os.killpg(game.pid, signal.SIGKILL)
                    game.wait()
    logs = {}
    for role, verdict in results.items():
        log = shared / f"{role}.log"
        logs[role] = (verdict or "no result in time", log.read_text() if log.exists() else "")
    return logs, seconds


RELAY = re.compile(r"FIRE_RELAY\[\w+\] firingSamples=(\d+)/")
FLIGHT = re.compile(r"FLIGHT_SYNC\[\w+\] inputChanges=(\d+)/\d+ surfaceMoves=(\d+)")


def lines_lack(logs, wanted):
    """The (role, pattern) pairs whose pattern no line of the role's log holds."""
    return [f"{role}: no \"{pattern}\"" for role, pattern in wanted
            if role in logs and not re.search(pattern, logs[role][1], re.MULTILINE)]


def freeflight_lacks(logs):
    lacking = lines_lack(logs, [("host", r"FF_HIT injected 2400 on the participant ghost"),
                                ("host", r"FF_D host in room: .* ghostBodies=0 "),
                                ("vp", r"FF_B participant in room: .* ghostBodies=0 "),
                                ("vp", r"FF_F participant still flying=True crown=True relayMine=True")])
    if found := re.search(r"FF_HIT participant hpStart=(\d+) hpMin=(\d+) died=False", logs["vp"][1]):
        if int(found.group(1)) - int(found.group(2)) > 1:
            lacking.append("vp: the injected points cost the owner more than 1")
    else:
        lacking.append("vp: no FF_HIT line of the participant that lived")
    return lacking


def latejoin_lacks(logs):
    return lines_lack(logs, [("host", r"LJ_A .* inStageLists=True"), ("vp", r"LJ_A .* inStageLists=True"),
                             ("vp", r"LJ_C1 round closed .* ownAvatars=0 "), ("vp", r"LJ_E round closed .* ownAvatars=0$")])


def botrespawn_lacks(logs):
    lacking = lines_lack(logs, [("host", r"BOTRESPAWN round 2 after wait aliveBots=2 botRespawns=4 ")])
    log = logs["host"][1]
    counts = set(re.findall(r"BOTRESPAWN round \d after wait .* avatars=(\d+) ", log))
    if len(counts) != 1:
        lacking.append(f"host: the avatar count changed: {sorted(counts)}")
    killed = re.search(r"\[(\d+\.\d)\] BOTRESPAWN final kill", log)
    ended = re.search(r"\[(\d+\.\d)\] BOTRESPAWN end state=(?!Stage)", log)
    if not killed or not ended or float(ended.group(1)) - float(killed.group(1)) > 20:
        lacking.append("host: the fifth kill did not end the match within 20 s")
    return lacking


def armor_lacks(logs):
    lacking = lines_lack(logs, [("vp", f"ARMOR_{step} ") for step in "ABCDEF"])
    if len(re.findall(r"ARMOR_[DF] .*knock-out credited kills=", logs["vp"][1])) < 2:
        lacking.append("vp: fewer than two credited kills")
    return lacking


def coop_lacks(logs):
    lacking = lines_lack(logs, [("host", r"CREDIT lastClaim: \S"), ("vp", r"MISSION_RECEIVED chars=\d+"),
                                ("host", r"MISSION_INSTALLED slot='[^']*' chars=\d+"),
                                ("host", r"A2G mounted Rafale AASM x3 holder on ")])
    installed = re.search(r"MISSION_INSTALLED slot='[^']*' chars=(\d+)", logs["host"][1])
    received = re.search(r"MISSION_RECEIVED chars=(\d+)", logs["vp"][1])
    if installed and received and installed.group(1) != received.group(1):
        lacking.append(f"vp: received {received.group(1)} chars of the {installed.group(1)} installed")
    if "timeout waiting for unit mirrors with ghosts" in logs["vp"][1]:
        lacking.append("vp: fewer than 3 mirror ghosts")
    return lacking


def lethal_lacks(logs):
    return lines_lack(logs, [("vp", r"LETHAL participant killed by NPC gunfire"),
                             ("vp", r"LETHAL_VP_DONE defeat flow complete, back in room"),
                             ("host", r"LETHAL host killed by NPC gunfire"),
                             ("host", r"LETHAL_HOST_DONE defeat flow complete, back in room")])


# The scenarios that judge their own lines, not the movement check's and the fire exchange's.
LATER = {"freeflight": freeflight_lacks, "latejoin": latejoin_lacks, "botrespawn": botrespawn_lacks,
         "armor": armor_lacks, "coop": coop_lacks, "lethal": lethal_lacks}


def shortfalls(name, logs, evidence=True):
    """What the scenario's logs lack; none when it went as it should."""
    if name == "autojoin":
        _, log = logs["host"]
        joined = re.search(r"\[(\d+\.\d)\] CHAT <> (.+) joined", log)
        greeted = re.search(r"\[(\d+\.\d)\] CHAT <([^>]+)> " + re.escape(GREETING), log)
        if not joined or not greeted or greeted.group(2) != joined.group(2):
            return ["host: no greeting from the player who joined"]
        late = float(greeted.group(1)) - float(joined.group(1))
        return [] if 1.5 <= late <= 4 else [f"host: the greeting came {late:.1f} s after the join"]
    if name == "nohost":
        verdict, log = logs["vp"]
        wanted = "FAIL: timeout waiting for session row 'MPT Nobody'"
        return [] if verdict == "FAIL" and wanted in log else [f"vp: no \"{wanted}\""]
    missing = [f"{role}: {verdict}" for role, (verdict, _) in logs.items() if verdict != "PASS"]
    if name in LATER:
        return missing + LATER[name](logs)
    for role, (_, log) in logs.items():
        if "GHOST TRACKED — movement sync OK" not in log:
            missing.append(f"{role}: the ghost was not tracked")
        if "SCREENSHOT " not in log:
            missing.append(f"{role}: no screenshot")
        if name == "default" and evidence:
            # The fire exchange fails nothing by itself: its lines are the evidence.
            firing = [int(n) for n in RELAY.findall(log)]
            flight = [(int(a), int(b)) for a, b in FLIGHT.findall(log)]
            if not firing or min(firing) == 0:
                missing.append(f"{role}: the ghost showed no firing")
            if not flight or min(a for a, _ in flight) == 0:
                missing.append(f"{role}: the ghost showed no input change")
            if not flight or min(b for _, b in flight) == 0:
                missing.append(f"{role}: the ghost moved no control surface")
        if name in ("default", "pvprules") and "SECOND_CYCLE complete" not in log:
            missing.append(f"{role}: no second cycle")
    return missing


def main():
    arguments = sys.argv[1:]
    evidence = "--verdicts" not in arguments
    arguments = [a for a in arguments if a != "--verdicts"]
    if not arguments:
        sys.exit(__doc__)
    build = Path(arguments[0]).resolve()
    names = arguments[1:] or list(SCENARIOS)
    unknown = [name for name in names if name not in SCENARIOS]
    if unknown:
        sys.exit(f"no scenario {', '.join(unknown)}: there are {', '.join(SCENARIOS)}")
    good = True
    with tempfile.TemporaryDirectory(prefix="velkor-mp-") as root:
        server = Server(build / "velkor-server", Path(root) / "server")
        try:
            for name in names:
                logs, seconds = play(build, name, Path(root) / name, server)
                missing = shortfalls(name, logs, evidence)
                if name == "default" and not evidence:
                    for role, (_, log) in logs.items():
                        for line in re.findall(r"(?:FIRE_RELAY|FLIGHT_SYNC)\[.*", log):
                            print(f"  {role}: {line}")
                good = good and not missing
                verdicts = "  ".join(f"{role} {verdict}" for role, (verdict, _) in logs.items())
                print(f"{name:<10} {'FAIL' if missing else 'PASS'}  {verdicts}  {seconds:.1f} s", flush=True)
                if missing:
                    print(f"  -- {'; '.join(missing)}")
                    for role, (_, log) in logs.items():
                        print(f"  -- the last lines of {role}.log:")
                        for line in log.splitlines()[-LAST_LINES:]:
                            print(f"  {line}")
        finally:
            server.stop()
    sys.exit(0 if good else 1)


if __name__ == "__main__":
    main()
