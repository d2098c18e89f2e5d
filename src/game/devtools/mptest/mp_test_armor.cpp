// The armour scenario: the joiner damages an armoured ghost through the damage model's own entry points, as a hit on
// it would, and waits each time for the owner's answer to come back to the ghost: a track, a fire, a crew knock-out
// credited to the shooter, the reset on the owner's respawn, and a fire that takes the last crewman. The host, as the
// owner, logs every change of its own armoured vehicles.

#include <fmt/format.h>

#include <map>

#include "engine/base/enum_names.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "game/core/runtime/unit.h"
#include "game/core/velkor.h"
#include "game/damage/armor_types.h"
#include "game/damage/tank_damage_model.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/devtools/mptest/mp_test_kit.h"
#include "game/devtools/mptest/mp_test_support.h"
#include "game/multiplayer/match/mp_unit_mirror.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

using mptest::ArmorState;
using mptest::RealSinceStart;
using mptest::TrueFalse;

constexpr float CREW_KNOCKOUT = 5.0f;
constexpr float CREWMAN_LEFT_WOUNDED = 0.9f;

// The result holds module indices, in the form that DamageModule takes.
std::vector<int> CrewModules(const TankDamageModel& armor) {
  std::vector<int> crew;
  for (int i = 0; i < armor.ModuleCount(); ++i) {
    if (mptest::IsCrewKind(armor.Module(i).kind)) crew.push_back(i);
  }
  return crew;
}

// One spot is made for each module in module order, so the indices in the returned pair are module
// indices as well.
mptest::CrewBesideFire FireBesideCrew(const TankDamageModel& armor) {
  std::vector<mptest::ModuleSpot> spots;
  spots.reserve(armor.ModuleCount());
  for (int i = 0; i < armor.ModuleCount(); ++i)
    spots.push_back({armor.Module(i).kind, armor.RuntimeBox(i).WorldCenter()});
  return mptest::FireBesideCrew(spots);
}

/// A network ghost's armoured vehicle that the steps can run on.
Ref<TankDamageModel> ArmoredMirrorGhost() {
  for (const Ref<TankDamageModel>& armor : FindComponents<TankDamageModel>()) {
    // Vehicles that lack a part the steps need are passed over here, so the search goes on to the
    // next one.
    if (!armor || !armor->HasLayout() || !mptest::ArmorTargetShortfall(*armor).empty()) continue;
    const Ref<IUnit> unit = armor->Node().GetComponent<IUnit>();
    if (unit && unit->isNetworkGhost) return armor;
  }
  return {};
}

}  // namespace

// Started only when the configuration names a mission slot, and given the same 220 s as the
// owner's watch.
void MpTestDriver::ArmorBefore() {
  if (!cfg.missionSlot.empty()) StartTask(SurvivalClamp(myUnit, 220));
}

Task<> MpTestDriver::ArmorScenario() {
  co_await ArmorPhase(otherGhost);
  StopPhysicsDrive();
}

Task<> MpTestDriver::ArmorPhase(Ref<IUnit> ghost) {
  if (isVP)
    co_await ArmorShooter(ghost);
  else
    co_await ArmorOwnerWatch(220);
  // Reached on both sides, also when the shooter has stopped early after a failure, so this line
  // marks the end and not a success.
  Log("SCENARIO_DONE " + cfg.scenario);
}

