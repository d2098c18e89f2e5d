#!/usr/bin/env python3
"""The multiplayer test driver's scenarios, each on a real velkor-server and two real games on loopback: one line a
scenario with its verdict and time, and the last lines of each failing role's log.

    scripts/run_mp_test.py [--verdicts] BUILD [SCENARIO...]
        with no scenario, every one; "default" names the default one. With --verdicts the fire exchange's evidence
        lines (what the other's ghost showed) are printed but not judged: the verdicts, the ghost's tracking, the
        screenshot and the second round are.

Scenarios play side by side, two games each: VELKOR_JOBS cores (8 unless set) give half as many at once.

A scenario passes when each role's verdict is as it should be and its log holds, in order and within their limits, the
lines that the scenario must log; the player's own profile must stay untouched.

Each game plays its role on a throw-away profile in the shared test folder, headless, so that its waits spend virtual
time fast. The games stay in their last screen after their verdict, as the driver leaves them; they are ended here,
each by its own process id."""

import concurrent.futures
import contextlib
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
    # The joiner's folder holds no configuration, so it plays the lobby's auto-join test instead of the driver.
    "autojoin": ({"scenario": "", "roomName": "MPT Auto"}, ("host", "virtual"), 600),
    "freeflight": ({"scenario": "freeflight", "roomName": "MPT Free", "modeIndex": 2, "hostVehicleType": "Air",
                    "vpVehicleType": "Air"}, ("host", "virtual"), 900),
    "latejoin": ({"scenario": "latejoin", "roomName": "MPT Late", "hostVehicleType": "Air", "vpVehicleType": "Air"},
                 ("host", "virtual"), 900),
    "coop": ({"scenario": "coop", "roomName": "MPT Coop", "missionSlot": "MPT_Coop.js",
              "missionFile": "MPT_MissileDefense.js", "hostVehicleType": "Air", "vpVehicleType": "Air",
              "vpTeam": "Red"}, ("host", "virtual"), 900),
    # The host's tank on the ground side, the joiner in a jet against it: the room brings the knocked-out tank back.
    "armor": ({"scenario": "armor", "roomName": "MPT Armour", "modeIndex": 1, "vpVehicleType": "Air",
               "vpTeam": "Air"}, ("host", "virtual"), 600),
    "lethal": ({"scenario": "lethal", "roomName": "MPT Lethal", "missionSlot": "MPT_Lethal.js",
                "missionFile": "MPT_AirDefence.js", "hostVehicleType": "Air", "vpVehicleType": "Air",
                "vpTeam": "Red"}, ("host", "virtual"), 1200),
    "botrespawn": ({"scenario": "botrespawn", "roomName": "MPT Bots", "bots": 2, "hostVehicleType": "Air"},
                   ("host",), 600),
    # What the configuration names that does not exist ends the run in a FAIL line (`REFUSED`), never in a crash.
    "badmode": ({"scenario": "", "roomName": "MPT Mode", "modeIndex": 9}, ("host",), 120),
    "badteam": ({"scenario": "", "roomName": "MPT Team", "vpTeam": "Purple"}, ("host", "virtual"), 300),
}
# The FAIL line of each role of a scenario that must be refused.
REFUSED = {
    "badmode": {"host": "modeIndex 9 names no mode (0 to 2)"},
    "badteam": {"host": "vpTeam 'Purple' names no team", "vp": "vpTeam 'Purple' names no team"},
}
GREETING = "hi from virtual player!"
FILE_OF_ROLE = {"host": "host", "virtual": "vp"}
LAST_LINES = 15
# In windows of their own (VELKOR_MP_WINDOWED=1) the games draw what they show, as a player's do.
WINDOWED = os.environ.get("VELKOR_MP_WINDOWED") == "1"
# With VELKOR_MP_KEEP=FOLDER the scenarios play in that folder, which keeps their logs and screenshots afterwards.
KEEP = os.environ.get("VELKOR_MP_KEEP")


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
    alone = folder / "Alone"
    alone.mkdir()
    # The player's own profile would lie under XDG_DATA_HOME: the test plays on throw-away ones and leaves it alone.
    environment = {**os.environ, "XDG_CONFIG_HOME": str(folder / "config"), "XDG_DATA_HOME": str(folder / "data")}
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


