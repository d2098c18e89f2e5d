#!/usr/bin/env python3
"""Drives the menu's account panel by touch against a real velkor-server: register, log in, sign out, log in again."""

import re
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from drive import GAME, SERVER, OnServer, environment, log_in, timed  # noqa: E402

# Each "wait" holds the steps after it until its control is there, so a slow server only makes the drive longer.
DRIVE = """
wait Account
click Account
wait ToRegistration
click ToRegistration
wait Register
click Mail
text {mail}
click UserName
text {user}
click Password
text {password}
click PasswordRepeat
text {password}
click DisplayName
text {name}
click Register
wait OK
click OK
wait LogIn
click Mail
text {user}
click Password
text {password}
click LogIn
wait OK
click OK
wait SignOut
click Back
wait Account
click Account
wait SignOut
click SignOut
wait LogIn
click Back
""" + log_in("{user}", "{password}") + """wait Account
window close
"""


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class AccountMenu(OnServer):
    def drive(self, text, name):
        script = self.root / f"{name}.txt"
        script.write_text(text)
        run = subprocess.run([GAME, "--headless", "--touch", "--data", self.root / name, "--server", self.server.address,
                              "--input", script, "--seconds", "600"], capture_output=True, text=True, timeout=600,
                             env=environment(self.root / "config"))
        self.assertEqual(run.returncode, 0, run.stdout[-4000:] + run.stderr)
        self.assertNotIn("[Input]", run.stdout + run.stderr, "every control was there to press")
        return run.stdout

    def test_by_touch_a_player_registers_logs_out_and_logs_in_by_user_name(self):
        log = self.drive(timed(DRIVE, every=0.2)[0].format(mail="ace@example.com", user="ace", password="secret-pass-1", name="Ace"), "player")
        self.assertEqual(re.findall(r"\[AccountButton\] (logged \w+)", log),
                         ["logged out", "logged in", "logged out", "logged in"], "the icon follows the state")
        logins = re.findall(r"\[CloudSaveLoadManager\] logged in as (\w+)", log)
        self.assertEqual(len(logins), 2)
        self.assertEqual(logins[0], logins[1], "one account, twice")

        # The same display name with another address is refused, and the refusal names the display name.
        registration = DRIVE.split("wait OK")[0] + "wait OK\nclick OK\nwait Register\nwindow close"
        taken = self.drive(timed(registration, every=0.2)[0].format(mail="other@example.com", user="other", password="secret-pass-2",
                                                      name="Ace"), "second")
        self.assertIn("[RegistrationForm] refused: This display name is already taken", taken)


if __name__ == "__main__":
    unittest.main()
