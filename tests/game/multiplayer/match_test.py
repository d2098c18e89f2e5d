#!/usr/bin/env python3
"""Two real games and a real velkor-server on loopback play a dogfight room's match: both stages come up, the jets
start at the mid-air point facing each other, the host shoots the enemy bot down to the target, each game shows its own
team's result, both return to the room, and the rematch runs the same way. The host is shot down once a round and
comes back."""

import re
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import rooms_test  # noqa: E402
from drive import SERVER, OnServer  # noqa: E402
from slow_link import SlowLink  # noqa: E402

START = re.compile(r"\[MpMatchManager\] (.+) of team (\d) starts at (-?\d+),(-?\d+),(-?\d+) facing (-?\d+)")


@unittest.skipUnless(SERVER.exists(), "velkor-server is not built beside the game")
class Match(OnServer):
    start = rooms_test.Rooms.start
    finish = rooms_test.Rooms.finish

    def test_a_dogfight_to_the_target_ends_on_both_peers_with_their_own_results_and_a_rematch(self):
        for name in ("host", "guest"):
            self.finish(*self.start(name, "probe-backend"))
        host = self.start("host", "probe-match-host")
        time.sleep(1)
        guest = self.start("guest", "probe-match-guest")
        host_log, host_report = self.finish(*host)
        guest_log, _ = self.finish(*guest)
        self.assertIn("[MatchProbe] done", host_log, host_log[-4000:])
        self.assertIn("[MatchProbe] done", guest_log, guest_log[-4000:])
        for log in (host_log, guest_log):
            self.assertIn("chat: * Match starting!", log)
            self.assertNotIn("FAILED", log)

        # The first round: everyone at 6,000 m, the two teams on opposite sides facing each other, team-mates 300 m
        # apart in a line abreast, the people first.
        starts = {}
        for log in (host_log, guest_log):
            for who, team, x, y, z, yaw in START.findall(log.split("round 2")[0]):
                role = f"{who} of {team}" if who.startswith("BOT ") else ("host" if log is host_log else "guest")
                starts.setdefault(role, (int(team), float(x), float(y), float(z), float(yaw) % 360))
        print(f"starts: {starts}")
        self.assertEqual(len(starts), 4, starts)
        for team, x, y, z, yaw in starts.values():
            self.assertAlmostEqual(y, 6000, delta=1)
        by_team = {}
        for who, (team, x, y, z, yaw) in starts.items():
            by_team.setdefault(team, []).append((x, z, yaw))
        self.assertEqual(len(by_team), 2)
        (a, b) = by_team.values()
        self.assertAlmostEqual(abs(a[0][2] - b[0][2]), 180, delta=1, msg="facing each other")
        for mates in (a, b):
            (x1, z1, yaw1), (x2, z2, yaw2) = mates
            self.assertAlmostEqual(((x1 - x2) ** 2 + (z1 - z2) ** 2) ** 0.5, 300, delta=1)
            self.assertAlmostEqual(yaw1, yaw2, delta=0.5)

        # Five kills win it for the host's team, and lose it for the guest's when they are two. The host scores most
        # of them, but his team-mate bot fights too and may score one first: each round's five are the host's own
        # kills, each counted by the time the result is taken, and the bots' of his team.
        host_team, guest_team = starts["host"][0], starts["guest"][0]
        rounds = host_log.split("round 2: starting")
        self.assertEqual(len(rounds), 2)
        for played in rounds:
            (result, kills, bots) = re.findall(r"\[MatchProbe\] result: (\w+), kills (\d+), .* bot kills \"([^\"]*)\"",
                                               played)[0]
            shots = re.findall(r"\[MatchProbe\] shot down .*, kills (\d+)", played)
            self.assertEqual(result, "won")
            self.assertEqual(kills, shots[-1], "the winning kill is counted in the result")
            tally = dict(map(int, pair.split(":")) for pair in filter(None, bots.split(",")))
            self.assertEqual(int(kills) + tally.get(host_team, 0), 5, (kills, bots))
        guest_results = re.findall(r"\[MatchProbe\] result: (\w+)", guest_log)
        self.assertEqual(guest_results, ["won" if guest_team == host_team else "lost"] * 2)
        self.assertIn("team reached 5 kills".replace("team", f"team {host_team}"), host_log)
        self.assertEqual(len(re.findall(r"back in the room \"Match Probe\"", host_log)), 2)
        self.assertEqual(len(re.findall(r"back in the room \"Match Probe\"", guest_log)), 2)
        # Between the shots the enemy bot came back, each time on the host.
        self.assertRegex(host_log, r"shot down BOT 1 \(2\)")
        self.assertGreaterEqual(int(re.findall(r"respawned bots (\d+)", host_log)[0]), 4)
        # Shot down by the enemy bot, the host came back in a new jet each round, and the bot's kill went to its
        # team's tally, which the guest read off the host.
        self.assertEqual(host_log.count("respawned: 1, a new vehicle yes"), 2)
        self.assertRegex(guest_log, rf'result: lost, .* bot kills "[^"]*{guest_team}:[1-9]')
        self.assertIn("restored: session plays 0 (before 0), flight override none, forced map \"\"", host_log)
        self.assertEqual(host_report["online"]["room"]["name"], "Match Probe")

    def test_the_host_quitting_in_combat_ends_the_match_on_the_guest_who_returns_to_the_room(self):
        for name in ("host", "guest"):
            self.finish(*self.start(name, "probe-backend"))
        host = self.start("host", "probe-match-host-quits")
        time.sleep(1)
        guest = self.start("guest", "probe-match-guest-left")
        host_log, _ = self.finish(*host)
        guest_log, _ = self.finish(*guest)
        self.assertIn("[MatchProbe] leaving in combat", host_log, host_log[-4000:])
        self.assertIn("[MatchProbe] done", guest_log, guest_log[-4000:])
        self.assertIn('heard error "Host left the match"', guest_log)
        self.assertIn("[MatchProbe] result: lost", guest_log)
        self.assertIn('back in the room "Quit Probe"', guest_log)

    def test_a_guests_flares_and_missiles_show_on_the_host(self):
        for name in ("host", "guest"):
            self.finish(*self.start(name, "probe-backend"))
        host = self.start("host", "probe-match-host-watches")
        time.sleep(1)
        guest = self.start("guest", "probe-match-guest-fires")
        host_log, _ = self.finish(*host)
        guest_log, _ = self.finish(*guest)
        self.assertIn("[MatchProbe] done", guest_log, guest_log[-4000:])
        (flares, missiles) = map(int, re.findall(r"fired (\d+) flares and (\d+) missiles", guest_log)[0])
        self.assertGreater(flares, 0)
        played = int(re.findall(r"played (\d+) relayed records", host_log)[0])
        self.assertGreaterEqual(played, flares)
        self.assertGreater(missiles, 0)
        self.assertRegex(host_log, r"a mirror of the guest's \S+/Missile")

    def test_free_flight_goes_on_under_a_new_host_and_takes_a_late_joiner(self):
        for name in ("host", "guest", "late"):
            self.finish(*self.start(name, "probe-backend"))
        host = self.start("host", "probe-match-host-flies-free")
        time.sleep(1)
        guest = self.start("guest", "probe-match-guest-takes-over")
        host_log, _ = self.finish(*host)
        late = self.start("late", "probe-match-late-joiner")
        guest_log, _ = self.finish(*guest)
        late_log, _ = self.finish(*late)
        self.assertIn("[MatchProbe] leaving in combat", host_log, host_log[-4000:])
        self.assertIn("hosting the running match: yes, relay mine", guest_log, guest_log[-4000:])
        self.assertIn("still in the match: yes, errors 0", guest_log)
        self.assertNotIn("Host left the match", guest_log)
        self.assertIn("[MatchProbe] joined the running match", late_log, late_log[-4000:])
        self.assertRegex(late_log, r"ghost of \S+ \S+ moved")

    def duel(self, host_scene, guest_scene, *switches):
        """The logs of a host and a guest of the duel probe, both of which must be done."""
        for name in ("host", "guest"):
            self.finish(*self.start(name, "probe-backend"))
        host = self.start("host", host_scene, *switches)
        time.sleep(1)
        guest = self.start("guest", guest_scene, *switches)
        host_log, _ = self.finish(*host)
        guest_log, _ = self.finish(*guest)
        for log in (host_log, guest_log):
            self.assertIn("[DuelProbe] done", log, log[-4000:])
        return host_log, guest_log

    def test_ghosts_stay_where_their_owners_poses_put_them_across_either_peers_origin_shifts(self):
        host_log, guest_log = self.duel("probe-duel-host", "probe-duel-guest")
        for me, log in (("host", host_log), ("guest", guest_log)):
            other = "guest" if me == "host" else "host"
            sights = dict(re.findall(r"while the (\w+) flew: (.*)", log))
            print(f"{me}: {sights}")
            self.assertEqual(set(sights), {"host", "guest"})
            for flier, sight in sights.items():
                (frames, owner_before, owner_after, owner_shifts, here_before, here_after, here_shifts,
                 fastest) = re.fullmatch(r"the \w+'s ghost in (\d+) frames, at most (.*) off before the owner's first "
                                         r"shift and (.*) after \((\d+) there\), (.*) before this peer's first shift and "
                                         r"(.*) after \((\d+) here\); fastest pose to pose (\d+) m/s", sight).groups()
                self.assertGreater(int(frames), 100)
                # The one that flew went twice past the shift distance: its own origin shifted, the other's did not.
                self.assertGreaterEqual(int(here_shifts if flier == me else owner_shifts), 2, sight)
                self.assertEqual(int(owner_shifts if flier == me else here_shifts), 0, sight)
                for error in (owner_before, owner_after, here_before, here_after):
                    if error != "none":
                        self.assertLess(float(error.removesuffix(" m")), 0.01, sight)
                # The poses that came in moved at the owner's speed, with no jump of a shift's size between two.
                if flier == other:
                    self.assertGreater(int(fastest), 300, sight)
                    self.assertLess(int(fastest), 1000, sight)
            (apart,) = re.findall(rf"the {other} says it rests at .*, ([\d.]+) m apart", log)
            self.assertLess(float(apart), 0.05, "the ghost stops where its owner stopped")

        self.assertIn("two hits of 30 and 25: hit points 100.0 -> 45.0, lost 55.0", host_log)
        (back,) = re.findall(r"back after ([\d.]+) s of the game's clock .* in a new jet: yes, life 1 -> 2", host_log)
        self.assertAlmostEqual(float(back), 4, delta=0.2)
        ((before, after),) = re.findall(r"a report of 30 on the old jet: hit points ([\d.]+) -> ([\d.]+)", host_log)
        self.assertEqual(before, after, "a report on the old jet takes nothing")
        ((before, after),) = re.findall(r"a report of 10 on the new jet: hit points ([\d.]+) -> ([\d.]+)", host_log)
        self.assertAlmostEqual(float(before) - float(after), 10, delta=0.01)

    def test_hits_on_a_ghost_in_free_flight_cost_its_owner_nothing(self):
        host_log, guest_log = self.duel("probe-duel-host-free", "probe-duel-guest-free")
        self.assertIn("combat no", host_log)
        self.assertIn("hit the host's ghost for 30 and 25", guest_log)
        self.assertIn("two hits of 30 and 25: hit points 100.0 -> 100.0, lost 0.0", host_log)

    def test_a_mission_jet_that_a_joiner_shoots_down_is_the_joiners_kill_and_its_wreck_falls_and_goes(self):
        # On the wall's clock: a headless game's own runs ahead while it waits for the other's claim, and the mission's
        # enemy would fight the host's idle jet for many of its seconds before the claim comes.
        host_log, guest_log = self.duel("probe-duel-host-wreck", "probe-duel-guest-wreck", "--wall-clock")
        self.assertIn("the guest flies a mig-29 here", host_log, "the vehicle that the mission gave the joiner")
        self.assertRegex(host_log, r"the enemy died, killed by MPGHOST_mig-29; the kill is credited to \".*ghost=MPGHOST")
        self.assertIn("the ghost came loose of its mirror: dead yes, falling yes", guest_log)
        ((fell, gone),) = re.findall(r"the wreck here fell (\d+) m and went after ([\d.]+) s; this player's kills 0 -> 1",
                                     guest_log)
        print(f"the wreck on the guest fell {fell} m and went after {gone} s")
        self.assertGreater(int(fell), 50)
        self.assertAlmostEqual(float(gone), 15, delta=0.1)

    def test_over_a_slow_lossy_link_both_peers_fly_and_every_kill_and_result_arrives(self):
        # 100 ms each way and 2 % of the room's datagrams lost, between each game and the server.
        link = SlowLink(self.server.address, delay=0.1, loss=0.02)
        self.addCleanup(link.close)
        for name in ("host", "guest"):
            self.finish(*self.start(name, "probe-backend", server=link.address))
        host = self.start("host", "probe-match-host", server=link.address)
        time.sleep(1)
        guest = self.start("guest", "probe-match-guest", server=link.address)
        host_log, _ = self.finish(*host)
        guest_log, _ = self.finish(*guest)
        print(f"link: {link.passed} datagrams passed, {link.dropped} dropped")
        self.assertGreater(link.dropped, 0)
        for log in (host_log, guest_log):
            self.assertIn("[MatchProbe] done", log, log[-4000:])
            self.assertNotIn("FAILED", log)
        # The guest's stage came up before the host's state said that its round was live, and yet it flew: the
        # host saw its ghost. The host's five kills a round reach the guest as the host's team's win, both rounds,
        # and the bots' kills, which the host tallies, reach it too.
        self.assertEqual(len(re.findall(r"\[MatchProbe\] ghost of ", host_log)), 2)
        self.assertEqual(re.findall(r"\[MatchProbe\] result: (\w+)", host_log), ["won", "won"])
        self.assertEqual(re.findall(r"\[MatchProbe\] result: (\w+)", guest_log), ["lost", "lost"])
        self.assertRegex(guest_log, r'result: lost, .* bot kills "[^"]*:[1-9]')
        self.assertEqual(len(re.findall(r"back in the room \"Match Probe\"", guest_log)), 2)


if __name__ == "__main__":
    unittest.main()