def lines(log, pattern):
    """(seconds, match) of each line of the log whose message matches the pattern from its start."""
    found = []
    for line in log.splitlines():
        stamp = re.match(r"\[(\d+\.\d)\] (.*)", line)
        if stamp and (match := re.match(pattern, stamp.group(2))):
            found.append((float(stamp.group(1)), match))
    return found


def first(log, pattern):
    found = lines(log, pattern)
    return found[0] if found else (None, None)


class Judge:
    """What one role's log lacks of what its scenario must log, in the words of the shortfall."""

    def __init__(self, role, log):
        self.role, self.log, self.missing = role, log, []

    def want(self, condition, what):
        if not condition:
            self.missing.append(f"{self.role}: {what}")

    def has(self, pattern, what):
        seconds, match = first(self.log, pattern)
        self.want(match, what)
        return seconds, match

    def in_order(self, patterns, what):
        """The lines appear, each after the one before."""
        at = -1.0
        for pattern in patterns:
            later = [(t, m) for t, m in lines(self.log, pattern) if t >= at]
            if not later:
                self.missing.append(f"{self.role}: {what}: no \"{pattern}\" after the line before")
                return
            at = later[0][0]


def judge_round(judge, role, shared, _):
    """Every two-player scenario: the run, the ghost's tracking over 50 m in its 22 s, and the screenshot at 12 s."""
    judge.in_order([r"START scenario=", r"MENU_READY", r"EQUIPPED ", r"IN_LOBBY ", r"STAGE_READY ", r"GHOST_SEEN ",
                    r"MOVE_START ", r"SCREENSHOT ", r"MOVE_END ", r"END verdict=PASS"], "the run's course")
    _, tracked = judge.has(r"MOVE_END ghostMaxDisplacement=(\d+) => GHOST TRACKED — movement sync OK",
                           "the ghost was not tracked")
    judge.want(not tracked or int(tracked.group(1)) > 50, "the ghost moved 50 m or less")
    judge.want(not re.search(r"SCREENSHOT \S+ \(not written\)", judge.log), "the screenshot was not written")
    judge.want((shared / f"{role}_shot.png").is_file(), f"no {role}_shot.png")
    # The progress lines come every 2 s of the check; the screenshot, at 12 s, falls between the sixth and seventh.
    judge.in_order([r"MOVE t=10 ", r"SCREENSHOT ", r"MOVE t=12 "], "no screenshot at 12 s")


def judge_default(judge, role, _, evidence):
    judge.has(r"HOST_FIRE ghostPool " if role == "host" else r"VP_FIRE hostGhostPool |VP skipping return fire",
              "no return of fire")
    judge.has(r"RAM_RESULT minDist=\d+ collisions=\d+|RAM skipped: ", "no ramming run")
    judge.has(r"SCENARIO_DONE $", "no end of the fire exchange")
    if role == "host":
        judge.has(r"VOICE after-off mic=False recording=False", "the voice check left the microphone on")
        judge.has(r"SELF_G \d+\.\d speed=", "no g log of its own")
    else:
        judge.has(r"VAPOR_1S rawGMax=", "no vapour probe")
        # The missile goes only from a jet that outlived its return fire: the host's guns may have ended it.
        missile, _ = first(judge.log, r"VP_MISSILE ")
        died, _ = first(judge.log, r"MY_UNIT_DEAD")
        done, _ = first(judge.log, r"SCENARIO_DONE $")
        judge.want(missile is not None or (died is not None and done is not None and died <= done), "no missile shot")
    if evidence:
        # The fire exchange fails nothing by itself: its lines are the evidence of what reached the other peer.
        firing = [int(m.group(1)) for _, m in lines(judge.log, r"FIRE_RELAY\[\w+\] firingSamples=(\d+)/")]
        flight = [(int(m.group(1)), int(m.group(2)))
                  for _, m in lines(judge.log, r"FLIGHT_SYNC\[\w+\] inputChanges=(\d+)/\d+ surfaceMoves=(\d+)")]
        judge.want(firing and min(firing) > 0, "the ghost showed no firing")
        judge.want(flight and min(a for a, _ in flight) > 0, "the ghost showed no input change")
        judge.want(flight and min(b for _, b in flight) > 0, "the ghost moved no control surface")


