/*
 * Flies a jet with chosen weapons on its stations and checks which marks the HUD reports for the
 * selected weapon and where they lie. A test or its fixture arms the jet, selects a weapon
 * category and runs the game briefly, since the weapon system and the marks are read after that
 * step. Marks are then collected anew at each check, so a changed mode, target or position shows
 * without another game step. The bomb-run tests build on the same jet, adding forward speed and a
 * truck whose place is set relative to the predicted impact.
 */
#include <gmock/gmock.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/sights/weapon_impact_indicator_manager.h"
#include "game/loadout/weapon_loadout.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using Kind = WeaponImpactIndicatorManager::Kind;

/// The player's attack jet, flying level with the HUD over open ground.
class ImpactMarks : public testing::Test {
 protected:
  // The order matters: the camera manager and the indicator manager are reached through their
  // Instance, so each is used after the prefabs spawned ahead of it. Automatic lock-on is turned
  // off so that the targets are those a test sets itself.
  ImpactMarks() {
    game.OpenArena();
    game.Spawn("game/cameras");
    jet = game.SpawnUnit("a-10", {0, 800, 0}, Team::Blue, SeatUser::Player);
    jet->autoLockOnEnabled = false;
    CameraManager::Instance->SetCamera(jet->seatSystem->GetPlayerSeat());
    game.Spawn("hud/stage/stage");
    marks = WeaponImpactIndicatorManager::Instance;
  }

  // Stations 1 to 11 are gone through first, so that the weapons listed by the test are applied
  // last and stand. The weapon system is taken from the loadout after mounting has finished, and
  // the half second lets the game settle on it. Call this before using `weapons`, which is null
  // until then.
  void Arm(std::initializer_list<std::pair<std::string_view, std::string_view>> stations) {
    const auto loadout = jet->GetComponent<WeaponLoadout>();
    for (int station = 1; station <= 11; ++station) loadout->ApplyOne(std::to_string(station), "");
    for (const auto& [station, weapon] : stations) loadout->ApplyOne(station, weapon);
    loadout->FinishMounting();
    weapons = loadout->weaponSystem;
    game.Run(0.5f);
  }

  // Keeps the order and the repeats of the collected marks, so comparing with a vector checks
  // their number as well: two loaded pods give two Rocket entries.
  std::vector<Kind> Kinds() {
    std::vector<Kind> kinds;
    for (const auto& mark : marks->CollectMarks()) kinds.push_back(mark.kind);
    return kinds;
  }

  // Declared first, so that the game is built before the references below and destroyed after
  // them.
  TestGame game;
  Ref<IUnit> jet;
  Ref<ArgumentedWeaponSystem> weapons;
  Ref<WeaponImpactIndicatorManager> marks;
};

TEST_F(ImpactMarks, OnlyLoadedPodsAreMarkedAsFarAsTheMarksGo) {
  // The bomb on station 9 must add no mark while the rocket pods are selected.
  Arm({{"3", "hydra"}, {"4", "hydra"}, {"9", "mk-82"}});
  weapons->SelectWeaponSystemByCategory(WeaponSystemTypeCategory::RocketPod);
  game.Run(0.2f);
  ASSERT_EQ(Kinds(), (std::vector{Kind::Rocket, Kind::Rocket}));

  // Two pods are still loaded, so with room for one mark the second pod must be dropped rather
  // than run past the end.
  marks->rocketImpactIndicators = 1;
  EXPECT_EQ(Kinds(), std::vector{Kind::Rocket}) << "a pod beyond the marks gets none";

  weapons->SelectWeaponSystemByCategory(WeaponSystemTypeCategory::SingleDropBombHolder);
  game.Run(0.2f);
  ASSERT_EQ(Kinds(), std::vector{Kind::Bomb});
  const auto bombs = weapons->CurrentWeapon().As<BombHolder>();
  EXPECT_LT(Distance(marks->CollectMarks()[0].position, bombs->freefallEstimatedHitPosition->Position()), 0.01f)
      << "where the bomb is predicted to land";
}

