"""What the drives of the game against a real velkor-server share: the server on a free loopback port, an operator's
account served over the wire, a relay before the server that notes what a game calls, the menus' login and a livery's
painting and upload by touch, and the game played from a timed script of steps, headless or in a window of its own
that leaves screenshots."""

import base64
import gzip
import http.server
import json
import os
import re
import signal
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request
from pathlib import Path

GAME = Path(os.environ["VELKOR"])
SERVER = GAME.parent / "velkor-server"
# The stand-ins of the external identity providers, which a server enables only when its settings say so.
PROVIDERS = {"Google": True, "Steam": True, "Facebook": True, "Apple": True, "OpenId": True, "Playstation": True}


class Server:
    """velkor-server on a free loopback port with a data folder of its own, ended by its process id. `arguments` follow
    the program's own, such as the database that several servers share."""

    def __init__(self, folder, settings=None, arguments=()):
        self.arguments = [*arguments]
        self.data = Path(folder)
        self.data.mkdir(parents=True, exist_ok=True)
        (self.data / "server.json").write_text(
            json.dumps(settings or {"Accounts": {"IdentityProviders": PROVIDERS}}))
        self.start("server.out")

    def start(self, log_name):
        """Starts the program on the data folder as it is, settings included, and waits for its address."""
        log = self.data / log_name
        with open(log, "w") as output:
            self.process = subprocess.Popen([SERVER, "--data", self.data, "--listen", "127.0.0.1:0", *self.arguments],
                                            stdout=output, stderr=subprocess.STDOUT)
        self.address = None
        give_up = time.monotonic() + 30
        while not self.address and self.process.poll() is None and time.monotonic() < give_up:
            if found := re.search(r"listening on (127\.0\.0\.1:\d+)", log.read_text()):
                self.address = f"http://{found.group(1)}"
            time.sleep(0.05)
        assert self.address, f"the server did not start: {log.read_text()}"

    def stop(self, sign=signal.SIGTERM):
        if self.process.poll() is None:
            self.process.send_signal(sign)
            self.process.wait(timeout=30)


