/*
 * Fires one guided missile at a target and measures how the target's velocity changes around the
 * detonation. MissilePushTest::Run spawns both units, swaps the shooter's weapons for the missile
 * rail, locks, fires and then attaches MissilePushProbe to the target. The probe records a line
 * and a velocity per physics step plus a line per contact, detects the end of the missile's
 * flight, and calls Dump a fixed number of steps later. The two communicate through the static
 * Done and Summary, which Start clears before the task begins.
 */
#include "game/devtools/probes/missile_push_probe.h"

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/asset.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/devtools/flight/museum_free_camera.h"
#include "game/devtools/probes/probe_output.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"

namespace velkor {
namespace {

const RegisterTypes<MissilePushProbe, MissilePushTest> registered;

constexpr Vec3 SHOOTER_POSITION{0, 300, -1500};
constexpr float LOCK_SECONDS = 8;

using ProbeOutput::BoolText;
using ProbeOutput::LayerName;

}  // namespace

bool MissilePushProbe::Done = false;
std::string MissilePushProbe::Summary;

void MissilePushProbe::Describe(Fields& fields) { VELKOR_FIELDS(fields, body, unit, missile, missileBody, label); }

void MissilePushProbe::OnEnable() {
  // A shift of the floating origin changes the body's coordinates without real motion; moving
  // prevPos along keeps that jump out of `moved`.
  _shifted = FloatingOrigin::Shifted().Connect(this, &MissilePushProbe::OnOriginShift);
}

void MissilePushProbe::OnDisable() { _shifted = {}; }

void MissilePushProbe::Add(std::string line) {
  // Contact lines share the limit with step lines, so a body in steady contact keeps fewer than
  // 110 steps.
  lines.push_back(std::move(line));
  while (lines.size() > MAX_LINES) lines.pop_front();
}

void MissilePushProbe::FixedUpdate() {
  if (!body) return;
  ++step;
  const Vec3 v = body->Velocity();
  const Vec3 p = body->BodyPosition();
  const Vec3 moved = (p - prevPos) / Time::FIXED_DELTA;
  prevPos = p;

  float mDist = -1, mSpd = 0;
  bool mExpl = false, mActive = false;
  if (missile) {
    mDist = Distance(missile->Position(), body->WorldCenterOfMass());
    mActive = missile->Node().IsActive();
    if (mActive && missile->rocketIsOn && mDist < minMissileDist) minMissileDist = mDist;
    mExpl = missile->isExploded;
    if (mActive && missile->rocketIsOn) missileWasFlying = true;
    if (missileBody && !missileBody->IsKinematic()) mSpd = missileBody->Velocity().Length();
  }
  Add(
      fmt::format("s={} t={:.2f} v=({:.1f},{:.1f},{:.1f}) |v|={:.1f} moved=({:.1f},{:.1f},{:.1f}) w={:.2f} hp={:.0f} "
                  "alive={} kin={} "
                  "mDist={:.1f} mSpd={:.0f} mExpl={} mActive={}",
                  step, Time::Now(), v.x, v.y, v.z, v.Length(), moved.x, moved.y, moved.z,
                  body->AngularVelocity().Length(), unit ? unit->currentHp : 0, BoolText(unit && unit->IsAlive()),
                  BoolText(body->IsKinematic()), mDist, mSpd, BoolText(mExpl), BoolText(mActive)));
  velocities.push_back(v);

  if (afterCount < 0) {
    // The flight counts as over when the missile, having flown, is exploded, inactive or gone; the
    // last two catch one removed before isExploded could be seen here.
    if (!missileWasFlying || (missile && missile->Node().IsActive() && !missile->isExploded)) return;
    afterCount = 0;
    // Two steps back from detection, to get a velocity from before the push. Detected at step 100,
    // with velocities[0] from step 1, this takes index 97, which is step 98. With fewer than three
    // entries it takes the first.
    velocityBefore = velocities[velocities.size() >= 3 ? velocities.size() - 3 : 0];
    Add(fmt::format("---- DETONATION detected at step {}", step));
  }
  // The detection step itself counts as 1, so a detection at step 100 leads to Dump at step 139.
  // Testing for equality runs Dump once.
  if (++afterCount == StepsAfter) Dump();
}

void MissilePushProbe::Report(std::string_view kind, const Collision& contact) {
  const auto other = contact.body;
  const std::string otherBody =
      other ? fmt::format("{} mass={} kin={}", other->Name(), other->Mass(), BoolText(other->IsKinematic())) : "none";
  const std::string own = !contact.contacts.empty() && contact.ownCollider ? contact.ownCollider->Name() : "?";
  Add(fmt::format("   CONTACT {} s={} other={} layer={} otherBody=[{}] own={} impulse={:.1f} relVel={:.1f}", kind, step,
                  contact.collider ? contact.collider->Name() : "?",
                  contact.collider ? LayerName(contact.collider->Node().Layer()) : "?", otherBody, own,
                  contact.impulse.Length(), contact.relativeVelocity.Length()));
}

void MissilePushProbe::Dump() {
  // Detection at step 100 leaves 139 entries here; index 139 - 39 = 100 is step 101, the first
  // step after detection.
  const Vec3 justAfter = velocities[velocities.size() - (StepsAfter - 1)];
  const Vec3 end = velocities.back();
  Summary = fmt::format(
      "[{}] vBefore=({:.1f},{:.1f},{:.1f}) |{:.1f}| vJustAfter=({:.1f},{:.1f},{:.1f}) |{:.1f}| deltaJustAfter={:.1f} "
      "v+{}steps=|{:.1f}| alive={} minMissileDist={:.1f}",
      label, velocityBefore.x, velocityBefore.y, velocityBefore.z, velocityBefore.Length(), justAfter.x, justAfter.y,
      justAfter.z, justAfter.Length(), (justAfter - velocityBefore).Length(), StepsAfter, end.Length(),
      BoolText(unit && unit->IsAlive()), minMissileDist);
  std::string text = fmt::format("{}{}", LOG_PREFIX, Summary);
  for (const std::string& line : lines) text += fmt::format("\n{}{}", LOG_PREFIX, line);
  Log::Info("{}", text);
  Done = true;
  SetEnabled(false);
}

void MissilePushTest::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, targetUnit, shooterUnit, missileTemplate, maxSeconds);
}

