// The routines that run beside the driver's scenarios. Each samples one thing on its own peer for a while and logs what
// it saw, so that the two peers' logs together show what reached the other; none of them fails the run, but for the
// HUD probe's first wait. The survival clamp is of the family too, though it keeps a unit alive rather than watching.

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "engine/base/enum_names.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/effects/particle_system.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/devtools/mptest/mp_test_support.h"
#include "game/hud/stage/kill_feed.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_event_relay.h"
#include "game/multiplayer/match/mp_match_hud.h"
#include "game/multiplayer/match/mp_unit_mirror.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/vapor.h"
#include "game/units/rotor/helicopter_kel.h"
#include "game/units/rotor/helicopter_physics.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/bomb_rocket_motor.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/effects/missile_trail_effect_follower.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"

namespace velkor {

using namespace mptest;

namespace {

// The name prefix is the one mark these watchers test for a ghost, so a ghost under another prefix
// would be passed over by the missile, wreck and type watches and by the ghost search below.
bool IsGhostObject(const IUnit& unit) { return unit.Node().Name().starts_with("MPGHOST_"); }

// Each name is followed by a space, the last one too, and empty references are left out; with
// nothing loaded the result is an empty string.
std::string LoadedSceneNames() {
  std::string names;
  for (const Ref<Scene>& scene : Scenes::Loaded()) {
    if (scene) names += scene->Name() + " ";
  }
  return names;
}

}  // namespace

// ---- the stage's units, the lock and the player ghost ----

Task<> MpTestDriver::BotsAndLockProbe(Ref<IUnit> unit) {
  // The wait comes before the stage is read, so the counts show the lists as they stand ten
  // seconds into the probe, not at its start.
  co_await Seconds(10);
  int bots = 0;
  int enemies = 0;
  Ref<IUnit> enemy;
  Ref<IUnit> ghost;
  if (const Ref<Stage> stage = Stage::Instance) {
    // Air units are walked before ground units and the own unit is skipped. The counts overlap: a
    // unit named "BOT ..." on another team adds to both. The lock takes the first enemy met, so a
    // ground unit is chosen only when no air unit is hostile.
    for (const auto* list : {&stage->airUnits, &stage->groundUnits}) {
      for (const Ref<IUnit>& each : *list) {
        if (!each || each == unit) continue;
        if (each->Node().Name().starts_with("BOT ")) ++bots;
        if (unit && each->team != unit->team) {
          ++enemies;
          if (!enemy) enemy = each;
        }
        if (IsGhostObject(*each)) ghost = each;  // the last one found, ground after air
      }
    }
  }
  Log(fmt::format("BOTS_CHECK botUnits={} enemiesInStage={} mirrors={}", bots, enemies, MpUnitMirror::All.size()));
  if (enemy && unit && unit->IsAlive()) {
    unit->SetLockedTarget(enemy);
    Log(fmt::format("LOCK_CHECK target={} team={} locked={}", enemy->Node().Name(), EnumName(enemy->team),
                    TrueFalse(unit->HasLockedTarget())));
  } else {
    Log("LOCK_CHECK no enemy unit in stage lists");
  }
  if (!ghost) {
    Log("GHOST_VEL no player ghost in stage lists");
    co_return;
  }
  // The name is copied now because the ghost may vanish during the sampling, and the summary after
  // the loop still has to print it.
  const std::string name = ghost->Node().Name();
  float minSpeed = std::numeric_limits<float>::max();
  float maxSpeed = 0;
  float sum = 0;
  int frames = 0;
  int zeroFrames = 0;
  // These two seconds run on the game's clock and not the wall clock, so in a headless game they
  // pass as fast as its frames do. The ghost is sampled once a frame, and a speed below 1 counts
  // as a zero frame, which brings out a velocity that drops out between updates.
  const float until = Time::Now() + 2;
  while (Time::Now() < until && ghost) {
    const float speed = ghost->Velocity().Length();
    minSpeed = std::min(minSpeed, speed);
    maxSpeed = std::max(maxSpeed, speed);
    sum += speed;
    ++frames;
    if (speed < 1) ++zeroFrames;
    co_await NextFrame();
  }
  // The ghost can be gone before the first sample; without this test the mean would divide by zero
  // and the minimum would still be the largest float.
  if (frames > 0) {
    Log(fmt::format("GHOST_VEL {} frames={} min={:.0f} max={:.0f} mean={:.0f} zeroFrames={}", name, frames, minSpeed,
                    maxSpeed, sum / frames, zeroFrames));
  }
}

// ---- the player object around the match start ----

Task<> MpTestDriver::PlayerDeathWatchdog() {
  // The engine raises no event for a scene that comes or goes: the watchdog compares the loaded scenes each frame.
  std::vector<std::string> scenes;
  // The list is filled before the loop so that scenes already loaded at the start are not reported
  // as new. Scenes are compared by name alone, so a second scene with the same name raises no
  // line.
  for (const Ref<Scene>& scene : Scenes::Loaded()) scenes.push_back(scene ? scene->Name() : "");
  Ref<Player> p = FindComponent<Player>(Search::IncludeInactive);
  bool wasAlive = static_cast<bool>(p);
  std::string lastParent;
  std::string lastScene;
  const double end = RealSinceStart() + 25;
  while (RealSinceStart() < end) {
    std::vector<std::string> now;
    for (const Ref<Scene>& scene : Scenes::Loaded()) now.push_back(scene ? scene->Name() : "");
    for (const std::string& name : now) {
      if (std::ranges::find(scenes, name) == scenes.end()) WdSceneLoaded(name);
    }
    for (const std::string& name : scenes) {
      if (std::ranges::find(now, name) == now.end()) WdSceneUnloaded(name);
    }
    scenes = std::move(now);
    // The search runs only while there is no player. As it comes before the tests below, a player
    // lost and replaced between two frames counts as still there, and shows only if the parent or
    // scene name differs.
    if (!p) p = FindComponent<Player>(Search::IncludeInactive);
    if (p) {
      const Ref<SceneObject> parent = p->Node().Parent();
      const Ref<Scene> scene = p->Node().GetScene();
      const std::string parentName = parent ? parent->Name() : "root";
      const std::string sceneName = scene ? scene->Name() : "";
      // Parent and scene are logged on a change only, or this loop would write a line each frame.
      // The stored names outlive the player, which is how the death line can still tell where it
      // last was.
      if (parentName != lastParent || sceneName != lastScene) {
        Log(fmt::format("WD player parent={} scene={} state={}", parentName, sceneName, GameStateName()));
        lastParent = parentName;
        lastScene = sceneName;
      }
      if (!wasAlive) Log("WD player RE-APPEARED");
    } else if (wasAlive) {
      Log(fmt::format("WD *** PLAYER DIED *** lastParent={} lastScene={} scenesNow=[{}] state={}", lastParent,
                      lastScene, LoadedSceneNames(), GameStateName()));
    }
    // This must follow both branches, which compare the state of this frame with that of the frame
    // before; it also limits the death to one line until a player is found again.
    wasAlive = static_cast<bool>(p);
    co_await NextFrame();
  }
  Log("WD watchdog ended");
}

void MpTestDriver::WdSceneLoaded(std::string_view scene) { Log(fmt::format("WD scene LOADED {}", scene)); }

void MpTestDriver::WdSceneUnloaded(std::string_view scene) { Log(fmt::format("WD scene UNLOADED {}", scene)); }

// ---- the local unit ----

Task<> MpTestDriver::HpLogger(Ref<IUnit> unit, float seconds) {
  const double end = RealSinceStart() + seconds;
  // No usual hit point value is near -999, so the first sample is logged whatever it is. Later
  // samples are held against the last logged value and not the last sample: a drain of 0.004 a
  // sample shows at the third, when the sum of 0.012 passes 0.01.
  float last = -999;
  while (RealSinceStart() < end && unit) {
    if (std::abs(unit->currentHp - last) > 0.01f) {
      last = unit->currentHp;
      Log(fmt::format("MYHP {:.2f} alive={}", last, TrueFalse(unit->IsAlive())));
    }
    // The death test follows the hit point line, so the final value is in the log before
    // MY_UNIT_DEAD ends the routine.
    if (!unit->IsAlive()) {
      Log("MY_UNIT_DEAD");
      co_return;
    }
    co_await Seconds(0.5f);
  }
}

// Logs the own unit and the other peer's ghost every two seconds in the same form, so that
// POSE_SELF in one log can be held against POSE_GHOST in the other. World positions go through
// FloatingOrigin::ToAbsolute first; the local position in POSE_SPLIT is relative to its parent and
// needs no such step.
Task<> MpTestDriver::PoseProbe(Ref<IUnit> unit, float seconds) {
  const double end = RealSinceStart() + seconds;
  while (RealSinceStart() < end) {
    if (unit) {
      Log(fmt::format("POSE_SELF pos={} rot={}", Vec(FloatingOrigin::ToAbsolute(unit->Position()), 2),
                      Angles(unit->Rotation().EulerAngles())));
    }
    // The ghost comes as a plain pointer, so it is looked up anew each round and not used past the
    // wait at the loop's end, during which the object could go away.
    if (IUnit* ghost = FindAvatarGhost()) {
      const SceneObject& object = ghost->Node();
      Log(fmt::format("POSE_GHOST {} pos={} rot={}", object.Name(),
                      Vec(FloatingOrigin::ToAbsolute(object.Position()), 2), Angles(object.Rotation().EulerAngles())));
      if (const Ref<SceneObject> parent = object.Parent()) {
        Log(fmt::format("POSE_SPLIT avatarRot={} localPos={} localRot={}", Angles(parent->Rotation().EulerAngles()),
                        Vec(object.LocalPosition(), 2), Angles(object.LocalRotation().EulerAngles())));
      }
      // The body's own pose is logged beside the scene object's. With interpolation on, the two
      // can differ at the same moment, and this line tells that apart from a wrong position
      // received from the network.
      if (const Ref<Rigidbody> body = ghost->rigidbody) {
        Log(fmt::format("POSE_RB kinematic={} interp={} rbPos={} rbRot={}", TrueFalse(body->IsKinematic()),
                        body->Interpolates() ? "Interpolate" : "None",
                        Vec(FloatingOrigin::ToAbsolute(body->BodyPosition()), 2),
                        Angles(body->BodyRotation().EulerAngles())));
      }
    }
    co_await Seconds(2);
  }
}

/// Keeps the unit alive through a scenario that needs it: 300 hit points more, topped up whenever it loses 150.
Task<> MpTestDriver::SurvivalClamp(Ref<IUnit> unit, float seconds) {
  // Clearing the flag here keeps a stop meant for an earlier clamp from ending this one at once. A
  // stop has to be set after this routine has begun, or it is lost.
  survivalClampStop = false;
  if (!unit) co_return;
  const float base = unit->currentHp;
  const float buffered = base + 300;
  unit->currentHp = buffered;
  Log(fmt::format("KEEPALIVE armor buffer +300 (hp {:.1f} -> {:.1f})", base, buffered));
  float absorbed = 0;
  const double end = RealSinceStart() + seconds;
  while (RealSinceStart() < end && unit && unit->IsAlive() && !survivalClampStop) {
    if (const std::optional<float> restored = ClampedHp(unit->currentHp, buffered)) {
      // The sum is taken before the hit points are written back, since afterwards the difference
      // would be gone. With 500 hit points at the start the buffered value is 800; a refill from
      // 620 adds 180 to the total.
      absorbed += buffered - unit->currentHp;
      Log(fmt::format("KEEPALIVE hp {:.1f} -> {:.1f} (totalAbsorbed={:.1f})", unit->currentHp, buffered, absorbed));
      unit->currentHp = *restored;
    }
    co_await Seconds(0.25f);
  }
  // Three endings are possible. A dead unit is only reported, and a stop puts back the hit points
  // from before the buffer, whatever the unit has at that moment. When the time simply runs out,
  // neither branch runs and the unit keeps the hit points it has.
  if (unit && !unit->IsAlive()) {
    Log("KEEPALIVE unit died anyway (one-shot past the buffer)");
  } else if (survivalClampStop && unit) {
    unit->currentHp = base;
    Log(fmt::format("KEEPALIVE buffer removed (hp -> {:.1f}, totalAbsorbed={:.1f})", base, absorbed));
  }
}

// ---- what the other peer's match shows here ----

Task<> MpTestDriver::MatchHudProbe(float seconds) {
  // The other probes give up quietly, but a HUD that does not show within 15 seconds matters to
  // the whole run; `failed` is tested right after the wait so that nothing below works on a
  // missing HUD.
  co_await WaitFor([] { return static_cast<bool>(MpMatchHud::Instance); }, 15, "match hud");
  if (failed) co_return;
  Ref<MpMatchHud> hud = MpMatchHud::Instance;
  if (!hud) co_return;
  const Ref<Text> chat = hud->chatText;
  const Ref<Text> score = hud->scoreText;
  // One line of chat goes out with the peer's role in it. The other peer runs its own probe and
  // prints its chat text at the end, which shows whether the message crossed over.
  if (client) client->SendChat("MPT chat " + role);
  float ghostVelMax = 0;
  int nameTagsMax = 0;
  int mainGunCosmeticMax = 0;
  const double end = RealSinceStart() + seconds;
  // The values are maxima over samples half a second apart, so a tag or shell that comes and goes
  // between two samples is not counted. The ghost is looked up each round because it may be
  // replaced while the HUD stays.
  while (RealSinceStart() < end && hud) {
    if (IUnit* ghost = FindAvatarGhost()) ghostVelMax = std::max(ghostVelMax, ghost->Velocity().Length());
    const int tags = static_cast<int>(std::ranges::count_if(
        hud->Tags(), [](const MpMatchHud::NameTag& tag) { return tag.rect && tag.rect->Node().IsActiveSelf(); }));
    nameTagsMax = std::max(nameTagsMax, tags);
    int shells = 0;
    for (const Ref<Projectile>& projectile : FindComponents<Projectile>()) {
      // Only cosmetic projectiles from a turret that is not the default one count here, while
      // MIRRORS counts cosmetic projectiles from every source. Hence the two numbers may differ
      // for the same moment.
      if (projectile && projectile->isCosmetic && projectile->parentTurret &&
          !projectile->parentTurret->isDefaultTurret)
        ++shells;
    }
    mainGunCosmeticMax = std::max(mainGunCosmeticMax, shells);
    co_await Seconds(0.5f);
  }
  std::string chatLines = chat ? chat->GetText() : "(none)";
  // The chat is folded into one log line. The step of 3 is the length of " | ", so the search goes
  // on behind the inserted text: in "a\nb" the break at 1 is replaced and the search resumes at 4,
  // on the "b".
  for (std::size_t at = 0; (at = chatLines.find('\n', at)) != std::string::npos; at += 3)
    chatLines.replace(at, 1, " | ");
  Log(fmt::format("MATCH_HUD score='{}' nameTagsMax={} mainGunCosmeticMax={} ghostVelMax={:.1f} chat='{}'",
                  score ? score->GetText() : "(none)", nameTagsMax, mainGunCosmeticMax, ghostVelMax, chatLines));
}

/// Each entry of the kill feed once, while the round lasts: the same two names again are another kill.
Task<> MpTestDriver::KillFeedProbe(float seconds) {
  std::set<std::pair<float, std::string>> seen;
  const double end = RealSinceStart() + seconds;
  // Without a Velkor instance the time alone ends the loop; with one, leaving the Stage state ends
  // it early.
  while (RealSinceStart() < end && (!Velkor::Instance || InState(GameState::Stage))) {
    if (const Ref<KillFeed> feed = KillFeed::Instance; feed && feed->Node().IsActive()) {
      for (const KillFeed::Item& item : feed->Items()) {
        // An entry stays in the feed over several samples, so it is known by its despawn time and
        // text together. The same text with despawn times 12.5 and 19 is logged twice, while one
        // entry seen five times is logged once.
        if (seen.emplace(item.despawnAt, item.text).second) Log("KILLFEED " + item.killer + " > " + item.target);
      }
    }
    co_await Seconds(0.5f);
  }
}

/// The bombs and guided missiles of the other peer, as their ghosts come here.
Task<> MpTestDriver::MissileGhostWatch(float seconds) {
  std::set<const IUnit*> seen;
  int count = 0;
  const double end = RealSinceStart() + seconds;
  while (RealSinceStart() < end) {
    for (const Ref<DropBomb>& bomb : FindComponents<DropBomb>()) {
      // The insertion stands last so that only ghosts enter the set. The stored pointers serve as
      // identities and are never followed, so it does no harm that the set keeps them after a bomb
      // is gone.
      if (!bomb || !IsGhostObject(*bomb) || !seen.insert(bomb.Get()).second) continue;
      ++count;
      Log(fmt::format("GHOST_MISSILE {} pos={}", bomb->Node().Name(),
                      Whole(FloatingOrigin::ToAbsolute(bomb->Position()))));
    }
    co_await Seconds(0.2f);
  }
  Log(fmt::format("GHOST_MISSILE_TOTAL {}", count));
}

// ---- the fire exchange's own probes ----

/// The g load of the host's ghost as its velocity shows it, beside what its vapour effect makes of it.
Task<> MpTestDriver::VaporProbe(float seconds) {
  // A local reference is taken so that the whole run follows one ghost, even if the member is
  // pointed at another meanwhile.
  const Ref<IUnit> ghost = otherGhost;
  if (!ghost) co_return;
  const Ref<BlanketVapor> vapor = ghost->Node().GetComponentInChildren<BlanketVapor>(Search::IncludeInactive);
  Vec3 lastPv;
  float lastT = 0;
  bool first = true;
  float gMaxWin = 0;
  int spikesWin = 0;
  float nextSummary = Time::Now() + 1;
  const float end = Time::Now() + seconds;
  while (Time::Now() < end && ghost) {
    // The velocity is taken at the vapour effect's own place on the unit, so turning counts as
    // well as flight. Without such an effect the unit's position is used and the filtered value
    // prints as "n/a".
    const Vec3 point = vapor ? vapor->Position() : ghost->Position();
    const Vec3 velocity = ghost->GetPointVelocity(point);
    const float now = Time::Now();
    const float dt = now - lastT;
    // The first sample has nothing to compare with, and a clock that has not moved on would divide
    // by zero. A change of 6 m/s over 0.15 s is 40 m/s², about 4.1 g, and so counts as a spike.
    if (!first && dt > 0) {
      const float g = (velocity - lastPv).Length() / dt / 9.81f;
      gMaxWin = std::max(gMaxWin, g);
      if (g > 4) ++spikesWin;
    }
    first = false;
    lastPv = velocity;
    lastT = now;
    if (now >= nextSummary) {
      // The due time moves on by a whole second instead of starting from `now`, so samples that
      // come late do not push the later summaries back. The peak and the spike count then start
      // again for the next window.
      nextSummary += 1;
      const bool showing = vapor && vapor->Node().ChildCount() > 0 && vapor->Node().Children().front()->IsActiveSelf();
      Log(fmt::format("VAPOR_1S rawGMax={:.1f} spikes={} filteredG={} speed={:.0f} showing={}", gMaxWin, spikesWin,
                      vapor ? fmt::format("{:.1f}", vapor->GhostG()) : "n/a", ghost->Velocity().Length(),
                      TrueFalse(showing)));
      gMaxWin = 0;
      spikesWin = 0;
    }
    co_await Seconds(0.15f);
  }
}

// The unit is fetched anew each second, so the log follows the player into another aircraft. A
// unit of another kind casts to null and writes nothing. These lines are the counterpart to the
// VAPOR_1S lines, which judge a ghost by its velocity.
Task<> MpTestDriver::SelfGProbe(float seconds) {
  const double end = RealSinceStart() + seconds;
  while (RealSinceStart() < end) {
    const Ref<AircraftKel> aircraft = Player::CurrentUnit().As<AircraftKel>();
    if (aircraft && aircraft->IsAlive()) {
      Log(fmt::format("SELF_G {:.1f} speed={:.0f}", aircraft->G(), aircraft->Velocity().Length()));
    }
    co_await Seconds(1);
  }
}

/// The joiner's guided missile at the host's ghost, locked on it, and how much ordnance flew at most.
Task<> MpTestDriver::VpMissileShot() {
  // The weapons hang on the seat the player holds: unit, seat system, seat, weapon system. Each
  // link may be empty, and the shot then ends without a log line; only a missing missile or
  // missing ammunition is reported.
  const Ref<VehicleSeat> seat = myUnit && myUnit->seatSystem ? myUnit->seatSystem->GetPlayerSeat() : Ref<VehicleSeat>();
  const Ref<ArgumentedWeaponSystem> weapons = seat ? seat->argumentedWeaponSystem : Ref<ArgumentedWeaponSystem>();
  if (!weapons) co_return;
  if (!weapons->HasTypeOfWeaponSystemAndAmmo(WeaponSystemTypeCategory::GuidedMissileHolder)) {
    Log("VP_MISSILE no guided missile available");
    co_return;
  }
  weapons->SelectWeaponSystemByCategory(WeaponSystemTypeCategory::GuidedMissileHolder);
  Log(fmt::format("VP_MISSILE selected={}", EnumName(weapons->CurrentWeaponSystemTypeCategory())));
  int liveMax = 0;
  const float end = Time::Now() + 10;
  while (Time::Now() < end && myUnit && myUnit->IsAlive()) {
    // The lock and the aim point are set again before each trigger pull, because the ghost moves
    // on between rounds. Rounds are 0.4 s apart, so ten seconds give at most about 25 pulls.
    if (otherGhost && otherGhost->IsAlive()) {
      myUnit->SetLockedTarget(otherGhost);
      weapons->aimingAt = otherGhost->Position();
    }
    if (Player::Instance) Player::Instance->FireSecondary();
    // This counts every entry of the stage's bomb list that still refers to an object, whoever
    // launched it, so ordnance from others raises the maximum too.
    const int live = Stage::Instance
                         ? static_cast<int>(std::ranges::count_if(
                               Stage::Instance->bombs, [](const Ref<IUnit>& bomb) { return static_cast<bool>(bomb); }))
                         : 0;
    liveMax = std::max(liveMax, live);
    co_await Seconds(0.4f);
  }
  Log(fmt::format("VP_MISSILE liveOrdnanceMax={}", liveMax));
}

// ---- the co-operative match's watchers ----

Task<> MpTestDriver::HostUnitRoster(Ref<IUnit> unit, float seconds) {
  const double end = RealSinceStart() + seconds;
  while (RealSinceStart() < end && Stage::Instance) {
    std::string line = "ROSTER ";
    for (const Ref<IUnit>& each : Stage::Instance->AllUnits()) {
      if (!each || each == unit) continue;
      std::string name = each->Node().Name();
      // Copies of copies carry the suffix more than once, so it is removed until none is left:
      // "Tank(Clone)(Clone)" becomes "Tank". The 7 is the length of "(Clone)" and must change with
      // it.
      for (std::size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
      line += fmt::format("{}={:.1f}{} ", name, each->currentHp, each->IsAlive() ? "" : "(dead)");
    }
    Log(line);
    co_await Seconds(4);
  }
}

// Sums up the mirrored units every five seconds in one line. A mirror counts in the total as soon
// as it is valid, as visible only while its ghost is active, and as firing only if it is visible
// too.
Task<> MpTestDriver::MirrorLogger(float seconds) {
  std::map<const MpUnitMirror*, Vec3> starts;
  const double end = RealSinceStart() + seconds;
  while (RealSinceStart() < end) {
    int total = 0;
    int visible = 0;
    int moving = 0;
    int firing = 0;
    float maxDisp = 0;
    for (const auto& mirror : MpUnitMirror::All) {
      if (!mirror || !mirror->IsValid()) continue;
      ++total;
      if (mirror->Ghost() && mirror->Ghost()->IsActiveSelf()) {
        ++visible;
        if (mirror->Firing) ++firing;
      }
      // The first position seen of a mirror is kept, and try_emplace gives that same one back
      // later, so displacement is measured from there and not from the last sample. From 100 to
      // 115 on one axis is 15 and not yet moving; at 125 it is 25 and counts. A unit that circles
      // back to its start drops out again.
      const Vec3 start = starts.try_emplace(mirror.get(), mirror->NetPosition).first->second;
      const float displacement = Distance(mirror->NetPosition, start);
      if (displacement > 20) ++moving;
      maxDisp = std::max(maxDisp, displacement);
    }
    int cosmetic = 0;
    for (const Ref<Projectile>& projectile : FindComponents<Projectile>()) {
      if (projectile && projectile->isCosmetic) ++cosmetic;
    }
    Log(
        fmt::format("MIRRORS total={} visibleGhosts={} moving={} maxDisp={:.0f} firingGhosts={} cosmeticBullets={} "
                    "fxPlayed={}",
                    total, visible, moving, maxDisp, firing, cosmetic, MpEventRelay::PlayedCount));
    co_await Seconds(5);
  }
}

// Logs each bomb whose rocket motor switches on or off, together with its smoke. Own bombs and
// ghosts are both reported, the ghost field telling them apart, so the burn on one peer can be
// compared with the mirrored one on the other.
Task<> MpTestDriver::BoostMirrorWatch(float seconds) {
  std::map<const DropBomb*, bool> motors;
  const double end = RealSinceStart() + seconds;
  while (RealSinceStart() < end) {
    for (const Ref<DropBomb>& bomb : FindComponents<DropBomb>()) {
      if (!bomb || !bomb->rocketMotor) continue;
      const bool on = bomb->rocketMotor->MotorOn();
      // A new bomb enters the map as false. One first seen with its motor off therefore logs
      // nothing, and one first seen burning logs at once.
      bool& last = motors[bomb.Get()];
      if (on == last) continue;
      last = on;
      bool smoke = false;
      // Smoke belongs to a bomb when a trail follows the smoke target of its motor and is
      // emitting. This search through all trails runs only after a change of the motor, not for
      // every bomb in every round.
      for (const Ref<MissileTrailEffectFollower>& trail : FindComponents<MissileTrailEffectFollower>()) {
        smoke =
            smoke || (trail && trail->target && trail->target == bomb->rocketMotor->smokeTarget && trail->EmissionOn());
      }
      Log(fmt::format("BOOST_MIRROR {} ghost={} motorOn={} smoke={}", bomb->Node().Name(),
                      TrueFalse(bomb->isNetworkGhost), TrueFalse(on), TrueFalse(smoke)));
    }
    co_await Seconds(0.3f);
  }
}

// Starts from zero, so an empty bomb list writes nothing at first. Only the count is compared: a
// bomb that goes while another comes between two samples leaves no line.
Task<> MpTestDriver::OrdnanceWatch(float seconds) {
  int last = 0;
  const double end = RealSinceStart() + seconds;
  while (RealSinceStart() < end && Stage::Instance) {
    const int count = static_cast<int>(
        std::ranges::count_if(Stage::Instance->bombs, [](const Ref<IUnit>& bomb) { return static_cast<bool>(bomb); }));
    if (count != last) {
      Log(fmt::format("ORDNANCE_COUNT {} -> {}", last, count));
      LogOrdnanceStates("ORDNANCE");
      last = count;
    }
    co_await Seconds(0.5f);
  }
}

// Writes one line for each bomb on the stage, led by the caller's tag. The mirror count is taken
// once before the loop and so is the same in each line of a call.
void MpTestDriver::LogOrdnanceStates(std::string_view tag) {
  if (!Stage::Instance) return;
  const auto mirrors = std::ranges::count_if(MpUnitMirror::All, [](const auto& m) { return m && m->IsValid(); });
  for (const Ref<IUnit>& bomb : Stage::Instance->bombs) {
    if (!bomb) continue;
    Log(fmt::format("{} {} type={} alive={} enabled={} activeInHierarchy={} team={} mirrorCount={}", tag,
                    bomb->Node().Name(), bomb->Type().name, TrueFalse(bomb->IsAlive()), TrueFalse(bomb->IsEnabled()),
                    TrueFalse(bomb->Node().IsActive()), EnumName(bomb->team), mirrors));
  }
}

Task<> MpTestDriver::MainGunProbe(Ref<IUnit> unit) {
  co_await Seconds(3);
  Ref<Turret> gun;
  if (unit && unit->seatSystem) {
    for (const Ref<VehicleSeat>& seat : unit->seatSystem->vehicleSeats) {
      // The `break` below leaves only the loop over weapons; the test for `gun` here is what skips
      // the remaining seats, so that the first turret found is kept.
      if (!seat || !seat->argumentedWeaponSystem || gun) continue;
      for (const Ref<WeaponSystem>& weapon : seat->argumentedWeaponSystem->weaponSystems) {
        const Ref<Turret> turret = weapon.As<Turret>();
        if (turret && !turret->isDefaultTurret) {
          gun = turret;
          break;
        }
      }
    }
  }
  if (!gun) {
    Log("MAIN_GUN no non-default turret on " + (unit ? unit->Node().Name() : std::string("?")));
    co_return;
  }
  int fired = 0;
  for (int shot = 0; shot < 4 && unit && gun; ++shot) {
    // The aim point lies 400 ahead of the unit and is worked out anew for each shot, since the
    // unit moves and turns in the two seconds between. The turret is turned towards it before it
    // is asked to fire, and only what TryFire returns is added, so the total may be below four.
    const Vec3 aim = unit->Position() + unit->Forward() * 400;
    gun->TurretLookAt(aim, false, true);
    fired += gun->TryFire(aim, false);
    co_await Seconds(2);
  }
  Log(fmt::format("MAIN_GUN turret={} firedShots={}", gun ? gun->Node().Name() : "?", fired));
}

// Reports each ghost unit once when it is found dead: whether its body is kinematic and how many
// particle systems play on it. Inactive objects are searched too, so a wreck that has been
// switched off is still found.
Task<> MpTestDriver::WreckWatcher(float seconds) {
  std::set<const IUnit*> seen;
  const double end = RealSinceStart() + seconds;
  while (RealSinceStart() < end) {
    for (const Ref<IUnit>& unit : FindComponents<IUnit>(Search::IncludeInactive)) {
      // The order of the tests matters. The insertion comes after the test for life, so a living
      // ghost is not marked as seen; put earlier, it would use up the unit's one report and the
      // wreck would never be logged.
      if (!unit || !IsGhostObject(*unit) || unit->IsAlive() || !seen.insert(unit.Get()).second) continue;
      int playing = 0;
      for (const Ref<ParticleSystem>& particles : unit->Node().GetComponentsInChildren<ParticleSystem>()) {
        if (particles && particles->IsPlaying()) ++playing;
      }
      Log(fmt::format("WRECK {} kinematic={} playingParticles={}", unit->Node().Name(),
                      TrueFalse(unit->rigidbody && unit->rigidbody->IsKinematic()), playing));
    }
    co_await Seconds(0.5f);
  }
}

/// Each ghost unit's kind and motion, once, six seconds after it first shows alive.
Task<> MpTestDriver::GhostTypeProbe(float seconds) {
  std::set<const IUnit*> reported;
  const double end = RealSinceStart() + seconds;
  while (RealSinceStart() < end) {
    for (const Ref<IUnit>& unit : FindComponents<IUnit>()) {
      if (unit && IsGhostObject(*unit) && unit->IsAlive() && reported.insert(unit.Get()).second) {
        // Each report is a task of its own, so its six seconds of waiting do not hold up the
        // search for other ghosts. The unit is already in the set by then, which keeps the next
        // rounds from starting a second report.
        StartTask(GhostTypeReport(unit));
      }
    }
    co_await Seconds(1);
  }
}

// The reference is taken by value so that the task holds its own one through the wait, when the
// caller's loop has long moved on. The unit may still be gone after it, hence the test.
// Helicopters add their rotor speed, aircraft their throttle and angle of attack, other kinds
// nothing.
Task<> MpTestDriver::GhostTypeReport(Ref<IUnit> unit) {
  co_await Seconds(6);
  if (!unit) co_return;
  std::string extra;
  if (const Ref<HelicopterKel> helicopter = unit.As<HelicopterKel>(); helicopter && helicopter->helicopterController) {
    extra += fmt::format(" rotor={:.1f}", helicopter->helicopterController->rotorSpeed);
  }
  if (const Ref<AircraftKel> aircraft = unit.As<AircraftKel>()) {
    extra += fmt::format(" throttle={:.2f} aoa={:.1f}", aircraft->Throttle(), aircraft->Aoa());
  }
  Log(fmt::format("GHOST_TYPE {} kind={} vel={:.1f}{}", unit->Node().Name(), unit->Type().name,
                  unit->Velocity().Length(), extra));
}

}  // namespace velkor
