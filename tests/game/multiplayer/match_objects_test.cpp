/*
 * Plays one peer of a multiplayer match against a scripted network and checks what it shows, sends
 * and refuses. Messages the session runner sends land in a vector, and the tests answer them or
 * speak for other peers by handing the runner received messages. Two clocks are driven apart: the
 * runner's, which carries poses and reports, and the game world's, which carries physics, the HUD
 * and removal of objects. Avatars, mirrors and the relay are found through static lists, so spawn
 * order and clean-up between tests matter. The last tests check armour packing, HUD layout and the
 * pose buffer without the session.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/byte_stream.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/asset.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/damage/tank_damage_model.h"
#include "game/multiplayer/match/mp_armor_sync.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_event_relay.h"
#include "game/multiplayer/match/mp_fire_sync.h"
#include "game/multiplayer/match/mp_match_hud.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/match/mp_state_codec.h"
#include "game/multiplayer/match/mp_unit_mirror.h"
#include "game/multiplayer/service/mp_pose_track.h"
#include "game/multiplayer/service/mp_session_runner.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/player.h"
#include "tests/game/support/test_game.h"
#include "tests/support/near.h"

namespace velkor {
namespace {

using namespace protocol::rooms;

// Session ids of the peers. OTHER is neither this peer nor the host, which lets a test tell "any
// remote peer" from "the host".
constexpr int LOCAL = 5, HOST = 7, OTHER = 9;

bool Listed(const std::vector<Ref<IUnit>>& units, const Ref<IUnit>& unit) {
  return std::ranges::find(units, unit) != units.end();
}

/// Peer 5 of a room whose host is 7, in a combat match whose stage is up, with the player in a jet of team 4.
class MatchObjects : public testing::Test {
 protected:
  // The match flags are set by hand, so no test has to wait for a match to start. The player's jet
  // is in the world before any avatar is made, and one world step and one network frame pass
  // before the test body begins.
  MatchObjects() {
    game.OpenArena();
    manager = SceneObject::Create("Match")->AddComponent<MpMatchManager>();
    manager->matchRunning = manager->stageReady = true;
    runner.Start(LOCAL);
    runner.SetMembers({HOST, LOCAL, OTHER}, HOST);
    player = game.SpawnUnit("f-16", {0, 3000, 0}, Team::Blue, SeatUser::Player);
    game.Step();
    Run(0.02);
  }
  // The avatar and mirror lists and the relay instance are static and outlive the fixture. Without
  // clearing them, the next test would find this one's entries, and its lookups through All could
  // meet objects of a world that is gone.
  ~MatchObjects() override {
    runner.Stop();
    MpAvatar::All.clear();
    MpUnitMirror::All.clear();
    MpEventRelay::Instance.reset();
  }

  // Filters by message type and keeps the order of sending, so back() is the latest of its kind.
  // The results are copies, which stay valid when a later send makes the vector grow.
  template <class T>
  std::vector<T> Sent() const {
    std::vector<T> found;
    for (const auto& message : sent) {
      if (const auto* m = std::get_if<T>(&message)) found.push_back(*m);
    }
    return found;
  }
  // Nothing empties the sent messages during a test, so the counts are totals since its start. A
  // count still at 1 after a second action means that the action sent nothing.
  std::vector<Call> CallsOf(std::uint8_t call) const {
    std::vector<Call> found;
    for (const auto& c : Sent<Call>()) {
      if (c.call == call) found.push_back(c);
    }
    return found;
  }

  /// Frames of the network's clock, `seconds` long in all.
  void Run(double seconds, double frame = 0.02) {
    // The small margin absorbs rounding in the summed time: 0.1 s at 0.02 s a frame is five
    // frames, and a sum that lands just under 0.1 must not add a sixth. Only the runner advances
    // here; the world needs game.Step or game.Run.
    for (double t = 0; t < seconds - 1e-9; t += frame) {
      now += frame;
      runner.Update(now, static_cast<float>(frame));
    }
  }

  // Takes this peer's avatar through a whole spawn: the static pending fields describe it, the
  // runner sends a Spawn with a local tag, and the room's answer returns that tag to pair the
  // object with its id. The id is fixed at 1, so a test can have one such avatar, and later calls
  // address it by that id.
  std::shared_ptr<MpAvatar> OwnAvatar() {
    MpAvatar::pendingVehicleId = "f-16";
    MpAvatar::pendingTeam = 4;
    auto avatar = MpAvatar::FromPending();
    runner.Spawn(avatar);
    runner.Receive(ObjectSpawned{1, LOCAL, Sent<Spawn>().back().localTag, MpAvatar::OBJECT_KIND, avatar->Encode()});
    return avatar;
  }

  /// Another peer's avatar, as its state tells of it.
  MpAvatar& RemoteAvatar(std::uint32_t id, int owner, std::string_view vehicle, int team, Vec3 at) {
    // This avatar is a carrier for the state and is never spawned; the runner builds the real one
    // from the encoded bytes.
    MpAvatar state;
    state.VehicleId = vehicle;
    state.TeamNumber = team;
    state.VehicleLife = 1;
    state.NetPosition = at;
    state.PoseStamp = now;
    runner.Receive(ObjectSpawned{id, owner, 0, MpAvatar::OBJECT_KIND, state.Encode()});
    Run(0.04);  // the ghost routine looks at once
    // The newest avatar stands last in the list, so it is fetched before another can be spawned.
    return *MpAvatar::All.back();
  }

  /// Another peer's mirror of a unit of team 3, as its state tells of it; its state, to be told again as it changes.
  MpUnitMirror RemoteMirror(std::uint32_t id, int owner, std::string_view unitId, Vec3 at) {
    // Unlike RemoteAvatar, this does not run the clock afterwards. The caller has to run it before
    // expecting a ghost, and has to raise PoseStamp before telling the state again.
    MpUnitMirror state;
    state.UnitId = unitId;
    state.TeamNumber = 3;
    state.NetPosition = at;
    state.PoseStamp = now;
    runner.Receive(ObjectSpawned{id, owner, 0, MpUnitMirror::OBJECT_KIND, state.Encode()});
    return state;
  }

  // The sender is given apart from the object's id, so a test can also speak as a peer that does
  // not own the object.
  void Tell(std::uint32_t id, std::uint8_t call, int sender, std::string payload) {
    runner.Receive(CallReceived{id, call, sender, std::move(payload)});
  }

  // Fields go in the order in which the reports are read back below: damage, the life it was dealt
  // to, then the shooter. The shooter is SENDERS_OWN for the sending player or the object id of a
  // bot's avatar.
  static std::string Report(float damage, int life, std::int64_t shooter = MpAvatar::SENDERS_OWN) {
    ByteWriter out;
    mp_codec::Float(out, damage);
    out.Varint(static_cast<std::uint64_t>(life));
    out.SignedVarint(shooter);
    return std::move(out.bytes);
  }

  // The killer is a player's id, with -1 used where a bot did it; killerBot is then the object id
  // of that bot's avatar, and 0 where no bot is meant.
  static std::string Died(int killer, std::int64_t killerBot = 0) {
    ByteWriter out;
    out.SignedVarint(killer);
    out.Varint(0);
    out.SignedVarint(killerBot);
    return std::move(out.bytes);
  }

  TestGame game;
  Ref<MpMatchManager> manager;
  Ref<IUnit> player;
  double now = 100;
  std::vector<Message> sent;
  // Declared after the vector its callback writes to, and therefore destroyed before it; a message
  // sent while the runner is torn down still has somewhere to go.
  MpSessionRunner runner{[this](const Message& message) { sent.push_back(message); }};
};

TEST_F(MatchObjects, AnotherPlayersVehicleIsATargetableGhostThatFollowsItsPosesInBetween) {
  MpAvatar& remote = RemoteAvatar(12, HOST, "su-27", 3, {100, 3000, 0});
  const auto ghost = remote.GhostUnit();
  ASSERT_TRUE(ghost);
  EXPECT_EQ(ghost->Node().Name(), "MPGHOST_su-27");
  EXPECT_TRUE(ghost->isNetworkGhost);
  EXPECT_EQ(ghost->team, Team::Red);
  EXPECT_EQ(ghost->ghostHpReference, ghost->playerMaxHp) << "a player's vehicle is measured as the player's";
  EXPECT_TRUE(Listed(Stage::Instance->airUnits, ghost));
  EXPECT_EQ(MpAvatar::FindByGhostUnit(ghost.Get()), &remote);
  EXPECT_EQ(MpAvatar::FindGhostUnitByPlayer(HOST), ghost);

  // Its owner flies on, 10 m a tick; it is shown a little behind, between the poses.
  for (int tick = 1; tick <= 10; ++tick) {
    // Copying the live avatar carries over the stamp of the last state it took, so each tick's
    // stamp is 0.05 s above the one before.
    MpAvatar state = remote;
    state.NetPosition = {100 + 10.0f * tick, 3000, 0};
    state.PoseStamp = remote.PoseStamp + 0.05;
    runner.Receive(ObjectState{12, state.Encode()});
    Run(0.05, 0.05);
  }
  const float x = FloatingOrigin::ToAbsolute(ghost->Position()).x;
  // The owner has gone from 100 to 200 m. Three ticks behind would be about 170, so the bounds
  // refuse both a ghost left at its start and one put straight on the newest pose.
  EXPECT_GT(x, 160);
  EXPECT_LT(x, 200);

  // After the world shifts, it is still where its owner says.
  FloatingOrigin::Shift({-2000, 0, 0});
  Run(0.05, 0.05);
  // The wide tolerance allows anything from standing still to about two ticks of further motion,
  // while a pose not corrected for the shift would be 2000 m off.
  EXPECT_NEAR(FloatingOrigin::ToAbsolute(ghost->Position()).x, x + 10, 11);

  // The handle turns false once the ghost is destroyed, and the world step gives that removal time
  // to finish.
  runner.Receive(ObjectDespawned{12});
  game.Step();
  EXPECT_FALSE(ghost);
  EXPECT_FALSE(Listed(Stage::Instance->airUnits, ghost));
}

TEST_F(MatchObjects, AVehicleThatStopsShowsWhereItStoppedThoughTheStateOfItsLastMoveNeverArrived) {
  // On its owner, the first tick on which it stands still marks its pose as resting.
  const auto own = OwnAvatar();
  for (int tick = 1; tick <= 3; ++tick) {
    // Three ticks each move the jet by 10 m; the fourth, after the loop, leaves it in place, and
    // that is the one that must raise the mark.
    player->PlaceAt({10.0f * tick, 3000, 0}, {});
    Run(0.05, 0.05);
    EXPECT_FALSE(own->PoseResting) << tick;
  }
  Run(0.05, 0.05);
  EXPECT_TRUE(own->PoseResting);

  // Elsewhere: 10 m a tick; the state of the tick that brought it to 200 m is lost, or was never sent for the rate,
  // and the next one, resting there, arrives. The ghost stops where it stopped, and does not run on past it.
  MpAvatar& remote = RemoteAvatar(12, HOST, "su-27", 3, {100, 3000, 0});
  // Kept apart from the live avatar because the tenth state is withheld: the stamps must go on
  // counting over the gap, which a copy of the receiver's state would not do.
  MpAvatar state = remote;
  for (int tick = 1; tick <= 11; ++tick) {
    // Tick 10 reaches 200 m and is lost, and tick 11 is held at 200 by the minimum. The receiver
    // therefore sees 190 and then 200 two ticks later, which unmarked would read as 100 m/s and
    // carry the ghost some 25 m too far in a quarter of a second.
    state.NetPosition = {std::min(100 + 10.0f * tick, 200.0f), 3000, 0};
    state.PoseStamp += 0.05;
    state.PoseResting = tick == 11;
    if (tick != 10) runner.Receive(ObjectState{12, state.Encode()});
    Run(0.05, 0.05);
  }
  // Far longer than the time a track runs on after its last pose, so an overshoot would have come
  // to rest at a wrong place by now.
  Run(2);
  EXPECT_NEAR(FloatingOrigin::ToAbsolute(remote.GhostUnit()->Position()).x, 200, 0.01);
}

TEST_F(MatchObjects, HitsOnAGhostWithinHalfASecondReachItsOwnerAsOneReportAndNoneOutsideCombat) {
  MpAvatar& remote = RemoteAvatar(12, HOST, "su-27", 3, {100, 3000, 0});
  const auto ghost = remote.GhostUnit();
  // Local damage to a ghost is simply a drop in its hit points, which the avatar notices and
  // gathers. The second drop comes 0.1 s after the first, so both fall into one report of 30 + 25
  // = 55.
  ghost->currentHp -= 30;
  Run(0.1);
  ghost->currentHp -= 25;
  Run(0.5);
  const auto reports = CallsOf(MpAvatar::RpcTakeDamage);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].target, CallTarget::Owner);
  ByteReader in(reports[0].payload);
  EXPECT_FLOAT_EQ(mp_codec::Float(in), 55);
  EXPECT_EQ(in.Varint(), 1u) << "the life it was dealt to";
  EXPECT_EQ(in.SignedVarint(), MpAvatar::SENDERS_OWN);

  // The earlier report is still in the list, so a total of one proves that the 40 points went
  // nowhere.
  manager->combat = false;
  ghost->currentHp -= 40;
  Run(1);
  EXPECT_EQ(CallsOf(MpAvatar::RpcTakeDamage).size(), 1u) << "\"Free Flight\" hurts nobody";
}

TEST_F(MatchObjects, TheOwnerTakesOnlyFinitePositiveReportsOfItsCurrentLifeAndDiesOfThemWithTheShootersGhost) {
  // The host's avatar has to exist before the fatal report, since the killer is found as the ghost
  // of the player who sent it.
  MpAvatar& shooter = RemoteAvatar(12, HOST, "su-27", 3, {500, 3000, 0});
  const auto avatar = OwnAvatar();
  Run(0.1);
  ASSERT_EQ(avatar->VehicleLife, 1);
  const float full = player->currentHp;

  // NaN needs its own case: every ordered comparison with it is false, so a test such as "damage
  // <= 0" would let it through and spoil the hit points for good.
  for (const float bad : {-50.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()}) {
    Tell(1, MpAvatar::RpcTakeDamage, HOST, Report(bad, 1));
  }
  // Infinity is written as its raw bit pattern, so the case does not depend on how the float codec
  // treats such a value when writing.
  ByteWriter infinite;
  infinite.Int32(0x7f800000);
  infinite.Varint(1);
  infinite.SignedVarint(0);
  Tell(1, MpAvatar::RpcTakeDamage, HOST, infinite.bytes);
  Tell(1, MpAvatar::RpcTakeDamage, HOST, Report(1, 0));  // of a vehicle before this one
  EXPECT_EQ(player->currentHp, full);

  Tell(1, MpAvatar::RpcTakeDamage, HOST, Report(full / 4, 1));
  EXPECT_EQ(player->currentHp, full - full / 4);

  // Three quarters of the hit points are left, so a report of the full amount kills with some to
  // spare.
  Tell(1, MpAvatar::RpcTakeDamage, HOST, Report(full, 1));
  EXPECT_FALSE(player->IsAlive());
  EXPECT_EQ(player->killedBy, shooter.GhostUnit());
  Run(0.1);
  const auto died = CallsOf(MpAvatar::RpcDied);
  ASSERT_EQ(died.size(), 1u) << "announced once";
  EXPECT_EQ(died[0].target, CallTarget::All);
  ByteReader in(died[0].payload);
  EXPECT_EQ(in.SignedVarint(), HOST);

  // A new vehicle is a new life: what was meant for the last is refused.
  const auto next = game.SpawnUnit("f-16", {0, 3000, 500}, Team::Blue, SeatUser::Player);
  game.Step();
  Run(0.1);
  EXPECT_EQ(avatar->VehicleLife, 2);
  Tell(1, MpAvatar::RpcTakeDamage, HOST, Report(1, 1));
  EXPECT_EQ(next->currentHp, next->playerMaxHp);
}

TEST_F(MatchObjects, ABotsKillOfAPlayerIsTheBotsAndADeathScoresOnlyForAnOpponentsKiller) {
  // This peer hosts here: its bot shoots the ghost of another player's jet.
  runner.SetMembers({LOCAL, HOST, OTHER}, LOCAL);
  // The flag is static and not part of the fixture, so it is set back before the last part of this
  // test.
  MpMatchManager::IsMatchHost = true;
  // Made before the pending fields are filled for the bot; made later, the player's avatar would
  // be described by the bot's fields.
  const auto own = OwnAvatar();
  const auto bot = game.SpawnUnit("su-27", {800, 3000, 0}, Team::Red);
  MpAvatar::pendingVehicleId = "su-27";
  MpAvatar::pendingTeam = 3;
  MpAvatar::pendingIsBot = true;
  MpAvatar::pendingBotName = "BOT 1";
  MpAvatar::pendingOwnedUnit = bot;
  const auto botAvatar = MpAvatar::FromPending();
  runner.Spawn(botAvatar);
  // The answer gives the bot's avatar id 2, which is the number the damage report and the death
  // call use for it below.
  runner.Receive(ObjectSpawned{2, LOCAL, Sent<Spawn>().back().localTag, MpAvatar::OBJECT_KIND, botAvatar->Encode()});
  MpAvatar& victim = RemoteAvatar(12, OTHER, "f-16", 4, {100, 3000, 0});

  // The attacker is noted on the ghost before its hit points drop, because the drop alone does not
  // say who caused it.
  victim.GhostUnit()->lastGhostAttacker = bot;
  victim.GhostUnit()->currentHp -= 40;
  Run(0.6);
  const auto reports = CallsOf(MpAvatar::RpcTakeDamage);
  ASSERT_EQ(reports.size(), 1u);
  ByteReader in(reports[0].payload);
  // Damage and life are read and thrown away to bring the reader to the shooter.
  mp_codec::Float(in);
  in.Varint();
  EXPECT_EQ(in.SignedVarint(), 2) << "named by the bot's avatar, not as the host's own hit";

  // The victim's peer reports its death by the bot: no kill for the host's player, one for the bot's team.
  Tell(12, MpAvatar::RpcDied, OTHER, Died(-1, 2));
  EXPECT_EQ(own->Kills, 0);
  // The victim and the host's player are both of team 4, so this names a valid killer and still
  // earns nothing.
  Tell(12, MpAvatar::RpcDied, OTHER, Died(LOCAL));
  EXPECT_EQ(own->Kills, 0) << "a team-mate of the host's";
  Tell(12, MpAvatar::RpcDied, HOST, Died(LOCAL));
  EXPECT_EQ(own->Kills, 0) << "told by a peer that does not run it";
  MpMatchManager::IsMatchHost = false;

  // An enemy of team 3 whose death is told by its own peer meets both conditions the earlier calls
  // failed in turn, so the count goes to 1.
  MpAvatar& enemy = RemoteAvatar(13, OTHER, "su-27", 3, {100, 3000, 900});
  Tell(13, MpAvatar::RpcDied, OTHER, Died(LOCAL));
  EXPECT_EQ(own->Kills, 1);
  EXPECT_TRUE(enemy.GhostUnit()) << "the ghost stays; the wreck is the owner's to show";
}

TEST_F(MatchObjects, AHitOfTheLocalPlayersMissileIsTheLocalPlayersEvenWhileTheMissileIsMirrored) {
  // Inactive children are searched too, since a missile that has not been launched may be switched
  // off.
  const auto missile = player->Node().GetComponentInChildren<GuidedMissile>(Search::IncludeInactive);
  ASSERT_TRUE(missile && player->seatSystem);
  // Ties the missile to the weapon system of the player's seat, which is what leads from the
  // missile back to the player.
  missile->SetParentUnit(player->seatSystem->GetAnySeat()->argumentedWeaponSystem);
  MpUnitMirror::pendingUnitId = "f-16/Missile";
  MpUnitMirror::pendingTarget = missile;
  const auto mirror = MpUnitMirror::FromPending();
  runner.Spawn(mirror);
  runner.Receive(ObjectSpawned{20, LOCAL, Sent<Spawn>().back().localTag, MpUnitMirror::OBJECT_KIND, ""});
  // Makes sure the mirror is registered for this missile; otherwise the next check would pass
  // without testing the mirrored case. The answer must be the player's own mark and not the
  // mirror's id 20.
  ASSERT_EQ(MpUnitMirror::FindOwnedByTarget(missile.Get()), mirror.get());
  EXPECT_EQ(MpAvatar::ShooterRefOf(missile.Get()), MpAvatar::SENDERS_OWN);
}

TEST_F(MatchObjects, AnArmouredGhostTakesItsOwnersWoundsAndForgetsThemOnANewLife) {
  MpAvatar& remote = RemoteAvatar(12, HOST, "t-72", 3, {100, 0, 0});
  const auto armor = remote.Ghost()->GetComponent<TankDamageModel>();
  ASSERT_TRUE(armor && armor->ModuleCount() > 1);
  MpAvatar state = remote;
  // Each module has one byte, the lowest first, so module 1 is bits 8 to 15 of word 0: 255 << 8
  // puts 255 there and leaves module 0 unhurt.
  state.ArmorModules[0] = 255 << 8;  // module 1 destroyed
  state.ArmorFlags = 1 | 64;         // left track and engine
  // Every state told again gets a later stamp, as an older pose is dropped by the track.
  state.PoseStamp += 0.05;
  runner.Receive(ObjectState{12, state.Encode()});
  Run(0.05);
  EXPECT_EQ(armor->NetModuleDamage(1), 255);
  EXPECT_TRUE(armor->trackLeftDestroyed && armor->engineDestroyed);

  // The cleared words could not heal the ghost by themselves, because merging never lowers damage.
  // It is the new life number that makes it forget the old wounds.
  state.VehicleLife = 2;
  state.ArmorModules = {};
  state.ArmorFlags = 0;
  state.PoseStamp += 0.05;
  runner.Receive(ObjectState{12, state.Encode()});
  Run(0.05);
  EXPECT_EQ(armor->NetModuleDamage(1), 0);
  EXPECT_FALSE(armor->trackLeftDestroyed || armor->engineDestroyed);
}

/// The turrets that single shots number, in the order in which they are numbered.
std::vector<Ref<Turret>> NumberedTurrets(const IUnit& unit) {
  std::vector<Ref<Turret>> turrets;
  for (const auto seat : unit.seatSystem->vehicleSeats) {
    if (!seat || !seat->argumentedWeaponSystem) continue;
    for (const auto system : seat->argumentedWeaponSystem->weaponSystems) {
      // A default turret takes no number and leaves no gap: for the systems default, A, B, turret
      // A is 0 and B is 1. This walk is written out separately so that it can check
      // NonDefaultTurretIndex.
      if (const auto turret = system.As<Turret>(); turret && !turret->isDefaultTurret) turrets.push_back(turret);
    }
  }
  return turrets;
}

TEST_F(MatchObjects, AShotOfANonDefaultTurretReachesTheOthersOnceAndFiresTheGhostsTurretOfItsNumber) {
  const auto tank = game.SpawnUnit("t-72", {0, 0, 800}, Team::Blue, SeatUser::Player);
  game.Step();
  const auto own = OwnAvatar();
  const auto turrets = NumberedTurrets(*tank);
  ASSERT_FALSE(turrets.empty());
  for (std::size_t i = 0; i < turrets.size(); ++i) {
    EXPECT_EQ(MpFireSync::NonDefaultTurretIndex(*tank, *turrets[i]), static_cast<int>(i));
  }
  MpFireSync::FlightState flight;
  EXPECT_FALSE(MpFireSync::ReadFlightState(*tank, flight)) << "a tank has no flight to tell";

  MpFireSync::NotifyTurretFired(*turrets[0]);
  const auto shots = CallsOf(MpAvatar::RpcTurretFired);
  ASSERT_EQ(shots.size(), 1u);
  const auto shot = MpFireSync::DecodeShot(shots[0].payload);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->turret, 0);

  // On another peer the same shot fires the ghost's turret of that number, whose own shot goes nowhere.
  MpAvatar& remote = RemoteAvatar(12, HOST, "t-72", 4, {0, 0, 400});
  const auto ghostTurrets = NumberedTurrets(*remote.GhostUnit());
  // The number in a shot means the same turret on both peers only if the two vehicles number
  // equally many, so that is settled first.
  ASSERT_EQ(ghostTurrets.size(), turrets.size());
  int fired = 0;
  const Connection counted = ghostTurrets[0]->fired.Connect([&] { ++fired; });
  // The aim travels in absolute coordinates because each peer shifts its own origin. The second
  // shot names the number just past the last turret and must fire nothing.
  Tell(12, MpAvatar::RpcTurretFired, HOST, MpFireSync::EncodeShot(0, FloatingOrigin::ToAbsolute({0, 0, 2000})));
  Tell(12, MpAvatar::RpcTurretFired, HOST, MpFireSync::EncodeShot(static_cast<int>(turrets.size()), {}));
  EXPECT_EQ(fired, 1);
  // If a ghost's shot were sent on, one shot would echo between the peers. The total stays at the
  // one real shot from above.
  MpFireSync::NotifyTurretFired(*ghostTurrets[0]);
  EXPECT_EQ(CallsOf(MpAvatar::RpcTurretFired).size(), 1u);

  EXPECT_EQ(MpFireSync::AimToNetwork({}), Vec3{}) << "no aim stays no aim";
  // A zero vector stands for "no aim". Converted like an ordinary point after the shift, it would
  // become a place 500 m away, so it has to pass unchanged.
  FloatingOrigin::Shift({500, 0, 0});
  EXPECT_EQ(MpFireSync::AimFromNetwork({}), Vec3{});
}

TEST(MpArmorSync, CarriesTheFirstNinetySixModulesFourToAWordAndNeverHeals) {
  TestGame game;
  game.OpenArena();
  const auto tank = game.SpawnUnit("t-72", {0, 0, 0});
  const auto ghost = game.SpawnUnit("t-72", {50, 0, 0});
  auto& armor = *tank->GetComponent<TankDamageModel>();
  auto& ghostArmor = *ghost->GetComponent<TankDamageModel>();
  armor.moduleHealth[1] = 0;
  armor.trackRightDestroyed = true;
  MpArmorSync::Words words{};
  const int flags = MpArmorSync::Write(armor, words);
  // A module with no health left is written as the full byte, 255. The shift is done before the
  // mask, which then cuts off the modules above it.
  EXPECT_EQ(words[0] >> 8 & 0xff, 255);
  EXPECT_EQ(flags & 2, 2);
  // Rounds up to the words in use: ten modules would give (10 + 3) / 4 = 3, so words from index 3
  // on must be zero.
  for (int i = (armor.ModuleCount() + 3) / 4; i < MpArmorSync::WORDS; ++i) EXPECT_EQ(words[i], 0);

  // The owner's words call module 0 intact while the ghost's is nearly gone. Merging keeps the
  // worse of the two, so damage shown here is not undone by a state that has not caught up.
  ghostArmor.moduleHealth[0] = 1;  // worse than the owner says: it stays so
  const float wounded = ghostArmor.moduleHealth[0];
  MpArmorSync::Merge(ghostArmor, words, flags);
  EXPECT_EQ(ghostArmor.moduleHealth[0], wounded);
  EXPECT_EQ(ghostArmor.NetModuleDamage(1), 255);
  EXPECT_TRUE(ghostArmor.trackRightDestroyed);
}

TEST_F(MatchObjects, AClaimOnAMirroredUnitHurtsItOnItsOwnerAndItsKillIsTheClaimants) {
  MpAvatar& claimant = RemoteAvatar(12, OTHER, "su-27", 3, {500, 3000, 0});
  const auto target = game.SpawnUnit("su-27", {0, 3000, 900}, Team::Red);
  game.Step();
  MpUnitMirror::pendingUnitId = "su-27";
  MpUnitMirror::pendingTeam = 3;
  MpUnitMirror::pendingTarget = target;
  const auto mirror = MpUnitMirror::FromPending();
  runner.Spawn(mirror);
  runner.Receive(ObjectSpawned{20, LOCAL, Sent<Spawn>().back().localTag, MpUnitMirror::OBJECT_KIND, ""});
  const float full = target->currentHp;

  const auto claim = [&](float damage) {
    // A claim holds just the damage; who made it is taken from the sender of the call, and that
    // decides the kill below.
    ByteWriter out;
    mp_codec::Float(out, damage);
    Tell(20, MpUnitMirror::RpcDamageClaim, OTHER, out.bytes);
  };
  claim(-40);
  claim(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(target->currentHp, full);
  claim(full / 4);
  EXPECT_EQ(target->currentHp, full - full / 4);
  claim(full);
  EXPECT_FALSE(target->IsAlive());
  EXPECT_EQ(target->killedBy, claimant.GhostUnit());
  EXPECT_EQ(MpUnitMirror::lastKillCredit, fmt::format("src={} ghost=MPGHOST_su-27 victim={}", OTHER, target->Name()));
  // The mirror learns of the death when the runner next updates it, not inside the claim itself.
  Run(0.1);
  EXPECT_FALSE(mirror->Alive);
}

TEST_F(MatchObjects, AMirrorsGhostFallsAsAWreckWhenItsUnitDiesAndIsGoneFifteenSecondsLater) {
  auto state = RemoteMirror(20, HOST, "su-27", {0, 3000, 0});
  // A mirrored unit's ghost may take a moment to be built, so more than half a second passes
  // before it is looked for.
  Run(0.6);
  const auto& mirror = *MpUnitMirror::All.back();
  const auto ghost = mirror.GhostUnit();
  ASSERT_TRUE(ghost) << "built once the stage is seen";
  EXPECT_TRUE(Listed(Stage::Instance->airUnits, ghost));

  ghost->currentHp -= 40;
  Run(0.5);
  ASSERT_EQ(CallsOf(MpUnitMirror::RpcDamageClaim).size(), 1u) << "claims go out in every kind of match";

  state.Alive = false;
  state.PoseStamp += 0.1;
  runner.Receive(ObjectState{20, state.Encode()});
  // One frame is enough for the death to take effect: the ghost leaves the target list, is cut
  // from its parent and is handed to physics.
  Run(0.02);
  EXPECT_FALSE(ghost->IsAlive());
  EXPECT_FALSE(ghost->Node().Parent());
  EXPECT_FALSE(ghost->rigidbody->IsKinematic());
  EXPECT_FALSE(Listed(Stage::Instance->airUnits, ghost));
  const float height = ghost->Position().y;
  // The wreck moves by physics, so the world has to run and not the runner. Free fall covers
  // almost 5 m in the first second, which leaves ample room above the 1 m asked for.
  game.Run(1);
  EXPECT_LT(ghost->Position().y, height - 1) << "it falls";
  // With the second already run this makes 16 s, just past the fifteen after which the wreck is
  // removed.
  game.Run(15);
  EXPECT_FALSE(ghost);
}

// A missile let go in the fight shows from the frame its mirror comes, at the place it was mirrored, and goes with it.
TEST_F(MatchObjects, AMissileMirroredInTheFightShowsAtOnceAndIsNoTarget) {
  const Vec3 mirrored{0, 3000, 600};
  RemoteMirror(21, OTHER, "r-77/Missile", mirrored);
  // A single frame, where the jet's mirror above was given 0.6 s: a missile could be gone before a
  // slower search found it.
  Run(0.02);
  const auto ghost = MpUnitMirror::All.back()->GhostUnit();
  ASSERT_TRUE(ghost);
  EXPECT_LT(Distance(FloatingOrigin::ToAbsolute(ghost->Position()), mirrored), 1);
  EXPECT_FALSE(Listed(Stage::Instance->airUnits, ghost));
  runner.Receive(ObjectDespawned{21});
  game.Step();
  EXPECT_FALSE(ghost);
}

// The relay.

TEST_F(MatchObjects, TheRelaySendsTwoBatchesOfSixAKillLineFirstAndNumbersTheSameInEveryLocale) {
  runner.SetMembers({LOCAL, HOST}, LOCAL);
  const auto relay = std::make_shared<MpEventRelay>();
  runner.Spawn(relay);
  runner.Receive(ObjectSpawned{30, LOCAL, Sent<Spawn>().back().localTag, MpEventRelay::OBJECT_KIND, ""});
  ASSERT_TRUE(MpEventRelay::CanRelayAsHost());
  // Thirteen hits and one kill line make 14 records. Two batches of six carry 12, so the last two
  // hits are dropped, while the kill line goes first though it was queued last.
  for (int i = 0; i < 13; ++i) {
    MpEventRelay::RelayProjectileHit({1520.44f, 87, -3310.9f}, Quat::Euler(0, -90, 0), {}, {}, true);
  }
  MpEventRelay::RelayKillFeed("Ace|1", "Bee;2", 812.34f);
  relay->Flush();
  const auto batches = CallsOf(MpEventRelay::RpcEvents);
  ASSERT_EQ(batches.size(), 2u);
  // Separators stand between records, so the count is one more than theirs. This would be wrong
  // for an empty batch, which the size check above does not rule out but the expected six does.
  const auto records = [](const std::string& batch) { return std::ranges::count(batch, ';') + 1; };
  EXPECT_EQ(records(batches[0].payload), 6);
  EXPECT_EQ(records(batches[1].payload), 6);
  // The bar and the semicolon divide fields and records, so those in names become spaces. Numbers
  // carry one decimal with a point, 812.34 as 812.3, and a turn of -90 degrees is written as
  // 270.0.
  EXPECT_TRUE(batches[0].payload.starts_with("K|Ace 1|Bee 2|812.3;H|1520.4,87.0,-3310.9|||1|0.0,270.0,0.0"))
      << batches[0].payload;
  EXPECT_TRUE(relay->Queue().empty()) << "what did not fit is dropped";

  // Reading is as strict about the locale as writing: spaces and an exponent are taken, a decimal
  // comma gives 0, and a vector with two parts gives zero.
  EXPECT_FLOAT_EQ(MpEventRelay::PF(" -12.5e1 "), -125);
  EXPECT_EQ(MpEventRelay::PF("12,5"), 0);
  EXPECT_EQ(MpEventRelay::Dec("1,2"), Vec3{});
}

TEST_F(MatchObjects, OnlyTheHostTellsKillLinesAndARecordOfAnUnknownFlareIsSkipped) {
  runner.Receive(ObjectSpawned{30, HOST, 0, MpEventRelay::OBJECT_KIND, ""});
  EXPECT_FALSE(MpEventRelay::CanRelayAsHost());
  MpEventRelay::RelayKillFeed("Ace", "Bee", 1);
  MpEventRelay::RelayMatchEnd(true, 3);
  EXPECT_TRUE(MpEventRelay::Instance->Queue().empty()) << "kill lines are the host's to tell";
  EXPECT_TRUE(Sent<Call>().empty());

  // The counter is static and keeps running across tests, so it is compared with its value at the
  // start and not with a fixed number.
  const int played = MpEventRelay::PlayedCount;
  MpEventRelay::Play("F|0.0,10.0,0.0|0.0,0.0,0.0|0.0,0.0,0.0|never-used");
  // Three fields are too few for a hit, so the record is passed over without being counted.
  MpEventRelay::Play("H|1|2");
  EXPECT_EQ(MpEventRelay::PlayedCount, played);
  MpEventRelay::Play("H|0.0,10.0,0.0|never-used|never-heard|0|0.0,0.0,0.0");
  EXPECT_EQ(MpEventRelay::PlayedCount, played + 1) << "a hit plays without the effect it names";
}

TEST_F(MatchObjects, AnotherPeersFlareShowsWhenThisGameHasPooledItWithoutUsingIt) {
  auto pools = MyPoolManager::Instance;
  if (!pools) pools = SceneObject::Create("Pools")->AddComponent<MyPoolManager>();
  const auto flare = SceneObject::Create("pooled-flare")->AddComponent<Rigidbody>();
  // Switched off, as a pooled flare that has not been used would be; the lookup must find it all
  // the same.
  flare->Node().SetActive(false);
  pools->newFlareEffects.rigidbodies.push_back(flare);

  const int played = MpEventRelay::PlayedCount;
  MpEventRelay::Play("F|0.0,10.0,0.0|0.0,0.0,0.0|0.0,5.0,0.0|pooled-flare");
  EXPECT_EQ(MpEventRelay::PlayedCount, played + 1);
  EXPECT_EQ(MpFxRegistry::ResolveFlare("pooled-flare"), Ref<SceneObject>(&flare->Node()));
}

TEST_F(MatchObjects, AnotherPeersHitBlastAndFlareOfAKindNeverUsedHereComeFromTheContentButNoWeaponDoes) {
  // Effects resolved earlier would answer from memory, so the registry is emptied to force the
  // lookup into the content.
  MpFxRegistry::Clear();
  EXPECT_TRUE(MpFxRegistry::ResolveFx("explosion-small"));
  EXPECT_TRUE(MpFxRegistry::ResolveSound("explosion-small"));
  const auto flare = MpFxRegistry::ResolveFlare("flare");
  ASSERT_TRUE(flare);
  EXPECT_TRUE(flare->GetComponent<Rigidbody>()) << "the decoy's body, not the effect that shares its name";
  // What could hurt or fly is no effect: a peer that names one gets nothing played.
  for (const std::string_view name : {"iron-bomb", "aim-9", "f-16", "dispenser", "../effects/fire"}) {
    EXPECT_FALSE(MpFxRegistry::ResolveFx(name)) << name;
    EXPECT_FALSE(MpFxRegistry::ResolveFlare(name)) << name;
  }
  const int played = MpEventRelay::PlayedCount;
  MpEventRelay::Play("F|0.0,10.0,0.0|0.0,0.0,0.0|0.0,5.0,0.0|chaff");
  EXPECT_EQ(MpEventRelay::PlayedCount, played + 1);
}

// The HUD.

TEST_F(MatchObjects, TheScoreCountsWhatEachTeamStillNeedsAndNeverBelowZero) {
  RemoteAvatar(12, HOST, "su-27", 4, {0, 3000, 0}).Kills = 2;
  RemoteAvatar(13, OTHER, "su-27", 3, {0, 3000, 500}).Kills = 1;
  // The number beside a colour is the goal less the other team's kills: team 4's two give RED 5 -
  // 2 = 3, and team 3's one gives BLUE 5 - 1 = 4.
  EXPECT_EQ(MpMatchHud::ScoreText({3, 4}, 5), "RED 3  :  BLUE 4");
  const int signature = MpMatchHud::ScoreSignature({3, 4});
  // The newest avatar is the one of team 3. Its seven kills would bring blue to 5 - 7 = -2, which
  // is shown as 0, and the signature has to change along with the score.
  MpAvatar::All.back()->Kills = 7;
  EXPECT_NE(MpMatchHud::ScoreSignature({3, 4}), signature);
  EXPECT_EQ(MpMatchHud::ScoreText({3, 4}, 5), "RED 3  :  BLUE 0");
}

TEST_F(MatchObjects, TheHudKeepsEightChatLinesAsTypedAndTagsOnlyTeamMatesInSight) {
  const auto hud = Instantiate(Assets::LoadTemplate(MpMatchHud::TEMPLATE))->GetComponent<MpMatchHud>();
  hud->localTeam = 4;
  for (int i = 1; i <= 9; ++i) hud->OnChatReceived("Ace", fmt::format("line {}", i));
  hud->OnChatReceived("", "<b>Bee</b> joined");
  ASSERT_EQ(hud->ChatLines().size(), 8u);
  EXPECT_EQ(hud->ChatLines().front(), "<color=#9EA0A3>Ace:</color> line 3");
  EXPECT_EQ(hud->ChatLines().back(), "<color=#9EA0A3>· <lt>b>Bee<lt>/b> joined</color>");

  // From the camera at z = -100 the first team-mate is 300 m ahead, the far one 2900 m, and the
  // last 300 m behind, so each of the other three fails for a single reason.
  game.Add<Camera>({0, 3000, -100});
  RemoteAvatar(12, HOST, "su-27", 4, {0, 3000, 200});    // a team-mate ahead
  RemoteAvatar(13, OTHER, "su-27", 3, {0, 3000, 300});   // an enemy
  RemoteAvatar(14, HOST, "su-27", 4, {0, 3000, 2800});   // a team-mate too far
  RemoteAvatar(15, OTHER, "su-27", 4, {0, 3000, -400});  // a team-mate behind
  game.Step();
  const auto shown = std::ranges::count_if(hud->Tags(), [](const auto& tag) { return tag.rect->Node().IsActive(); });
  EXPECT_EQ(shown, 1);
}

// The keys' hint that each new seat opens with stands at the bottom of the screen, where the chat must not cover it.
TEST(MpMatchHud, TheChatLeavesTheSeatsKeyHintClearOnEveryShapeOfScreen) {
  TestGame world;
  world.OpenArena();
  const auto hint = world.Spawn("hud/stage/stage")->FindDescendant("KeyHint");
  const auto chat = world.Spawn(MpMatchHud::TEMPLATE)->FindDescendant("Chat");
  ASSERT_TRUE(hint && chat);
  const auto lines = chat->FindDescendant("Lines"), input = chat->FindDescendant("Input");
  ASSERT_TRUE(lines && input);
  // The hint is switched on by hand, because the check concerns the time when it is showing.
  hint->SetActive(true);
  // Screens of 4:3, 16:9 and 20:9; the layout gets two steps to settle after each change of size.
  for (const auto [width, height] : {std::pair{1920, 1440}, {1920, 1080}, {2400, 1080}}) {
    Screen::SetSize(width, height);  // a pixel to a unit
    world.Step(2);
    const Rect shown = UiRect::Of(*chat).ScreenRect();
    EXPECT_FALSE(shown.Overlaps(UiRect::Of(*hint).ScreenRect())) << width << "x" << height;
    EXPECT_GE(shown.width, 320) << "wide enough for a line of chat";
    // The lines stand above the line to type in, not behind it.
    EXPECT_FALSE(UiRect::Of(*lines).ScreenRect().Overlaps(UiRect::Of(*input).ScreenRect())) << width << "x" << height;
  }
}

// On a touch screen every seat's controls take the screen's corners; the chat keeps clear of all of them.
TEST(MpMatchHud, OnATouchScreenTheChatKeepsClearOfEverySeatsControls) {
  TestGame world;
  world.OpenArena();
  // The touch setting is global: it is made before the chat is spawned and set back at the end, so
  // that later tests see a screen without touch.
  Device::SetTouch(true);
  const auto chat = world.Spawn(MpMatchHud::TEMPLATE)->FindDescendant("Chat");
  ASSERT_TRUE(chat);
  for (const auto* seat : {"common", "jet", "arcade-jet", "realistic-jet", "helicopter", "driver", "gunner", "soldier",
                           "missile", "drone"}) {
    const auto controls = world.Spawn(fmt::format("hud/touch/{}", seat));
    ASSERT_TRUE(controls) << seat;
    for (const auto [width, height] : {std::pair{1920, 1440}, {1920, 1080}, {2400, 1080}}) {
      Screen::SetSize(width, height);  // a pixel to a unit
      world.Step(2);
      const Rect shown = UiRect::Of(*chat).ScreenRect();
      for (const auto& control : controls->GetComponentsInChildren<PointerHandler>()) {
        if (!control->Node().IsActive()) continue;
        EXPECT_FALSE(shown.Overlaps(UiRect::Of(control->Node()).ScreenRect()))
            << seat << ": " << control->Node().Path() << " at " << width << "x" << height;
      }
    }
    // Removed at once, so that one seat's controls are gone before the next seat's are laid out
    // and measured.
    DestroyImmediate(controls);
  }
  Device::SetTouch(false);
}

TEST(MpPoseTrack, ShowsTheOwnersMotionALittleBehindAndRunsOnBrieflyWhenPosesStop) {
  MpPoseTrack track;
  EXPECT_FALSE(track.At(0));
  // Poses carry the owner's clock, 50 to 50.5, and arrive by this peer's clock, 1 to 1.5; the
  // track has to relate the two. The motion is 10 m in 0.05 s, or 200 m/s.
  for (int i = 0; i <= 10; ++i) track.Push(50 + 0.05 * i, {10.0f * i, 0, 0}, {}, 1 + 0.05 * i);
  // The delay is 0.15 s, so time 1.5 shows 100 - 200 * 0.15 = 70 m. At 1.8 the shown moment is
  // 0.15 s past the last pose, giving 130 m, and the cap of 0.25 s gives 150 m.
  EXPECT_NEAR(track.At(1.5)->position.x, 100 - 30, 0.5) << "three ticks behind";
  EXPECT_NEAR(track.At(1.8)->position.x, 100 + 30, 0.5) << "on along the last motion";
  EXPECT_NEAR(track.At(5)->position.x, 100 + 50, 0.5) << "for a quarter of a second, then it holds";
  // This pose arrives last but is stamped 49, before the 50.5 already held; it is the owner's
  // stamp that decides.
  track.Push(49, {0, 0, 0}, {}, 5);
  EXPECT_NEAR(track.At(5)->position.x, 150, 0.5) << "an older pose is dropped";
}

}  // namespace
}  // namespace velkor