TEST_F(ImpactMarks, ARailMissileIsMarkedByItsGuidance) {
  Arm({{"5", "agm-65"}});
  weapons->SelectWeaponSystemByCategory(WeaponSystemTypeCategory::GuidedMissileHolder);
  game.Run(0.2f);
  const auto missile = weapons->CurrentWeapon().As<GuidedMissileHolder>()->missileLauncher->currentMissile;
  ASSERT_TRUE(missile);

  // The mode is set by hand on the mounted missile, so one missile goes through the guidance modes
  // without being fired.
  missile->mode = MissileMode::Laser;
  EXPECT_THAT(Kinds(), testing::IsEmpty());
  missile->mode = MissileMode::Manual;
  EXPECT_EQ(Kinds(), std::vector{Kind::Crosshair});
  missile->mode = MissileMode::Homing;
  missile->actualTarget = {};
  EXPECT_THAT(Kinds(), testing::IsEmpty()) << "nothing to home on";

  // The jet starts 800 m up, so going 2500 m ahead and 799 m down puts the tank about a metre
  // above the ground.
  const auto tank = game.SpawnUnit("t-72", jet->Position() + jet->Forward() * 2500 - Vec3{0, 799, 0});
  missile->actualTarget = tank->Node();
  missile->target = tank->Node();
  ASSERT_EQ(Kinds(), std::vector{Kind::Homing});
  EXPECT_LT(Distance(marks->CollectMarks()[0].position, tank->Position()), 1);
}

TEST_F(ImpactMarks, AGuidedBombsDiscIsSolidOnlyWhileItsTargetIsInReach) {
  Arm({{"7", "gbu-12"}});
  weapons->SelectWeaponSystemByCategory(WeaponSystemTypeCategory::SingleDropBombHolder);
  game.Run(0.2f);
  const auto holder = weapons->CurrentWeapon().As<BombHolder>();
  ASSERT_TRUE(holder && holder->freefallEstimatedHitPosition);
  ASSERT_EQ(Kinds(), std::vector{Kind::GuidedBomb});
  EXPECT_FALSE(marks->CollectMarks()[0].targetInReach) << "no target: dashed";

  const Vec3 impact = holder->freefallEstimatedHitPosition->Position();
  const auto tank = game.SpawnUnit("t-72", impact + Vec3{0, 2, 0});
  jet->SetLockedTarget(tank);
  // Fractions of the allowed range: 0.99 of 400 m is 396 m, just inside, and 1.01 is 404 m, just
  // outside.
  for (const auto [aside, inReach] : {std::pair{0.99f, true}, {1.01f, false}}) {
    holder->currentAllowedRange = 400;
    // Measured from the impact as it is predicted now, not from the one read earlier, so that a
    // shift of the prediction cannot blur a margin of 4 m.
    tank->Node().SetPosition(holder->freefallEstimatedHitPosition->Position() + Vec3{400 * aside, 2, 0});
    const auto mark = marks->CollectMarks().at(0);
    EXPECT_FLOAT_EQ(mark.reach, 400);
    EXPECT_EQ(mark.targetInReach, inReach) << aside;
  }
}

/// The jet flying level at 150 m/s with iron bombs selected, and the truck to be bombed.
class BombRun : public ImpactMarks {
 protected:
  BombRun() {
    // Three bombs, so that one is still left after the two releases of the longest test.
    Arm({{"8", "mk-82"}, {"9", "mk-82"}, {"10", "mk-82"}});
    weapons->SelectWeaponSystemByCategory(WeaponSystemTypeCategory::SingleDropBombHolder);
    jet->rigidbody->SetVelocity({0, 0, SPEED});
    game.Run(0.2f);
    // A starting place far ahead on the ground; the tests move the truck to where they need it.
    truck = game.SpawnUnit("hemtt", {0, 0, 9000});
    game.Run(0.2f);
  }

  // Looked up at each call, so that it follows whichever weapon is current after a release.
  Ref<BombHolder> Holder() const { return weapons->CurrentWeapon().As<BombHolder>(); }