def judge_rematch(judge, *_):
    judge.in_order([r"REMATCH afterToMain ", r"REMATCH_RESULT secondMatchStarted=True ",
                    r"SECOND_CYCLE complete: back in room after two full matches"], "no second cycle")


def judge_rules(judge, role, *_):
    if role == "host":
        _, end = judge.has(r"RULES host end: kills=(-?\d+) state=(\w+)", "no end of the rules")
        judge.want(not end or int(end.group(1)) >= 5, f"{end.group(1) if end else 'no'} kills, not 5")
        judge.want(not end or end.group(2) != "Stage", "the match did not end by itself")
        started, _ = first(judge.log, r"RULES lethal #1 ")
        over, _ = first(judge.log, r"RULES host end: ")
        judge.want(started is not None and over is not None and over - started <= 180, "the match outlasted 180 s")
    else:
        _, end = judge.has(r"RULES vp end: respawns=(\d+)", "no end of the rules")
        judge.want(not end or int(end.group(1)) >= 3, f"{end.group(1) if end else 'no'} respawns, not 3")
    judge.has(r"SCENARIO_DONE pvprules", "no end of the rules scenario")


def judge_hostleave(judge, role, *_):
    if role == "host":
        judge.in_order([r"HOSTLEAVE leaving room mid-match", r"HOSTLEAVE host on menu, roomAlive=",
                        r"SCENARIO_DONE hostleave"], "the host did not leave")
        return
    _, ended = judge.has(r"HOSTLEAVE round ended (\d+\.\d)s after phase start", "the round did not end")
    judge.want(not ended or float(ended.group(1)) <= 60, "the result came after 60 s")
    back, _ = first(judge.log, r"REMATCH afterToMain ")
    crowned, _ = judge.has(r"HOSTLEAVE crown claimed, players=1", "the joiner did not take the crown")
    judge.want(back is not None and crowned is not None and crowned - back <= 20, "the crown came after 20 s")
    judge.has(r"SCENARIO_DONE hostleave", "no end of the host-leave scenario")


def judge_freeflight(judge, role, *_):
    if role == "host":
        judge.in_order([r"FF_RESPAWN ok ", r"FF_HIT injected 2400 on the participant ghost", r"FF_B host still flying=True",
                        r"FF_D host in room: joinVisible=True startVisible=False settingsStrip=False avatars=\d+ "
                        r"ghostBodies=0 ", r"FF_E host re-entered", r"FF_F host left the room"], "the host's flight")
    else:
        _, hit = judge.has(r"FF_HIT participant hpStart=(\d+) hpMin=(\d+) died=False", "the injected points killed it")
        judge.want(not hit or int(hit.group(1)) - int(hit.group(2)) <= 1, "the injected points cost the owner over 1")
        judge.has(r"FF_B participant in room: .* ghostBodies=0 ", "ghost bodies in the menu world")
        judge.has(r"FF_F participant still flying=True crown=True relayMine=True", "no crown and relay for the joiner")
        judge.has(r"FF_G participant back in room, startVisible=True", "no START MATCH for the new host")
    judge.has(r"SCENARIO_DONE freeflight", "no end of the free flight")


def judge_latejoin(judge, role, *_):
    judge.has(r"LJ_A .* inStageLists=True", "the late joiner's ghost is no target")
    if role == "vp":
        judge.has(r"LJ_C1 round closed .* ownAvatars=0 ", "an avatar in a round that ended while it loaded")
        judge.has(r"LJ_E round closed .* ownAvatars=0$", "an avatar in a round started stale")
        judge.has(r"LJ_D participant back in room, joinVisible=False", "JOIN MATCH with no round running")
    judge.has(r"SCENARIO_DONE latejoin", "no end of the late join")


