/*
 * Dispenses flares or chaff from a limited stock, with one shared mechanism and two subclasses
 * that choose the pool and the list on the unit to join. Awake fills the stock and registers the
 * dispenser, TryEmit enforces stock and interval, and Emit does the launch.
 */
#include "game/weapons/decoys/decoy_emitter.h"

#include "engine/base/lists.h"
#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/unit.h"

namespace velkor {
namespace {
const RegisterTypes<FlareEmitter, ChaffEmitter> registered;
}  // namespace

void DecoyEmitter::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, parent, muzzle, degreeRandomness, emitInterval, initialSpeed, maxAmount, refillPerSecond);
}

Ref<SceneObject> DecoyEmitter::TryEmit() {
  // The last emission starts at minus infinity, so the first call never waits. Calling Emit
  // directly skips both checks and uses no stock.
  if (amount <= 0 || Time::Now() - _lastEmitTime <= emitInterval) return {};
  --amount;
  _lastEmitTime = Time::Now();
  return Emit();
}

Ref<SceneObject> DecoyEmitter::Emit() {
  const auto prefab = MyPoolManager::Instance ? Decoys(*MyPoolManager::Instance).GetRandomRigidbody() : nullptr;
  if (!prefab) return {};
  const Pose pose = (muzzle ? *muzzle : Node()).GetPose();
  const float pitch = Random().Range(-degreeRandomness, degreeRandomness);
  const float yaw = Random().Range(-degreeRandomness, degreeRandomness);
  const Vec3 direction = (pose.rotation * Quat::Euler(pitch, yaw, 0)).Forward();
  // The unit's own velocity is added so that the decoy leaves at the set speed relative to it, not
  // to the ground.
  const Vec3 velocity = (parent ? parent->Velocity() : Vec3{}) + direction * initialSpeed;

  const Ref<Rigidbody> decoy = MyPoolManager::SpawnRigidbody(prefab, pose.position, pose.rotation);
  decoy->SetVelocity(velocity);
  MatchEvents::Get().flareReleased({prefab->Node(), pose, velocity});
  return decoy->Node();
}

void DecoyEmitter::Awake() {
  amount = maxAmount;
  if (!parent) parent = Node().GetComponentInParent<IUnit>();
  // Without a unit it joins no list, and its decoys start with the muzzle speed alone.
  if (parent) JoinUnit(*parent);
}

void DecoyEmitter::Update() {
  // Refills by frames, not seconds: every second at 60 frames per second, every two at 30. The
  // delta check stops it while game time stands still.
  if (amount < maxAmount && Time::FrameCount() % REFILL_FRAMES == 0 && Time::Delta() > 0) amount += refillPerSecond;
}

const Pools& FlareEmitter::Decoys(const MyPoolManager& pools) const { return pools.newFlareEffects; }

// Adding once keeps a dispenser from being listed twice if the unit already holds it.
void FlareEmitter::JoinUnit(IUnit& unit) { AddOnce(unit.flareEmitters, this); }

const Pools& ChaffEmitter::Decoys(const MyPoolManager& pools) const { return pools.newChaffEffects; }

void ChaffEmitter::JoinUnit(IUnit& unit) { AddOnce(unit.chaffEmitters, this); }

}  // namespace velkor
