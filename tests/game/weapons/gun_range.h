/*
 * Builds a firing range in a bare test world: level ground, a gun on a kinematic vehicle, and
 * targets that count rounds and blasts. The constructor spawns the pools, the ground and the
 * shooter, then keeps the parts that tests alter. Tests shoot through the seat with HoldTrigger or
 * straight from the gun with FireOne, step the world and read the counters.
 */
#pragma once

#include "engine/physics/collider.h"
#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/guns/turret.h"
#include "tests/support/near.h"
#include "tests/support/test_world.h"

namespace velkor {

/// A unit that only counts what strikes it.
class RangeDummy final : public IUnit {
 public:
  int hits = 0;
  int blasts = 0;

  void ApplyProjectileHit(Projectile&, Vec3, Ref<Collider>) override { ++hits; }

 private:
  void OnTriggerEnter(Collider& other) override {
    // Each collider of a target can enter the same charge, so a blast counts only when the charge
    // grants this unit's claim.
    if (const auto charge = other.GetComponent<Explosive>(); charge && charge->Claim(*this)) ++blasts;
  }
};

// Registers the type before any test runs, so that the JSON below can name it.
inline const RegisterTypes<RangeDummy> rangeDummyRegistered;

/// Level ground at height 0, and a gun 10 m above it that fires along +z at 1030 m/s, without spread.
class GunRange : public testing::Test {
 protected:
  GunRange() {
    world.Spawn("game/pools");
    world.SpawnJson(R"({"tag": "Ground", "layer": 3, "components": {"BoxCollider": {"size": [9000, 10, 9000]}}})",
                    {0, -5, 0});
    // The box 5 m ahead belongs to the shooter and lies in the line of fire, so every level shot
    // has to pass through it.
    const auto root = world.SpawnJson(R"({
      "components": {"RangeDummy": {}, "SeatSystem": {}, "Rigidbody": {"mass": 1000, "kinematic": true, "useGravity": false}},
      "children": {
        "Gunner": {"components": {"VehicleSeatGunner": {}, "ArgumentedWeaponSystem": {"alwaysReadyTurrets": ["#Turret"]}}},
        "InTheLineOfFire": {"position": [0, 0, 5], "components": {"BoxCollider": {}}},
        "Turret": {
          "extends": ["weapons/guns/slewing", "weapons/guns/rotary-20"],
          "components": {"Turret": {"degreeRandomness": 0, "preCooldown": 0, "maxPitch": 80}},
          "children": {"Gun": {"children": {"Muzzle": {}}}}
        }
      }
    })",
                                      {0, 10, 0});
    shooter = root->GetComponent<RangeDummy>();
    seat = root->GetComponentInChildren<ArgumentedWeaponSystem>();
    gun = root->GetComponentInChildren<Turret>();
  }

  /// Two colliders, 2 m across in all.
  Ref<RangeDummy> AddTarget(Vec3 position) {
    // The boxes touch, from -0.5 to 0.5 and from 0.5 to 1.5 along z, under one body. Anything that
    // counted per collider would show up as two.
    return world
        .SpawnJson(R"({"tag": "GroundUnit", "components": {"RangeDummy": {}, "Rigidbody": {"kinematic": true}},
      "children": {"Front": {"components": {"BoxCollider": {"size": [2, 2, 1]}}},
                   "Back": {"position": [0, 0, 1], "components": {"BoxCollider": {"size": [2, 2, 1]}}}}})",
                   position)
        ->GetComponent<RangeDummy>();
  }

  int HoldTrigger(int frames) {
    int rounds = 0;
    // The trigger is pulled before the step, so the last frame's rounds have also flown for a
    // frame on return.
    for (int frame = 0; frame < frames; ++frame, world.Step()) rounds += seat->TryDefaultTurretsFire({}, false);
    return rounds;
  }

  Ref<Projectile> FireOne() {
    // Clears the reload, so a test can fire many rounds within one frame.
    gun->SetCooldownLeft(0);
    EXPECT_EQ(gun->TryFire(), 1);
    return FindComponents<Projectile>().back();
  }

  TestWorld world;
  Ref<RangeDummy> shooter;
  Ref<ArgumentedWeaponSystem> seat;
  Ref<Turret> gun;
};

}  // namespace velkor
