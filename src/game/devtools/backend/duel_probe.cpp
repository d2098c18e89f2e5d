#include "game/devtools/backend/duel_probe.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/base/byte_stream.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/devtools/backend/online_match_probe.h"
#include "game/editor/files/mission_files.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/lobby/network_lobby_client.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/match/mp_state_codec.h"
#include "game/multiplayer/match/mp_unit_mirror.h"
#include "game/multiplayer/service/multiplayer_service.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<DuelProbe> registered;

using Clock = std::chrono::steady_clock;
constexpr auto PATIENCE = ONLINE_PROBE_PATIENCE;

constexpr float FLIGHT_SPEED = 400;    ///< m/s
constexpr float FLIGHT_SECONDS = 12;   ///< of the game's clock: 4.8 km, twice past the shift distance
constexpr float SETTLE_SECONDS = 1.5;  ///< of the wall clock, for what the other peer sent last to arrive
constexpr float WRECK_WATCH_SECONDS = 40;
constexpr float HIT_POOL = 100;
constexpr float FIRST_HIT = 30, SECOND_HIT = 25, HIT_GAP_SECONDS = 0.2f, LETHAL_HIT = 100000;

constexpr std::string_view MISSION_KEY = "DuelProbeMission";
constexpr std::string_view MISSION_JS = R"(// MissionFormatVersion: 1
// Both players fly towards one enemy jet over Bakhmut. The room takes its teams from the numbers.
const PLAYERS = 3;
const ENEMY = 4;

async function Init() {
  mission.setTime(12, 0);
  mission.setWeather("Clear Sky");
  mission.setPlayerType("Aircraft", PLAYERS);
  mission.setPlayerTeams(PLAYERS);
  mission.setPlayerStartPosition("Aircraft", 0, 1500, -1500, 0);
  mission.setTeamStartPosition(PLAYERS, "Aircraft", 0, 1500, -1500, 0);
  mission.eliminateAll();
  await mission.loadMap("Bakhmut");
}

function SpawnUnits() {
  mission.spawnUnit("mig-29", 0, 1500, 1000, 180, ENEMY);
}
)";

template <class... Args>
void Print(fmt::format_string<Args...> format, Args&&... args) {
  Log::Info("[DuelProbe] {}", fmt::vformat(format, fmt::make_format_args(args...)));
}

/// Seconds of the wall clock, which the network lives by, however fast the game's own clock runs without a window.
Wait WallSeconds(float seconds) {
  const auto until = Clock::now() + std::chrono::duration<float>(seconds);
  return Until([until] { return Clock::now() >= until; });
}

IMpLobbyClient& Client() { return *MultiplayerService::Instance->Client(); }

MpMatchManager& Manager() { return *MpMatchManager::Instance; }

/// The other player's avatar here, and none while it has no ghost.
MpAvatar* OtherPlayer() {
  for (const auto& avatar : MpAvatar::All) {
    if (avatar->IsValid() && !avatar->hasStateAuthority && !avatar->IsBot && avatar->GhostUnit()) return avatar.get();
  }
  return nullptr;
}

std::string Metres(double value) { return fmt::format("{:.3f}", value); }

std::string At(Vec3d v) { return fmt::format("{:.1f},{:.1f},{:.1f}", v.x, v.y, v.z); }