def judge_botrespawn(judge, *_):
    _, start = judge.has(r"BOTRESPAWN avatars=(\d+) ", "no avatar count at the start")
    rounds = {int(m.group(1)): m for _, m in
              lines(judge.log, r"BOTRESPAWN round (\d) after wait aliveBots=(\d+) botRespawns=(\d+) avatars=(\d+) ")}
    judge.want(2 in rounds and rounds[2].group(3) == "4", "not 4 bot respawns after the second round")
    judge.want(start and all(m.group(4) == start.group(1) for m in rounds.values()), "the avatar count changed")
    killed, _ = judge.has(r"BOTRESPAWN final kill ", "no final kill")
    ended, _ = judge.has(r"BOTRESPAWN end state=(?!Stage)", "the fifth kill did not end the match")
    judge.want(killed is None or ended is None or ended - killed <= 20, "the match ended over 20 s after the kill")
    judge.has(r"SCENARIO_DONE botrespawn", "no end of the bot respawn")


def judge_armor(judge, role, *_):
    if role == "vp":
        judge.in_order([rf"ARMOR_{step} " for step in "ABCDEF"], "the armour's steps")
        judge.want(len(lines(judge.log, r"ARMOR_[DF] .*knock-out credited kills=")) >= 2, "not two credited kills")
    judge.has(r"SCENARIO_DONE armor", "no end of the armour scenario")


def judge_coop(judge, role, shared, _):
    if role == "host":
        judge.has(r"CREDIT lastClaim: src=", "no kill by a claim")
        judge.has(r"A2G mounted Rafale AASM x3 holder on ", "no AASM holder mounted")
    else:
        host_log = (shared / "host.log").read_text(errors="replace") if (shared / "host.log").exists() else ""
        _, installed = first(host_log, r"MISSION_INSTALLED slot='[^']*' chars=(\d+)")
        _, received = judge.has(r"MISSION_RECEIVED chars=(\d+)", "no mission received")
        judge.want(installed and received and installed.group(1) == received.group(1),
                   "the mission received is not the one installed")
        ghosts = [int(m.group(1)) for _, m in lines(judge.log, r"MIRRORS total=\d+ visibleGhosts=(\d+)")]
        judge.want(ghosts and max(ghosts) >= 3, "fewer than 3 mirror ghosts")
    judge.has(r"SCENARIO_DONE coop", "no end of the co-op")


def judge_lethal(judge, role, *_):
    if role == "host":
        judge.in_order([r"LETHAL host killed by NPC gunfire", r"LETHAL_HOST_DONE defeat flow complete, back in room"],
                       "the host's defeat")
    else:
        judge.in_order([r"LETHAL participant killed by NPC gunfire",
                        r"LETHAL_VP_DONE defeat flow complete, back in room"], "the joiner's defeat")
    judge.has(r"SCENARIO_DONE lethal", "no end of the lethal scenario")


def shortfalls(name, logs, shared, evidence=True):
    """What the scenario's logs lack; none when it went as it should."""
    if name == "autojoin":
        _, log = logs["host"]
        joined = re.search(r"\[(\d+\.\d)\] CHAT <> (.+) joined", log)
        greeted = re.search(r"\[(\d+\.\d)\] CHAT <([^>]+)> " + re.escape(GREETING), log)
        missing = []
        alone = shared.parent / "Alone"
        made = sorted(p.name for p in alone.iterdir() if not p.name.endswith(("-profile", ".key")))
        if made:
            missing.append(f"vp: without a configuration it made {', '.join(made)}")
        if not joined or not greeted or greeted.group(2) != joined.group(2):
            return missing + ["host: no greeting from the player who joined"]
        late = float(greeted.group(1)) - float(joined.group(1))
        return missing + ([] if 1.5 <= late <= 4 else [f"host: the greeting came {late:.1f} s after the join"])
    if name == "nohost":
        verdict, log = logs["vp"]
        judge = Judge("vp", log)
        judge.want(verdict == "FAIL", f"the verdict was {verdict}")
        lobby, _ = judge.has(r"IN_LOBBY ", "never reached the lobby")
        failed, _ = judge.has(r"FAIL: timeout waiting for session row 'MPT Nobody'$",
                              "no \"FAIL: timeout waiting for session row 'MPT Nobody'\"")
        judge.want(lobby is None or failed is None or failed - lobby >= 299, "gave up before 300 s")
        judge.has(r"END verdict=FAIL", "no end line")
        return judge.missing
    if name in REFUSED:
        missing = []
        for role, line in REFUSED[name].items():
            verdict, log = logs[role]
            judge = Judge(role, log)
            judge.want(verdict == "FAIL", f"the verdict was {verdict}")
            judge.has(re.escape(f"FAIL: {line}") + "$", f"no \"FAIL: {line}\"")
            judge.has(r"END verdict=FAIL errors=\d+", "no end line")
            missing += judge.missing
        return missing
    missing = [f"{role}: {verdict}" for role, (verdict, _) in logs.items() if verdict != "PASS"]
    for role, (_, log) in logs.items():
        judge = Judge(role, log)
        for judged in JUDGES.get(name, ()):
            judged(judge, role, shared, evidence)
        missing += judge.missing
    return missing