// Runs the steps A to F in order, each building on the state that the last one left on the ghost.
// A step whose wait fails ends the routine, since the later ones would start from the wrong state.
Task<> MpTestDriver::ArmorShooter(Ref<IUnit> ghost) {
  const Ref<IUnit> shooter = Player::CurrentUnit();
  Ref<TankDamageModel> armor = mptest::ArmorOf(ghost.Get());
  Ref<IUnit> target = armor ? ghost : Ref<IUnit>();
  // Remembered before the search below can replace the target: an avatar is expected to respawn, a
  // mirror is not.
  const bool avatarTarget = static_cast<bool>(armor);
  if (!armor) {
    // The condition does the searching as well, storing the vehicle it finds in `armor`. The
    // reference stays valid because the local lives in this suspended routine.
    co_await WaitFor([&armor] { return static_cast<bool>(armor = ArmoredMirrorGhost()); }, 60, "armored NPC ghost");
    if (failed) co_return;
    target = armor->Node().GetComponent<IUnit>();
  }
  // An armoured avatar without a driver or an engine cannot take the steps below: say so rather than guess.
  if (const std::string shortfall = mptest::ArmorTargetShortfall(*armor); !shortfall.empty()) {
    Fail(shortfall);
    co_return;
  }
  Log(fmt::format("ARMOR_TARGET {} modules={} owner={} {}", target->Node().Name(), armor->ModuleCount(),
                  avatarTarget ? "avatar" : "mirror", ArmorState(*armor)));
  armor->TrackHit(true, false);
  // The ghost can disappear during the wait, so it is tested on each poll; if it has gone, the
  // wait runs into its 10 s limit.
  co_await WaitFor([&armor] { return armor && armor->trackLeftDestroyed; }, 10, "track state back from the owner");
  if (failed) co_return;

  Log("ARMOR_A track roundtrip ok " + ArmorState(*armor));
  const int driver = armor->FindModule(ModuleKind::Driver);
  armor->DamageModule(driver, 0.5f, AmmoKind::AP, shooter, false, false);
  co_await Seconds(2);
  // A plain delay reports no failure, so the ghost must be tested again before it is used.
  if (!armor) co_return;

  Log("ARMOR_B driver wounded " + ArmorState(*armor));
  const int engine = armor->FindModule(ModuleKind::Engine);
  // The network hit and the local damage are two separate calls here, and both must name the same
  // module and amount, or the owner and the ghost would be told different things.
  armor->QueueNetHit(TankDamageModel::NetPart::Module, engine, 0.1f, true, false);
  armor->ApplyModuleDamage(engine, 0.1f, shooter, false, true, false);
  co_await WaitFor([&armor] { return armor && armor->onFire; }, 10, "fire state back from the owner");
  if (failed) co_return;

  Log("ARMOR_C fire roundtrip ok " + ArmorState(*armor));
  // Read before the hits, so that a credit arriving at once still counts as new.
  const int killsBefore = LocalAvatarKills();
  for (const int crew : CrewModules(*armor))
    armor->DamageModule(crew, CREW_KNOCKOUT, AmmoKind::AP, shooter, false, false);
  Log("ARMOR_D crew hit, ghost " + ArmorState(*armor));

  // For a mirror the test ends with its knock-out, seen as death, deactivation or removal. Steps E
  // and F need a respawn and a second kill, so they are for avatars.
  if (!avatarTarget) {
    co_await WaitFor([target] { return !target || !target->IsAlive() || !target->Node().IsActive(); }, 15,
                     "mirror released on the knock-out");
    if (!failed) Log(fmt::format("ARMOR_D mirror knocked out, kills={}", LocalAvatarKills()));
    co_return;
  }
  co_await WaitFor([this, killsBefore] { return LocalAvatarKills() > killsBefore; }, 15,
                   "kill credit for the knock-out");
  if (failed) co_return;
  Log(fmt::format("ARMOR_D knock-out credited kills={}", LocalAvatarKills()));

  // The owner's respawn must clear the knock-out before the fire step, which needs a living crew
  // again.
  co_await WaitFor([&armor] { return armor && !armor->knockedOut; }, 40, "ghost reset on the owner's respawn");
  if (failed) co_return;
  Log("ARMOR_E ghost reset on respawn " + ArmorState(*armor));
  co_await Seconds(3);
  if (!armor) co_return;

  const mptest::CrewBesideFire pair = FireBesideCrew(*armor);
  // A negative crew index means that no crewman sits close enough to something that can burn.
  if (pair.crew < 0) {
    Fail("no crewman within reach of a fuel tank or the engine");
    co_return;
  }
  // The first knock-out has already raised the count, so the fire needs a starting value of its
  // own.
  const int killsBeforeFire = LocalAvatarKills();
  for (const int crew : CrewModules(*armor)) {
    // The chosen crewman is spared here. He then takes the smaller hit of 0.9 instead of 5, which
    // leaves the last knock-out, and so the kill credit, to the fire.
    if (crew != pair.crew) armor->DamageModule(crew, CREW_KNOCKOUT, AmmoKind::AP, shooter, false, false);
  }
  armor->DamageModule(pair.crew, CREWMAN_LEFT_WOUNDED, AmmoKind::AP, shooter, false, false);
  armor->QueueNetHit(TankDamageModel::NetPart::Module, pair.fire, 0.01f, true, false);
  armor->ApplyModuleDamage(pair.fire, 0.01f, shooter, false, true, false);
  Log(fmt::format("ARMOR_F fire lit at {} beside {}, ghost {}", armor->Module(pair.fire).name,
                  armor->Module(pair.crew).name, ArmorState(*armor)));
  co_await WaitFor([this, killsBeforeFire] { return LocalAvatarKills() > killsBeforeFire; }, 30,
                   "kill credit for the fire knock-out");
  if (failed) co_return;
  Log(fmt::format("ARMOR_F fire knock-out credited kills={}", LocalAvatarKills()));
}

// Polls twice a second on real time and stops early when the match leaves the stage.
Task<> MpTestDriver::ArmorOwnerWatch(float seconds) {
  Ref<IUnit> lastMine = Player::CurrentUnit();
  std::map<Ref<TankDamageModel>, std::string> last;
  const double end = RealSinceStart() + seconds;
  while (RealSinceStart() < end && Velkor::Instance && Velkor::Instance->GetGameState() == GameState::Stage) {
    if (const Ref<IUnit> mine = Player::CurrentUnit(); mine != lastMine) {
      lastMine = mine;
      if (mine) Log("ARMOR_OWNER respawned as " + mine->Node().Name());
    }
    for (const Ref<TankDamageModel>& armor : FindComponents<TankDamageModel>()) {
      if (!armor || !armor->HasLayout()) continue;
      const Ref<IUnit> unit = armor->Node().GetComponent<IUnit>();
      // Ghosts belong to another machine; what counts here is how the owner's vehicles change.
      if (!unit || unit->isNetworkGhost) continue;
      const std::string line = fmt::format("{} alive={}", ArmorState(*armor), TrueFalse(unit->IsAlive()));
      const auto seen = last.find(armor);
      if (seen != last.end() && seen->second == line) continue;
      const bool changed = seen != last.end();
      last[armor] = line;
      // A vehicle seen for the first time is stored, but logged only if its left track is gone or
      // it is knocked out. A fresh tank thus stays silent; when its track breaks, the line differs
      // from the stored one and is logged, and so is the reset that follows.
      if (!changed && !armor->trackLeftDestroyed && !armor->knockedOut) continue;
      Log(fmt::format("ARMOR_OWNER {} {}", unit->Node().Name(), line));
      if (!unit->IsAlive()) Log("ARMOR_OWNER kill credit " + MpUnitMirror::lastKillCredit);
    }
    co_await Seconds(0.5f);
  }
}

}  // namespace velkor