double Length(Vec3d v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

/// The other player's chat, by which the two take turns.
struct DuelProbe::Heard {
  std::vector<std::string> said;
  std::vector<Connection> connections;

  /// The words after `what` of the first line that begins with it, once the other has said it.
  std::optional<std::string> Said(std::string_view what) const {
    for (const auto& line : said) {
      if (line.starts_with(what)) return line.substr(what.size());
    }
    return std::nullopt;
  }
};

/// What one peer saw of the other's ghost while one of them flew: each frame, how far the ghost stood from where the
/// owner's poses put it at the moment that it shows, split by the shifts of either peer's origin.
struct DuelProbe::Sight {
  bool watching = true;
  std::vector<double> ownerShifts;  ///< stamps of the owner's clock
  int shiftsHere = 0;
  double fastestTrack = 0;  ///< m/s between two poses that came in
  struct Frame {
    double stamp;
    double error;
    int shiftsHere;
  };
  std::vector<Frame> frames;
};

void DuelProbe::Describe(Fields& fields) { VELKOR_FIELDS(fields, script, room, mode, checks); }

void DuelProbe::Awake() { Node().KeepAcrossScenes(); }

void DuelProbe::Start() { StartTask(Run()); }

void DuelProbe::Say(const std::string& what) const { Client().SendChat(fmt::format("{}: {}", script, what)); }

Task<> DuelProbe::Run() {
  _host = script == "host";
  // The whole duel, from the start, keeps within the patience.
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  bool good = co_await ComeUpOnline();
  if (!good) Print("the game did not come up logged in with the network lobby");
  Heard heard;
  const std::string other = _host ? "guest: " : "host: ";
  if (good) {
    heard.connections.push_back(
        Client().ChatReceived.Connect([&heard, other](const std::string&, const std::string& m) {
          if (m.starts_with(other)) heard.said.push_back(m.substr(other.size()));
        }));
    good = co_await Meet();
  }
  if (good && checks.find("flights") != std::string::npos) {
    StartTask(Hold());
    good = co_await Flights(heard, true) && co_await Flights(heard, false);
  }
  if (good && checks.find("hits") != std::string::npos)
    good = _host ? co_await TakeHits(heard) : co_await GiveHits(heard);
  if (good && checks.find("wreck") != std::string::npos) {
    StartTask(Hold());
    good = _host ? co_await HostWreck(heard) : co_await GuestWreck(heard);
  }
  if (good) {
    // Neither leaves before the other is done: a host that goes ends the guest's match. The last word goes out
    // before the program ends.
    Say("done");
    co_await Until([&] { return heard.Said("done").has_value() || late(); });
    co_await WallSeconds(1);
  }
  Print("{}", good && !late() ? "done" : "FAILED");
  World::RequestQuit(good && !late() ? 0 : 1);
}

/// The host opens the room and starts its match once the guest is in; both wait for their stage and the other's
/// ghost.
Task<bool> DuelProbe::Meet() {
  auto& client = Client();
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  bool listed = false;
  int lists = 0;
  const auto watching = client.SessionListUpdated.Connect([&](const std::vector<MpSessionInfo>& list) {
    ++lists;
    listed = std::ranges::any_of(list, [&](const MpSessionInfo& s) { return s.name == room; });
  });
  MultiplayerService::Instance->ShowScreen();  // which enters the lobby
  if (_host) {
    co_await Until([&] { return lists > 0 || late(); });
    auto config = ProbeRoom(room, mode, 2, 5);
    if (checks == "wreck") {
      MissionFiles::Save(std::string(MISSION_KEY), MISSION_JS);
      config.map = "Bakhmut";
      config.missionName = MISSION_KEY;
    }
    client.CreateRoom(config);
    co_await Until([&] { return TwoInRoom(client) || late(); });
    if (late()) co_return false;
    client.StartMatch();
  } else {
    co_await Until([&] { return listed || late(); });
    client.JoinRoom(room, "");
  }
  auto& manager = Manager();
  co_await Until([&] { return (manager.stageReady && MpAvatar::Local() && Player::CurrentUnit()) || late(); });
  if (checks != "wreck") co_await Until([&] { return OtherPlayer() || late(); });
  if (late()) co_return false;
  const auto me = Player::CurrentUnit();
  Print("in the match: {} of team {}, at {} m, hit points {:.0f}, combat {}", me->Name(), static_cast<int>(me->team),
        FloatingOrigin::ToAbsolute(me->Position()).y, me->currentHp, manager.combat ? "yes" : "no");
  co_return true;
}

/// Keeps the local jet where it is, nose and all, but while it flies out: what the other peer sees of it is then
/// only what this probe does.
Task<> DuelProbe::Hold() {
  _holding = true;
  Ref<IUnit> held;
  Quat rotation;
  while (true) {
    const auto me = Player::CurrentUnit();
    if (me && me != held) {
      held = me;
      _heldAt = FloatingOrigin::ToAbsolutePrecise(me->Position());
      rotation = me->Rotation();
    }
    if (me && me->IsAlive() && _holding) {
      // Kinematic, so that nothing moves it between two frames: it stands exactly still.
      if (me->rigidbody) me->rigidbody->SetKinematic(true);
      me->PlaceAt(FloatingOrigin::ToScene(_heldAt), rotation);
    }
    co_await NextFrame();
  }
}

/// One peer flies out while the other holds; each watches the other's ghost all the while.
Task<bool> DuelProbe::Flights(Heard& heard, bool hostFlies) {
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  const bool flying = hostFlies == _host;
  const std::string turn = hostFlies ? "host" : "guest";
  auto sight = std::make_shared<Sight>();
  StartTask(Watch(sight));
  if (flying) {
    Say(turn + " flies");
    co_await FlyOut();
  } else {
    co_await Until([&] { return heard.Said(turn + " flies").has_value() || late(); });
    co_await Until([&] { return heard.Said(turn + " flown at").has_value() || late(); });
    // The owner's shifts came by the chat before it said where it rests, with the stamps of the poses that it sent.
    const std::string shifted = turn + " shifted at ";
    for (const auto& line : heard.said) {
      if (line.starts_with(shifted)) sight->ownerShifts.push_back(std::stod(line.substr(shifted.size())));
    }
    co_await WallSeconds(SETTLE_SECONDS);
  }
  sight->watching = false;
  co_await NextFrame();
  if (late()) co_return false;

  // Before and after a shift: the first shift of the owner, and of this peer.
  const double ownerShift = sight->ownerShifts.empty() ? std::numeric_limits<double>::infinity()
                                                       : *std::ranges::min_element(sight->ownerShifts);
  double beforeOwner = -1, afterOwner = -1, beforeHere = -1, afterHere = -1;
  for (const auto& frame : sight->frames) {
    double& owners = frame.stamp < ownerShift ? beforeOwner : afterOwner;
    double& ours = frame.shiftsHere == 0 ? beforeHere : afterHere;
    owners = std::max(owners, frame.error);
    ours = std::max(ours, frame.error);
  }
  const auto* avatar = OtherPlayer();
  const auto shown = [](double worst) { return worst < 0 ? std::string("none") : Metres(worst) + " m"; };
  Print(
      "while the {} flew: the {}'s ghost in {} frames, at most {} off before the owner's first shift and {} after "
      "({} there), {} before this peer's first shift and {} after ({} here); fastest pose to pose {:.0f} m/s",
      turn, _host ? "guest" : "host", sight->frames.size(), shown(beforeOwner), shown(afterOwner),
      sight->ownerShifts.size(), shown(beforeHere), shown(afterHere), sight->shiftsHere, sight->fastestTrack);
  // Where the owner came to rest, by its own word, against where its ghost stands here.
  const auto rest = heard.Said(turn + " flown at ");
  if (!flying && rest && avatar && avatar->GhostUnit()) {
    std::istringstream words(*rest);
    Vec3d said;
    char comma = 0;
    words >> said.x >> comma >> said.y >> comma >> said.z;
    const Vec3d ghost = FloatingOrigin::ToAbsolutePrecise(avatar->GhostUnit()->Position());
    Print("the {} says it rests at {}; its ghost here stands at {}, {} m apart", turn, At(said), At(ghost),
          Metres(Length(ghost - said)));
  }
  co_await Until([&] { return heard.Said(turn + (flying ? " seen" : " flown at")).has_value() || late(); });
  if (!flying) Say(turn + " seen");
  co_return !late();
}

/// Straight ahead, level, at `FLIGHT_SPEED` for `FLIGHT_SECONDS`, then holds where it came to; says each shift of
/// this peer's origin as the stamp of the pose that went out last, and where it rests.
Task<> DuelProbe::FlyOut() {
  const auto me = Player::CurrentUnit();
  if (!me) co_return;
  auto& runner = MultiplayerService::Instance->Network()->Runner();
  const int shiftsBefore = FloatingOrigin::ShiftCount();
  auto said = FloatingOrigin::Shifted().Connect([&](Vec3 delta) {
    Say(fmt::format("{} shifted at {:.4f}", script, runner.Now()));
    Print("origin shifted by {:.0f},{:.0f},{:.0f}", delta.x, delta.y, delta.z);
  });
  Vec3 heading = me->Forward();
  heading.y = 0;
  heading = Cross(Vec3::UP, heading.Normalized());  // to the right of the other team, which lies ahead
  const Quat rotation = Quat::LookRotation(heading);
  const Vec3d from = FloatingOrigin::ToAbsolutePrecise(me->Position());
  Vec3d at = from;
  _holding = false;
  const float start = Time::Now();
  while (me && me->IsAlive() && Time::Now() - start < FLIGHT_SECONDS) {
    const double step = static_cast<double>(FLIGHT_SPEED) * Time::Delta();
    at = at + Vec3d{heading.x * step, heading.y * step, heading.z * step};
    me->PlaceAt(FloatingOrigin::ToScene(at), rotation);
    co_await NextFrame();
  }
  const float flown = Time::Now() - start;
  _heldAt = at;
  _holding = true;
  said = {};
  co_await WallSeconds(0.5f);  // the poses of the place where it rests go out
  const Vec3d rest = me ? FloatingOrigin::ToAbsolutePrecise(me->Position()) : at;
  Print("flew {:.0f} m in {:.1f} s, {} shifts here; rests at {}", Length(rest - from), flown,
        FloatingOrigin::ShiftCount() - shiftsBefore, At(rest));
  Say(fmt::format("{} flown at {:.3f},{:.3f},{:.3f}", script, rest.x, rest.y, rest.z));
}

/// Every frame: the other's ghost against where the poses that came in put it, and how fast those poses moved.
Task<> DuelProbe::Watch(std::shared_ptr<Sight> sight) {
  struct Pose {
    double stamp;
    Vec3d at;
  };
  std::vector<Pose> poses;
  const int shiftsBefore = FloatingOrigin::ShiftCount();
  while (sight->watching) {
    auto* avatar = OtherPlayer();
    if (!avatar) {
      co_await NextFrame();
      continue;
    }
    const Vec3d net = Vec3d::From(avatar->NetPosition);
    if (poses.empty() || avatar->PoseStamp > poses.back().stamp) {
      if (!poses.empty()) {
        const double span = avatar->PoseStamp - poses.back().stamp;
        sight->fastestTrack = std::max(sight->fastestTrack, Length(net - poses.back().at) / span);
      }
      poses.push_back({avatar->PoseStamp, net});
    }
    // Where the track of those poses puts it now, against where its ghost stands, both absolute.
    const auto& shown = avatar->Shown();
    const Vec3d ghost = FloatingOrigin::ToAbsolutePrecise(avatar->GhostUnit()->Position());
    sight->shiftsHere = FloatingOrigin::ShiftCount() - shiftsBefore;
    sight->frames.push_back({shown.stamp, Length(ghost - Vec3d::From(shown.position)), sight->shiftsHere});
    co_await NextFrame();
  }
}

/// The host's side of the hits: what its own jet lost to the guest's 30 and 25, its way back after the guest shoots
/// it down, and what reports of the old and the new jet take.
Task<bool> DuelProbe::TakeHits(Heard& heard) {
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  auto& manager = Manager();
  auto me = Player::CurrentUnit();
  if (!me) co_return false;
  // A vehicle may have fewer hit points than the two hits take: it gets enough to show what they cost.
  Print("the vehicle's hit points {:.0f} of {:.0f}, made {:.0f}", me->currentHp, me->playerMaxHp, HIT_POOL);
  me->currentHp = HIT_POOL;
  const float before = me->currentHp;
  Say("ready for hits");
  co_await Until([&] { return heard.Said("hit twice").has_value() || late(); });
  co_await WallSeconds(SETTLE_SECONDS);
  Print("two hits of {:.0f} and {:.0f}: hit points {:.1f} -> {:.1f}, lost {:.1f}", FIRST_HIT, SECOND_HIT, before,
        me->currentHp, before - me->currentHp);
  if (!manager.combat) {
    Say("hits counted");
    co_return !late();
  }

  const int respawns = manager.respawnCount;
  const auto* avatar = MpAvatar::Local();
  const int life = avatar ? avatar->VehicleLife : 0;
  Say("ready to die");
  co_await Until([&] { return !me->IsAlive() || late(); });
  const float died = Time::Now();
  const double diedReal = Time::RealNow();
  Print("shot down on the guest's report: {}", me->IsAlive() ? "no" : "yes");
  co_await Until([&] { return manager.respawnCount > respawns || late(); });
  if (late()) co_return false;
  me = Player::CurrentUnit();
  co_await Until([&] { return (avatar && avatar->VehicleLife > life) || late(); });
  Print("back after {:.2f} s of the game's clock ({:.2f} s real) in a new jet: {}, life {} -> {}, hit points {:.0f}",
        Time::Now() - died, Time::RealNow() - diedReal, me && me->IsAlive() ? "yes" : "no", life,
        avatar ? avatar->VehicleLife : 0, me ? me->currentHp : 0.0f);
  const float fresh = me ? me->currentHp : 0;
  Say("respawned");
  co_await Until([&] { return heard.Said("stale sent").has_value() || late(); });
  co_await WallSeconds(SETTLE_SECONDS);
  const float afterStale = me ? me->currentHp : 0;
  Print("a report of 30 on the old jet: hit points {:.1f} -> {:.1f}", fresh, afterStale);
  Say("stale counted");
  co_await Until([&] { return heard.Said("fresh sent").has_value() || late(); });
  co_await WallSeconds(SETTLE_SECONDS);
  Print("a report of 10 on the new jet: hit points {:.1f} -> {:.1f}", afterStale, me ? me->currentHp : 0.0f);
  Say("hits counted");
  co_return !late();
}

/// The guest's side: its weapons' hits on the host's ghost, as a shell's direct hit takes them, and then two reports
/// of its own making, on the host's old jet and on its new one.
Task<bool> DuelProbe::GiveHits(Heard& heard) {
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  co_await Until([&] { return heard.Said("ready for hits").has_value() || late(); });
  auto* host = OtherPlayer();
  if (!host || late()) co_return false;
  const auto hit = [&](float damage) {
    if (const auto ghost = host->GhostUnit()) {
      ghost->lastGhostAttacker = Player::CurrentUnit();
      ghost->currentHp -= damage;
    }
  };
  hit(FIRST_HIT);
  co_await Seconds(HIT_GAP_SECONDS);
  hit(SECOND_HIT);
  Print("hit the host's ghost for {:.0f} and {:.0f}, {:.1f} s apart", FIRST_HIT, SECOND_HIT, HIT_GAP_SECONDS);
  Say("hit twice");
  co_await Until([&] { return heard.Said("ready to die") || heard.Said("hits counted") || late(); });
  if (heard.Said("hits counted")) co_return !late();

  const int life = host->VehicleLife;
  hit(LETHAL_HIT);
  co_await Until([&] { return heard.Said("respawned").has_value() || late(); });
  co_await Until([&] { return ((host = OtherPlayer()) && host->VehicleLife > life) || late(); });
  if (late()) co_return false;
  Print("the host's jet: life {} -> {}", life, host->VehicleLife);
  // A report that left before this peer heard of the new jet, and one after.
  auto& runner = MultiplayerService::Instance->Network()->Runner();
  const auto report = [&](float damage, int ofLife) {
    ByteWriter out;
    mp_codec::Float(out, damage);
    out.Varint(static_cast<std::uint64_t>(ofLife));
    out.SignedVarint(MpAvatar::SENDERS_OWN);
    runner.SendCall(*host, MpAvatar::RpcTakeDamage, protocol::rooms::CallTarget::Owner, std::move(out.bytes));
  };
  report(30, life);
  Say("stale sent");
  co_await Until([&] { return heard.Said("stale counted").has_value() || late(); });
  report(10, host->VehicleLife);
  Say("fresh sent");
  co_await Until([&] { return heard.Said("hits counted").has_value() || late(); });
  co_return !late();
}

/// The host runs the mission's enemy jet: it dies on the guest's claims, falls, and goes.
Task<bool> DuelProbe::HostWreck(Heard& heard) {
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  const auto me = Player::CurrentUnit();
  Ref<IUnit> enemy;
  // The guest's claims name its ghost here, which is there once its avatar is.
  co_await Until([&] { return OtherPlayer() || late(); });
  co_await Until([&] {
    if (Stage::Instance && me) {
      for (const auto& unit : Stage::Instance->AllUnits()) {
        if (unit && unit->IsAlive() && !unit->isNetworkGhost && unit->team != me->team && unit.As<AircraftKel>()) {
          enemy = unit;
        }
      }
    }
    return enemy || late();
  });
  if (late()) co_return false;
  Print("the mission's enemy: {} at {:.0f} m; the guest flies a {} here", enemy->Name(),
        FloatingOrigin::ToAbsolute(enemy->Position()).y, OtherPlayer()->VehicleId);
  Say("enemy up");
  co_await Until([&] { return !enemy || !enemy->IsAlive() || late(); });
  if (late() || !enemy) co_return false;
  const Ref<SceneObject> wreck(&enemy->Node());
  const float died = Time::Now();
  const double height = FloatingOrigin::ToAbsolute(enemy->Position()).y;
  Print("the enemy died, killed by {}; the kill is credited to \"{}\"",
        enemy->killedBy ? enemy->killedBy->Name() : "none", MpUnitMirror::lastKillCredit);
  double lowest = height;
  while (wreck && wreck->IsActive() && Time::Now() - died < WRECK_WATCH_SECONDS && !late()) {
    lowest = std::min<double>(lowest, FloatingOrigin::ToAbsolute(wreck->Position()).y);
    co_await NextFrame();
  }
  if (wreck && wreck->IsActive()) {
    Print("the wreck here fell {:.0f} m and stays after {:.0f} s", height - lowest, WRECK_WATCH_SECONDS);
  } else {
    Print("the wreck here fell {:.0f} m and went after {:.1f} s", height - lowest, Time::Now() - died);
  }
  co_await Until([&] { return heard.Said("wreck gone").has_value() || late(); });
  co_return !late();
}

/// The guest sees the host's enemy jet as a mirror's ghost, claims it down, and times its wreck.
Task<bool> DuelProbe::GuestWreck(Heard& heard) {
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  co_await Until([&] { return heard.Said("enemy up").has_value() || late(); });
  std::shared_ptr<MpUnitMirror> mirror;
  co_await Until([&] {
    for (const auto& m : MpUnitMirror::All) {
      if (m->IsValid() && !m->hasStateAuthority && m->Ghost() && m->Ghost()->GetComponent<AircraftKel>()) mirror = m;
    }
    return mirror || late();
  });
  if (late()) co_return false;
  const Ref<SceneObject> wreck = mirror->Ghost();
  const auto ghost = wreck->GetComponent<IUnit>();
  const int kills = MpAvatar::LocalKills();
  Print("the host's {} shows here as {}", mirror->UnitId, wreck->Name());
  ghost->lastGhostAttacker = Player::CurrentUnit();
  ghost->currentHp -= LETHAL_HIT;
  co_await Until([&] { return !wreck || mirror->Ghost() != wreck || late(); });
  if (!wreck || late()) co_return false;
  const float died = Time::Now();
  const double height = FloatingOrigin::ToAbsolute(wreck->Position()).y;
  Print("the ghost came loose of its mirror: dead {}, falling {}", ghost && !ghost->IsAlive() ? "yes" : "no",
        ghost && ghost->rigidbody && !ghost->rigidbody->IsKinematic() ? "yes" : "no");
  double lowest = height;
  while (wreck && Time::Now() - died < WRECK_WATCH_SECONDS && !late()) {
    lowest = std::min<double>(lowest, FloatingOrigin::ToAbsolute(wreck->Position()).y);
    co_await NextFrame();
  }
  Print("the wreck here fell {:.0f} m and went after {:.1f} s; this player's kills {} -> {}", height - lowest,
        Time::Now() - died, kills, MpAvatar::LocalKills());
  Say("wreck gone");
  co_return !late();
}

}  // namespace velkor