# What each two-player scenario must log, role by role. Each judge is called with the judge of the role's log, the
# role, the shared test folder and whether the fire exchange's evidence is judged.
JUDGES = {
    "default": (judge_round, judge_default, judge_rematch),
    "pvprules": (judge_round, judge_rules, judge_rematch),
    "hostleave": (judge_round, judge_hostleave),
    "freeflight": (judge_freeflight,),
    "latejoin": (judge_latejoin,),
    "coop": (judge_round, judge_coop, judge_rematch),
    "armor": (judge_round, judge_armor),
    "lethal": (judge_lethal,),
    "botrespawn": (judge_botrespawn,),
}


def untouched(folder):
    """The player's own profile and saved login stay as they were: the driver grants, equips, switches and logs in
    in the test's profiles only."""
    made = []
    for own in (folder / "data", folder / "config"):
        made += sorted(str(p.relative_to(folder)) for p in own.rglob("*")) if own.exists() else []
    return [f"the player's own profile was written: {', '.join(made[:5])}"] if made else []


def report(name, logs, seconds, missing, evidence):
    """The scenario's line, and what a failing one lacks with the last lines of its logs, as one block of text."""
    out = []
    if name == "default" and not evidence:
        for role, (_, log) in logs.items():
            out += [f"  {role}: {line}" for line in re.findall(r"(?:FIRE_RELAY|FLIGHT_SYNC)\[.*", log)]
    verdicts = "  ".join(f"{role} {verdict}" for role, (verdict, _) in logs.items())
    out.append(f"{name:<10} {'FAIL' if missing else 'PASS'}  {verdicts}  {seconds:.1f} s")
    if missing:
        out.append(f"  -- {'; '.join(missing)}")
        for role, (_, log) in logs.items():
            out.append(f"  -- the last lines of {role}.log:")
            out += [f"  {line}" for line in log.splitlines()[-LAST_LINES:]]
    return "\n".join(out)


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
    side_by_side = max(1, int(os.environ.get("VELKOR_JOBS", "8")) // 2)
    good = True
    if KEEP:
        Path(KEEP).mkdir(parents=True, exist_ok=True)
    with (contextlib.nullcontext(tempfile.mkdtemp(prefix="velkor-mp-", dir=KEEP)) if KEEP
          else tempfile.TemporaryDirectory(prefix="velkor-mp-")) as root:

        def run(name):
            # Each scenario has a server of its own: a room that another scenario's games hold open would draw the
            # auto-join test, which tries one room only.
            server = Server(build / "velkor-server", Path(root) / name / "server")
            try:
                logs, seconds = play(build, name, Path(root) / name, server)
            finally:
                server.stop()
            missing = shortfalls(name, logs, Path(root) / name / "MpTest", evidence)
            missing += untouched(Path(root) / name)
            return report(name, logs, seconds, missing, evidence), not missing

        with concurrent.futures.ThreadPoolExecutor(side_by_side) as pool:
            for text, passed in pool.map(run, names):
                good = good and passed
                print(text, flush=True)
    sys.exit(0 if good else 1)

if __name__ == "__main__":
    main()