class Relay:
    """A loopback relay before the server for everything a game sends it. Each POST is noted in `self.calls`, in the
    order of arrival, as [time of arrival, path, body, reply], its reply filled in once the server has answered."""

    def __init__(self, target):
        self.calls = []
        calls = self.calls

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def relay(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                call = [time.monotonic(), self.path, body, b""]
                if self.command == "POST":
                    calls.append(call)
                kept = {key: value for key, value in self.headers.items()
                        if key.lower() not in ("host", "connection", "content-length")}
                request = urllib.request.Request(target + self.path, data=body if body else None, headers=kept,
                                                 method=self.command)
                try:
                    with urllib.request.urlopen(request, timeout=30) as reply:
                        status, data, headers = reply.status, reply.read(), reply.headers
                except urllib.error.HTTPError as error:
                    status, data, headers = error.code, error.read(), error.headers
                call[3] = data
                self.send_response(status)
                for key, value in headers.items():
                    if key.lower() not in ("connection", "content-length", "transfer-encoding", "date", "server"):
                        self.send_header(key, value)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            do_GET = do_PUT = do_POST = do_DELETE = relay

            def log_message(self, *_):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.address = f"http://127.0.0.1:{self.server.server_address[1]}"

    def functions(self):
        """The calls as (time of arrival, name): a cloud function's own name, or else the call's."""
        named = []
        for at, path, body, _ in list(self.calls):
            name = path.rsplit("/", 1)[-1]
            if name == "ExecuteFunction":
                name = json.loads(body).get("FunctionName", name)
            named.append((at, name))
        return named

    def hub(self, action):
        """The community hub's calls of `action` as (body, reply), each read as JSON."""
        return [(json.loads(body or b"{}"), json.loads(reply or b"{}")) for _, path, body, reply in list(self.calls)
                if path.startswith("/api/ugc/") and path.rsplit("/", 1)[-1] == action]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def unwrap(text):
    """A cloud function's result, as the server packs it."""
    raw = base64.b64decode(text)
    return json.loads(gzip.decompress(raw[4:]).decode())


def hub_call(server, action, body):
    """The community hub's reply to `action` with `body`, posted as a game posts it; a refusal's too."""
    request = urllib.request.Request(f"{server.address}/api/ugc/{action}", data=json.dumps(body).encode(),
                                     headers={"Content-Type": "application/json"}, method="POST")
    try:
        with urllib.request.urlopen(request, timeout=10) as reply:
            return json.loads(reply.read())
    except urllib.error.HTTPError as error:
        return json.loads(error.read())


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
    server = Server(root / "server")
    urllib.request.urlopen(urllib.request.Request(
        f"{server.address}/Client/RegisterUser", method="POST", headers={"Content-Type": "application/json"},
        data=json.dumps({"Email": "ops@example.org", "Password": "hunter22"}).encode()), timeout=10).read()
    operator = Operator(server)
    profile = operator.call("GetAccountInfo", {}, operator.token)["AccountInfo"]["ProfileId"]
    server.stop()
    (server.data / "server.json").write_text(
        json.dumps({"Accounts": {"IdentityProviders": PROVIDERS, "Operators": [profile]}}))
    server.start("server-again.out")
    return server


def log_in(mail, password="hunter22", close=True):
    """The steps of the menus' login by the account panel; with `close`, the panel is closed again after."""
    steps = f"""
wait Account
click Account
wait LogIn
click Mail
text {mail}
click Password
text {password}
click LogIn
wait OK
click OK
"""
    return steps + ("wait SignOut\nclick Back\n" if close else "")


# The steps of a game that starts logged in, from the credential that an earlier login stored: the account panel
# shows it signed in, and is closed again.
SIGNED_IN = """
wait Account
click Account
wait SignOut
click Back
"""


def stamp(flag):
    """The steps of one more stamp of the flag `flag` on the open paint screen, placed, and the livery saved."""
    return f"""
wait Add decal
click Add decal
wait {flag}
click {flag}
wait Place
click Place
click Save
"""


def paint(name, flag="ca"):
    """The steps from the menu of a vehicle's first livery: the flag `flag` stamped, and the livery saved as `name`."""
    return "wait Paint\nclick Paint" + stamp(flag) + f"""wait Filename
click Filename
text {name}
click Open
"""


def my_livery(name):
    """The steps from the paint screen to the detail of the player's own livery `name` in the community hub."""
    return f"""
wait Community
click Community
wait My Liveries
click My Liveries
wait {name}
click {name}
wait DetailAction
"""


def upload(name, shots=False):
    """The steps that upload the player's own livery `name` by the hub's dialog and take the word that it went; with
    `shots`, the detail ("mine"), the dialog and the word are shot."""
    shot = {label: f"shot {label}\n" if shots else "" for label in ("mine", "dialog", "uploaded")}
    return my_livery(name) + f"""{shot["mine"]}click DetailAction
wait Yes
{shot["dialog"]}click Yes
wait OK
{shot["uploaded"]}click OK
"""


def timed(steps, every=0.3):
    """One step every `every` seconds, and 3 s for each shot: the lines, and the shots by the second in the middle of
    each. Each "wait" holds the steps after it until its control is there, so a slow server only makes a drive
    longer. A step after "+ " follows the one before it at once, as a second quick tap does."""
    lines, shots, at = [], {}, 2.0
    for step in filter(None, (line.strip() for line in steps.splitlines())):
        if step.startswith("shot "):
            shots[step.split()[1]] = at + 1.5
            at += 3
            continue
        if step.startswith("+ "):
            step = step[2:]
        else:
            at += every
        lines.append(f"{at:.1f} {step}")
    return "\n".join(lines) + "\n", shots


def environment(config):
    """The game's environment, with a config folder of its own and the sealed credential file in place of the
    keyring of whoever runs the test."""
    kept = {**os.environ, "XDG_CONFIG_HOME": str(config)}
    kept.pop("DBUS_SESSION_BUS_ADDRESS", None)
    return kept


class OnServer(unittest.TestCase):
    """A test with a folder of its own, `self.root`, and a server in it, `self.server`, both ended with the test. With
    `operated`, the server's settings name an operator, `self.operator`, and a player Ace is registered."""

    operated = False

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)
        if not self.operated:
            self.server = Server(self.root / "server")
            return
        self.server = operator_server(self.root)
        self.operator = Operator(self.server)
        self.operator.call("RegisterUser", {"Email": "ace@example.org", "Password": "hunter22", "DisplayName": "Ace"})

    def tearDown(self):
        self.server.stop()
        self.folder.cleanup()


