/*
 * Points a sight at the spot its weapon system aims at, and tells what that sight is looking at.
 * Update turns the object within the gimbal's limits, and AimPoint casts a ray along the direction
 * that results. So the point found can differ from the aim asked for, when a limit stops the sight
 * or something stands in the way.
 */
#include "game/weapons/aim_point_designator.h"

#include <algorithm>
#include <array>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"
#include "game/core/game_types.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"

namespace velkor {
namespace {

const RegisterTypes<AimPointDesignator> registered;

constexpr int WHEEL_LAYER = 20;
constexpr LayerMask AIM_MASK =
    LayerMask::Of(DEFAULT_LAYER, GROUND_LAYER, WATER_LAYER, LOCK_ON_LAYER, ARMOR_LAYER, WHEEL_LAYER, FAR_TERRAIN_LAYER);

// The gimbal's limits, in degrees.
constexpr float MAX_DEPRESSION = 60;
constexpr float MAX_ELEVATION = 30;
constexpr float MAX_YAW = 45;
constexpr float LEAST_AIM_DISTANCE = 0.01f;  // metres

}  // namespace

void AimPointDesignator::Describe(Fields& fields) { VELKOR_FIELDS(fields, weaponSystem); }

Vec3 AimPointDesignator::AimPoint() const {
  const Ray sight{Position(), Forward()};
  std::array<RayHit, 16> buffer;
  // The missile flies close to this line and would otherwise be taken for the target, so its own
  // colliders are passed over. With no other hit, the point at full range stands in.
  for (const RayHit& hit : Physics::RaycastAll(sight, AIM_RAY_RANGE, buffer, {AIM_MASK, Triggers::Ignore})) {
    if (!Guiding(*hit.collider)) return hit.point;
  }
  return sight.At(AIM_RAY_RANGE);
}

bool AimPointDesignator::Guiding(const Collider& collider) const {
  const auto body = collider.Body();
  const auto missile = body ? body->GetComponent<MissileORVA>() : nullptr;
  // The missile must be the current one of a launcher that names this very object as its
  // designator; missiles of other sights still block the ray.
  return missile && weaponSystem && std::ranges::any_of(weaponSystem->weaponSystems, [&](Ref<WeaponSystem> system) {
           const auto holder = system.As<GuidedMissileHolder>();
           const auto launcher = holder ? holder->missileLauncher : nullptr;
           return launcher && launcher->targetDesignator == &Node() && launcher->currentMissile == missile;
         });
}

void AimPointDesignator::Awake() {
  if (!weaponSystem) weaponSystem = Node().GetComponentInParent<ArgumentedWeaponSystem>();
}

void AimPointDesignator::Update() {
  // Too short an offset gives no usable direction, so the sight keeps its last one.
  if (!weaponSystem || Distance(weaponSystem->aimingAt, Position()) < LEAST_AIM_DISTANCE) return;
  const Quat frame = Node().Parent() ? Node().Parent()->Rotation() : Quat();
  // The limits belong to the mount, so the direction is clamped in the parent's frame and turned
  // back afterwards. A target 60 degrees up and 90 to the side leaves the sight at 30 up and 45 to
  // the side.
  const Vec3 wanted = frame.Inverse() * (weaponSystem->aimingAt - Position()).Normalized();
  const float yaw = Clamp(Atan2Deg(wanted.x, wanted.z), -MAX_YAW, MAX_YAW);
  const float elevation = Clamp(AsinDeg(wanted.y), -MAX_DEPRESSION, MAX_ELEVATION);
  Node().SetRotation(Quat::LookRotation(frame * Quat::Euler(-elevation, yaw, 0).Forward()));
}

}  // namespace velkor