void MissilePushTest::Start() {
  // Static, so a second run in the same process would otherwise end at once on the earlier result.
  MissilePushProbe::Done = false;
  MissilePushProbe::Summary.clear();
  StartTask(Run());
}

void MissilePushTest::Fail(std::string_view why) {
  Log::Info("{} probe CHECK FAIL missile push: {}", LOG_PREFIX, why);
  Finish(false);
}

// Pins the unit by resetting its pose and both velocities once per physics step, so that gravity
// or recoil does not carry it off. Ends by itself when the unit dies or loses its body.
Task<> MissilePushTest::HoldCourse(Ref<IUnit> unit, Vec3 position) {
  while (unit && unit->IsAlive() && unit->rigidbody) {
    unit->rigidbody->SetPose(position, Quat::LookRotation(Vec3::FORWARD));
    unit->rigidbody->SetVelocity({});
    unit->rigidbody->SetAngularVelocity({});
    co_await PhysicsStep();
  }
}

Task<> MissilePushTest::Run() {
  const auto spawner = SpawnManager::Instance;
  const auto targetPrefab = GameAssetCatalog::GetUnitPrefab(targetUnit);
  const auto shooterPrefab = GameAssetCatalog::GetUnitPrefab(shooterUnit);
  const auto store = Assets::LoadTemplate(missileTemplate);
  if (!spawner || !targetPrefab || !shooterPrefab || !store) co_return Fail("no spawner, target, shooter or missile");

  _target = spawner->SpawnUnit(targetPrefab, {0, 0.2f, 0}, Quat::IDENTITY, {}, false);
  _shooter = spawner->SpawnUnit(shooterPrefab, SHOOTER_POSITION, Quat::IDENTITY, {}, false);
  if (!_target || !_shooter || !_target->rigidbody || !_shooter->seatSystem) co_return Fail("the units did not spawn");
  _target->team = Team::Red;
  _shooter->team = Team::Blue;
  StartTask(HoldCourse(_shooter, SHOOTER_POSITION));
  if (freeCamera) freeCamera->AddTarget(&_target->Node(), targetUnit);

  _step = "hanging the missile";
  const auto seat = _shooter->seatSystem->GetAnySeat();
  const auto weapons = seat ? seat->argumentedWeaponSystem : nullptr;
  if (!weapons) co_return Fail("the shooter has no weapons");
  const auto rail = Instantiate(store, &_shooter->Node());
  rail->SetLocalPosition({3, -1, 0});
  // The shooter's own weapons are switched off before the list is replaced, because afterwards it
  // no longer refers to them.
  for (const auto old : weapons->weaponSystems) old->SetEnabled(false);
  weapons->weaponSystems = rail->GetComponentsInChildren<WeaponSystem>();
  if (weapons->weaponSystems.empty()) co_return Fail("the missile template holds no weapon");
  weapons->ReinitWeaponSystems();
  // The new list must be in place here, as its first weapon decides the category to select. The
  // cast below comes out empty when the current weapon is no GuidedMissileHolder.
  weapons->SelectWeaponSystemByCategory(weapons->weaponSystems.front()->Category());
  const auto holder = weapons->CurrentWeapon().As<GuidedMissileHolder>();
  if (!holder) co_return Fail("the missile template is not a missile rail");

  _step = "locking";
  const float lockBy = Time::Now() + LOCK_SECONDS;
  while (Time::Now() < lockBy) {
    // Set anew each frame until the holder reports a lock or 8 s of game time have passed.
    _shooter->SetLockedTarget(_target);
    if (holder->IsLockedOn()) break;
    co_await NextFrame();
  }
  // The order matters: without a lock, the || stops before TryFire and nothing is launched.
  if (!holder->IsLockedOn() || holder->TryFire() != 1 || !holder->lastFiredMissile)
    co_return Fail("no lock, or no fire");

  _missile = holder->lastFiredMissile;
  // Sits on the target's node to receive that unit's contacts. Its FixedUpdate does nothing until
  // `body` is set.
  const auto probe = _target->Node().AddComponent<MissilePushProbe>();
  probe->body = _target->rigidbody;
  probe->unit = _target;
  probe->missile = _missile;
  probe->missileBody = _missile->Node().GetComponent<Rigidbody>();
  probe->label = fmt::format("{} by {}", targetUnit, _missile->Name());
  if (freeCamera) freeCamera->targets.front() = &_missile->Node();

  _step = "missile in flight";
  // The limit has to cover the flight and the 40 recorded steps after it, since Done comes with
  // Dump.
  const float giveUpAt = Time::Now() + maxSeconds;
  while (!MissilePushProbe::Done && Time::Now() < giveUpAt) co_await NextFrame();
  if (!MissilePushProbe::Done) co_return Fail(fmt::format("no detonation seen in {:.0f} s", maxSeconds));
  // Passing means that a detonation was seen and measured; the size of the push is not judged.
  Log::Info("{} probe CHECK PASS missile push: {}", LOG_PREFIX, MissilePushProbe::Summary);
  _step = "done";
  Finish(true);
}

void MissilePushTest::DrawOverlay() {
  DevOverlay::Window("Missile push probe", {10, 64, 0, 0}, [&] {
    DevOverlay::Label(fmt::format("{} at {}\n{}\n{}", _missile ? _missile->Name() : missileTemplate, targetUnit, _step,
                                  MissilePushProbe::Summary));
  });
}

}  // namespace velkor
