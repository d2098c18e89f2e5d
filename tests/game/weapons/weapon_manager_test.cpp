/*
 * Drives the weapon systems of one seat through a simulated world and checks what the seat
 * enables, shows and fires. Tests mount systems on the seat, which is reinitialised after each
 * one, then select among them or hold the trigger while the world steps frame by frame. The seat,
 * the gun, the shooter and the world come from the base fixture, and time moves only when the
 * world steps.
 */
#include "game/core/runtime/vehicle_seat.h"
#include "game/weapons/aim_point_designator.h"
#include "tests/game/weapons/gun_range.h"

namespace velkor {
namespace {

/// A rack with one bomb, which notes when it let go.
class TimedRack final : public WeaponSystem {
 public:
  // Stays at -1 until the rack fires, so a rack that never let go cannot pass for one released at
  // time zero.
  float releasedAt = -1;

  WeaponSystemTypeCategory Category() const override { return WeaponSystemTypeCategory::SingleDropBombHolder; }
  int GetAmmoCount() const override { return ready; }
  int TryFire(Vec3, bool) override {
    ready = false;
    releasedAt = Time::Now();
    return 1;
  }
};

class WeaponManager : public GunRange {
 protected:
  template <class T>
  Ref<T> Mount(std::string_view name) {
    const auto system = world.Add<T>();
    system->nameOnHUD = name;
    system->ready = true;
    seat->weaponSystems.push_back(system);
    seat->ReinitWeaponSystems();
    return system;
  }

  void Pull(int frames) {
    // The step comes after the trigger, so the first shot falls at the time the pull began.
    for (int frame = 0; frame < frames; ++frame, world.Step()) seat->TryFire();
  }
};

TEST_F(WeaponManager, SelectionCyclesThroughTypesAndPagesTheList) {
  const auto left = Mount<Turret>("GUN");
  const auto first = Mount<TimedRack>("BOMB"), second = Mount<TimedRack>("BOMB");
  const auto right = Mount<Turret>("GUN");
  for (const auto name : {"C", "D"}) Mount<TimedRack>(name);
  // Systems of one name share a line, so the two racks read as 2 BOMB. A page holds three types,
  // which leaves D for the next.
  EXPECT_EQ(seat->GetHUDText(), " 1998> GUN\n    2  BOMB\n    1  C");
  EXPECT_TRUE(left->IsEnabled() && right->IsEnabled() && !first->IsEnabled());

  seat->SelectWeaponSystemByCategory(WeaponSystemTypeCategory::SingleDropBombHolder);
  // Both guns were enabled together, but of the two bomb racks only the first is.
  EXPECT_TRUE(!left->IsEnabled() && first->IsEnabled() && !second->IsEnabled());
  seat->SelectWeaponSystem(ArgumentedWeaponSystem::TypeKey("D"));
  // An unknown key leaves the selection on D, and the next step wraps round to the first type.
  seat->SelectWeaponSystem(ArgumentedWeaponSystem::TypeKey("not carried"));
  EXPECT_EQ(seat->GetHUDText(), "    1> D");
  seat->SelectNextWeaponSystem();
  EXPECT_EQ(seat->CurrentWeapon(), left);
}

TEST_F(WeaponManager, HeldTriggerRipplesBombsAndANewPullDropsAtOnce) {
  std::vector<Ref<TimedRack>> racks;
  for (int i = 0; i < 5; ++i) racks.push_back(Mount<TimedRack>("BOMB"));
  const float start = Time::Now();
  Pull(44);
  int index = 0;
  // The first gap is 0.35 and later ones 0.15, so the fifth bomb would be due at 0.8, after the 44
  // frames end.
  for (const float expected : {0.0f, 0.35f, 0.5f, 0.65f}) {
    EXPECT_NEAR(racks[index++]->releasedAt - start, expected, 0.055);
  }
  EXPECT_TRUE(racks[4]->ready);
  // One frame without the trigger is enough to count as letting go.
  world.Step();
  EXPECT_TRUE(seat->TryFire());
}

TEST_F(WeaponManager, GunnerKeepsOnlyTheFixedGunsThatRideOnATurret) {
  const auto coaxial = SceneObject::Create("Coax", gun->Node())->AddComponent<Turret>();
  const auto bow = SceneObject::Create("Bow", shooter->Node())->AddComponent<Turret>();
  coaxial->isFixed = bow->isFixed = true;
  seat->alwaysReadyTurrets = {gun, bow, coaxial};
  seat->Init(seat->parent);
  EXPECT_EQ(seat->alwaysReadyTurrets, (std::vector{gun, coaxial}));
}

TEST_F(WeaponManager, DesignatorFollowsTheAimWithinItsGimbal) {
  const auto sight = SceneObject::Create("Sight", seat->Node())->AddComponent<AimPointDesignator>();
  seat->aimingAt = {100, 5, 200};
  world.Step();
  // Seen from (0, 10, 0), the aim drops 5 over 100 sideways, so it meets the ground at twice that
  // distance.
  EXPECT_THAT(sight->AimPoint(), Near({200, 0, 400}, 0.5f));
  seat->aimingAt = {-100, 10, 0};
  world.Step();
  // The aim lies 90 degrees to the left, but the sight stops at 45 and reports a point 4000 along
  // that line.
  EXPECT_THAT(sight->AimPoint(), Near(Vec3{0, 10, 0} + Vec3{-1, 0, 1}.Normalized() * 4000, 0.5f));
}

}  // namespace
}  // namespace velkor
