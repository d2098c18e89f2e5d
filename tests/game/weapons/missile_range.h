/*
 * Gives the missile tests a shared arena and the steps they have in common: placing a unit on a
 * fixed course, hanging a store on it, locking and firing, and waiting for the flight to end.
 * Usually Flying comes first, then Hang, then FireAt with the rail that Hang returns, then
 * FliesOut with the missile that FireAt returns. The one TestGame carries the state, and time
 * passes only while a helper or test runs it.
 */
#pragma once

#include "engine/physics/rigidbody.h"
#include "game/core/runtime/seat_system.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "tests/game/support/test_game.h"

namespace velkor {

/// The game's own vehicles and stores in the arena, with the aircraft held to straight courses.
class MissileRange : public testing::Test {
 protected:
  static constexpr Vec3 HIGH{0, 1500, 0};

  MissileRange() { game.OpenArena(); }

  Ref<IUnit> Flying(std::string_view id, Team team, Vec3 position, Vec3 velocity = {}, SeatUser crew = SeatUser::None) {
    const auto unit = game.SpawnUnit(id, position, team, crew);
    unit->StartTask(HoldCourse(unit, position, velocity));
    return unit;
  }

  static Ref<ArgumentedWeaponSystem> WeaponsOf(Ref<IUnit> unit) {
    return unit->seatSystem->GetAnySeat()->argumentedWeaponSystem;
  }

  /// The missile cell of a ship's first gunner seat, selected.
  static Ref<GuidedMissileHolder> ShipMissileCell(Ref<IUnit> ship) {
    const auto weapons = ship->seatSystem->GetFirstGunnerSeat()->argumentedWeaponSystem;
    weapons->SelectWeaponSystemByCategory(WeaponSystemTypeCategory::GuidedMissileHolder);
    return weapons->CurrentWeapon().As<GuidedMissileHolder>();
  }

  /// Makes that store the unit's only weapon, and selects it.
  template <class Weapon = GuidedMissileHolder>
  Ref<Weapon> Hang(Ref<IUnit> unit, std::string_view name) {
    const auto store = Instantiate(Assets::LoadTemplate(fmt::format("weapons/missiles/{}", name)), unit->Node());
    store->SetLocalPosition({3, -1, 0});
    const auto weapons = WeaponsOf(unit);
    // Replacing the list doesn't switch off the old weapons, so they are disabled first.
    for (const auto old : weapons->weaponSystems) old->SetEnabled(false);
    weapons->weaponSystems = store->GetComponentsInChildren<WeaponSystem>();
    weapons->ReinitWeaponSystems();
    weapons->SelectWeaponSystemByCategory(weapons->weaponSystems.front()->Category());
    return weapons->CurrentWeapon().template As<Weapon>();
  }

  /// None if the missile never gets the target.
  Ref<MissileORVA> FireAt(Ref<GuidedMissileHolder> rail, Ref<IUnit> target) {
    const auto locked = [&] {
      // The target is set again at each check, for up to 8 seconds, until the rail reports the
      // lock.
      rail->Unit()->SetLockedTarget(target);
      return rail->IsLockedOn();
    };
    return game.RunUntil(locked, 8) && rail->TryFire() == 1 ? rail->lastFiredMissile : nullptr;
  }

  // An inactive node counts as the end of the flight, whether by a hit or not; false means still
  // flying after 40 seconds.
  bool FliesOut(Ref<MissileORVA> missile) {
    return game.RunUntil([&] { return !missile->Node().IsActive(); }, 40);
  }

  TestGame game;

 private:
  static Task<> HoldCourse(Ref<IUnit> unit, Vec3 position, Vec3 velocity) {
    while (unit->IsAlive()) {
      // The pose comes from the computed position, not from the body, so a knock never adds up to
      // a drift.
      unit->rigidbody->SetPose(position, Quat::LookRotation(velocity));
      unit->rigidbody->SetVelocity(velocity);
      unit->rigidbody->SetAngularVelocity({});
      co_await PhysicsStep();
      position += velocity * Time::FIXED_DELTA;
    }
  }
};

}  // namespace velkor