class GameDrive(OnServer):
    """A test whose game plays in `self.root` against `self.server`: `play` runs it on a timed script of steps."""

    shot_prefix = "game"
    seconds = 300
    touch = False

    def play(self, steps, shots=None, size=None, extra=(), data="player"):
        """The game's log, driven by `steps` until it closes; a windowed one of `size` leaves its shots in `shots`.
        Every control the steps name must have been there to press."""
        script = self.root / "drive.txt"
        text, moments = timed(steps)
        script.write_text(text)
        report = self.root / "drive.json"
        command = [GAME, "--data", self.root / data, "--server", self.server.address, "--input", script,
                   "--seconds", str(self.seconds), "--report", report, *extra]
        if shots:
            command = ["xvfb-run", "-a", "-s", f"-screen 0 {size}x24"] + [str(part) for part in command]
            command += ["--size", size] + [arg for name, t in moments.items() for arg in
                                           ("--screenshot", f"{t:.1f}:{shots}/{self.shot_prefix}-{size}-{name}.png")]
        else:
            command[1:1] = ["--headless", *(["--touch"] if self.touch else [])]
        game = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                env=environment(self.root / "config"))
        log = game.communicate(timeout=self.seconds + 100)[0]
        self.assertEqual(game.returncode, 0, log[-4000:])
        self.assertNotIn("[Input]", log, "every control was there to press")
        # A step that waits for what never comes holds the rest until the time is up.
        report = json.loads(report.read_text())
        self.assertTrue(report["inputFinished"], f"the drive ran to its end, waits for {report.get('inputWaitingFor')}")
        return log


class Players(OnServer):
    """A test whose players each play a game of their own, by touch, at the same time against `self.server`: each
    player's data, config and script lie in a folder of his name, so a second drive of his starts logged in. With
    `shots` set, the games run in windows of `size` and leave screenshots named for the drive and the player; with
    VELKOR_DRIVE_LOGS set to a folder, their logs are left there too."""

    operated = True
    seconds = 300
    shots = None
    size = "1920x1080"

    def limit(self):
        """How long a game may run: its clock is the wall's, in a window or headless (`--wall-clock`), as the games
        wait on each other."""
        return self.seconds

    def register(self, *names):
        """Registers the players, mailed as name@example.org, into `self.ids` and `self.sessions` by name. Ace is
        registered already."""
        self.ids, self.sessions = getattr(self, "ids", {}), getattr(self, "sessions", {})
        for name in names:
            mail = f"{name.lower()}@example.org"
            if name != "Ace":
                self.operator.call("RegisterUser", {"Email": mail, "Password": "hunter22", "DisplayName": name})
            login = self.operator.call("LoginWithEmailAddress", {"Email": mail, "Password": "hunter22"})
            self.ids[name], self.sessions[name] = login["ProfileId"], login["SessionToken"]

    def address(self):
        """Where the games find the server."""
        return self.server.address

    def as_player(self, name, function, parameter):
        """A cloud function's result, called in the player's own session."""
        data = self.operator.call("ExecuteFunction", {"FunctionName": function, "FunctionParameter": parameter},
                                  self.sessions[name])
        return unwrap(data["FunctionResult"])

    def play_together(self, drive, **steps):
        """Each player's `steps` in a game of his, all at once: their logs by name once every game has closed, each
        of which had every control there to press. A window under a virtual display draws far slower than a headless
        game, so its steps are spaced wider."""
        games = {name: self.start(drive, name, text) for name, text in steps.items()}
        logs = {name: game.communicate(timeout=self.limit() + 100)[0] for name, game in games.items()}
        if keep := os.environ.get("VELKOR_DRIVE_LOGS"):
            for name, log in logs.items():
                Path(keep, f"{drive}-{name}.log").write_text(log)
        for name, game in games.items():
            self.assertEqual(game.returncode, 0, f"{name}: {logs[name][-4000:]}")
            self.assertNotIn("[Input]", logs[name], f"every control was there for {name} to press")
            # A step that waits for what never comes holds the rest until the time is up.
            report = json.loads((self.root / name / f"{drive}.json").read_text())
            self.assertTrue(report["inputFinished"],
                            f"{name}'s drive {drive} ran to its end, waits for {report.get('inputWaitingFor')}: "
                            f"{logs[name][-2000:]}")
        return logs

    def start(self, drive, name, steps):
        folder = self.root / name
        folder.mkdir(exist_ok=True)
        script = folder / f"{drive}.txt"
        text, moments = timed(steps, every=1.0 if self.shots else 0.3)
        script.write_text(text)
        command = [GAME, "--data", folder / "player", "--server", self.address(), "--input", script,
                   "--seconds", str(self.limit()), "--touch", "--report", folder / f"{drive}.json"]
        if self.shots:
            command = ["xvfb-run", "-a", "-s", f"-screen 0 {self.size}x24"] + [str(part) for part in command]
            command += ["--size", self.size] + [arg for shot, t in moments.items() for arg in
                                                ("--screenshot", f"{t:.1f}:{self.shots}/{drive}-{name}-{shot}.png")]
        else:
            command[1:1] = ["--headless", "--wall-clock"]
        return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                env=environment(folder / "config"))