  /// Where a bomb let go now would land by the truck, and the track's directions.
  std::tuple<Vec3, Vec3, Vec3> Impact() const {
    // Needs some horizontal speed, as a zero vector has no direction. For a track along +z, ahead
    // is (0, 0, 1) and the right-hand direction below comes to (1, 0, 0).
    const Vec3 ahead = jet->Velocity().Horizontal().Normalized();
    return {Holder()->ReleaseImpact(truck->Position().y).value(), ahead, Vec3{ahead.z, 0, -ahead.x}};
  }

  // Empty both when no bomb is marked and when the bomb's mark carries no run, so callers must
  // check before reading it.
  std::optional<WeaponImpactIndicatorManager::BombRun> Run() {
    const auto& all = marks->CollectMarks();
    const auto bomb = std::ranges::find(all, Kind::Bomb, &WeaponImpactIndicatorManager::Mark::kind);
    return bomb == all.end() ? std::nullopt : bomb->run;
  }

  static constexpr float SPEED = 150;  // m/s
  Ref<IUnit> truck;
};

// What the ring promises is what the blast does: a truck anywhere within its reach of the burst is hurt, and one beyond
// it is not, whether it lies ahead, aside or at a slant.
TEST_F(BombRun, ItsRingShowsWhileTheTruckLiesWithinTheBlastsReachOfTheImpact) {
  // Taken from the blast's own trigger on the bomb prefab, so the ring is held to what the
  // explosion really covers.
  const float reach = Holder()->dropBombPrefab->GetComponent<Explosive>()->damageTrigger.As<SphereCollider>()->Radius();
  ASSERT_GT(reach, 0);
  struct Case {
    float ahead, aside;  // in reaches
    bool inReach;
  };
  // The slanted cases tell a circle from a square: 0.69 both ways is 0.98 of the reach, inside,
  // while 0.73 both ways is 1.03, outside, though neither part alone exceeds the reach.
  for (const auto [ahead, aside, inReach] : {Case{0.99f, 0, true},
                                             {-0.99f, 0, true},
                                             {0, 0.99f, true},
                                             {0.69f, -0.69f, true},
                                             {0.73f, 0.73f, false},
                                             {0, -1.01f, false},
                                             {-0.73f, 0.73f, false}}) {
    const auto [impact, forward, right] = Impact();
    truck->Node().SetPosition((impact + (forward * ahead + right * aside) * reach).WithY(truck->Position().y));
    const auto run = Run();
    ASSERT_TRUE(run) << ahead << ", " << aside;
    // The miss is signed, positive to the right of the track, so a truck on the left must give a
    // negative one.
    EXPECT_NEAR(run->miss, aside * reach, 0.5f);
    EXPECT_EQ(run->InReachNow(), inReach) << ahead << ", " << aside;
  }
}

// The pilot lets go as the ring shows. The ring goes as the bomb leaves, and does not come back with the next bomb
// while the impact is still by the truck, since the one falling will do: it shows once for each truck, and the second
// truck gets its own.
TEST_F(BombRun, ItsRingShowsOnceForEachTruckAndTheBombLetGoInsideItKills) {
  const auto [impact, forward, right] = Impact();
  // At 150 m/s the first truck comes under the impact after about 2 s and the second 2 s later. A
  // fall from 800 m takes some 13 s, so the second bomb leaves while the first is still in the
  // air.
  const Vec3 first = impact + forward * 2 * SPEED, second = first + forward * 300 + right * 10;
  truck->Node().SetPosition(first.WithY(truck->Position().y));
  const auto next = game.SpawnUnit("hemtt", second);
  int rings = 0, releases = 0;
  bool wasInReach = false;
  const auto fly = [&] {
    const auto run = Run();
    const bool inReach = run && run->InReachNow();
    // Acts on the change from out of reach to in reach, so a ring that stays on counts once and
    // fires once, while one that went out and came back would raise the count past two.
    if (inReach && !wasInReach) rings += 1, releases += weapons->TryFire();
    wasInReach = inReach;
    return !truck->IsAlive() && !next->IsAlive();
  };
  EXPECT_TRUE(game.RunUntil(fly, 25)) << "a truck outlived its bomb";
  EXPECT_EQ(rings, 2);
  EXPECT_EQ(releases, 2);
}

}  // namespace
}  // namespace velkor
