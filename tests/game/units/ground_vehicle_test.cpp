/*
 * Puts ground vehicles into an arena and checks how they drive, climb, tow, rest, shoot and take
 * damage. Many tests start from Drive, which settles a vehicle and then switches its unit off, so
 * that the pedals keep what the test writes to them. Tests of what the unit itself does, such as
 * parking or dying, spawn it directly and leave it enabled. Time passes through Run and RunUntil,
 * in seconds, and Step, in frames. The fixture's unit refers to the vehicle under test, and loops
 * destroy it before the next one spawns in the same place.
 */
#include <gtest/gtest.h>

#include <ranges>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/mesh.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/shop_framing.h"
#include "game/progress/item.h"
#include "game/units/ground/geared_vehicle_cast_batcher.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/ground/ground_unit.h"
#include "game/units/ground/simple_vehicle_physics.h"
#include "game/units/ground/trailer_hitch.h"
#include "game/units/parts/arms_on_grips.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

class GroundVehicle : public testing::Test, public TestGame {
 protected:
  using TestGame::Run;

  GroundVehicle() { OpenArena(); }

  /// Settled on its wheels, with the test at the pedals.
  GearedVehiclePhysics& Drive(std::string_view id, Vec3 position = {}, float heading = 0) {
    // This replaces the reference without destroying the vehicle it held, so a test that calls
    // Drive in a loop has to destroy the old one itself. The returned physics belongs to the new
    // unit and goes with it.
    unit = SpawnUnit<GroundUnit>(id, position, Team::Red, SeatUser::None, heading);
    SpawnManager::SnapGroundUnitToSurface(*unit);
    Run(2);
    // The order matters: the unit is enabled while it settles, then switched off, and only then is
    // the handbrake released, so that nothing sets it again.
    unit->SetEnabled(false);  // or it would keep its parking brake on
    unit->gearedVehicle->handbrakeInput = 0;
    return *unit->gearedVehicle;
  }

  // Wrapped, so that a turn to the left reads as a negative angle and not as one just under 360. A
  // turn past 180 changes sign, so tests that compare it must stop short of that.
  float Heading() const { return WrapAngle(unit->Rotation().EulerAngles().y); }

  // Tests that do not use Drive assign this too, so that helpers capturing the fixture find the
  // current vehicle. Like other references here, it tests false once its object is destroyed.
  Ref<GroundUnit> unit;
};

TEST_F(GroundVehicle, RestsShiftsUpToItsTopSpeedBrakesAndReverses) {
  // Each ground item in the catalogue is driven, so a newly added one is held to the same figures:
  // it needs geared physics, at least five forward gears and a reverse.
  for (const auto item : Item::All()) {
    if (item->unitType != UnitType::Ground) continue;
    const std::string id(item->ItemId());
    SCOPED_TRACE(id);
    auto& wheels = Drive(id);
    EXPECT_NEAR(unit->Position().y, 0, 0.08f);
    EXPECT_LT(unit->Velocity().Length(), 0.03f);

    wheels.throttleInput = 1;
    // The gears must be seen in turn, each within ten seconds of the one before. A box that stuck
    // in third would fail for 4 and 5.
    for (int gear = 2; gear <= 5; ++gear) EXPECT_TRUE(RunUntil([&] { return wheels.CurrentGear() == gear; }, 10));
    Run(20);
    EXPECT_NEAR(wheels.ForwardSpeed(), wheels.MaxSpeed(), 0.3f);
    // Heading 0 faces +z, so the run must have covered more than 300 m that way while straying
    // less than 2 m to either side.
    EXPECT_GT(unit->Position().z, 300);
    EXPECT_NEAR(unit->Position().x, 0, 2);

    // The brake pedal does two jobs: it first stops the vehicle, and while still held it selects
    // gear -1 and drives backwards. Gear -1 is therefore awaited first, with the forward speed
    // already under 0.5 m/s, and the backward speed is checked three seconds later.
    wheels.throttleInput = 0;
    wheels.brakeInput = 1;
    EXPECT_TRUE(RunUntil([&] { return wheels.CurrentGear() == -1; }, 5));
    EXPECT_LT(wheels.ForwardSpeed(), 0.5f);
    Run(3);
    EXPECT_LT(wheels.ForwardSpeed(), -3);
    DestroyImmediate(unit->Node());
  }
}

TEST_F(GroundVehicle, APlayerCoastsWhereAnAIBrakes) {
  auto& wheels = Drive("t-72");
  wheels.playerDriving = true;
  // Both halves run with no pedal pressed, so only the flag differs. From 10 m/s the player's tank
  // may lose less than 1 m/s in two seconds, and the same tank without the flag must stop in two.
  unit->rigidbody->SetVelocity({0, 0, 10});
  Run(2);
  EXPECT_GT(wheels.ForwardSpeed(), 9);
  wheels.playerDriving = false;
  Run(2);
  EXPECT_NEAR(wheels.ForwardSpeed(), 0, 0.1f);
}

TEST_F(GroundVehicle, ATankPivotsOnTheSpotUnlessItsHandbrakeIsSet) {
  auto& wheels = Drive("t-72");
  wheels.steerInput = 1;
  // More than 80 degrees in 2.5 s asks for over 32 degrees a second, with no throttle. The
  // position check shows that the tank turned in place and did not drive round a curve.
  Run(2.5f);
  EXPECT_GT(Heading(), 80);
  EXPECT_LT(unit->Position().Horizontal().Length(), 0.3f);
  // Steering stays at full, so the turn ends because of the handbrake alone.
  wheels.handbrakeInput = 1;
  Run(0.5f);
  EXPECT_NEAR(unit->AngularVelocity().y, 0, 0.01f);
}

TEST_F(GroundVehicle, WheelsAndTrackRideOverAStone) {
  // The box is 0.3 m high and centred on the ground, so 0.15 m of it stands proud, under the left
  // track. It is spawned before the tank so that the tank settles onto it.
  SpawnJson(R"({"layer": 3, "components": {"BoxCollider": {"size": [0.6, 0.3, 0.4]}}})", {-1.4f, 0, 0.35f});
  auto& wheels = Drive("t-72");
  const SceneObject& root = unit->Node();
  const auto track = root.FindChild("TrackL")->GetComponent<MeshRenderer>();
  // Finds the lowest point of the track near a place along the hull. Vertices are picked by their
  // z in the mesh's own space, within 0.3 m, and measured by their world height. With no vertex in
  // that window the result is INF, which fails the comparison.
  const auto trackHeightAt = [&](float z) {
    float lowest = INF;
    for (const Vec3 vertex : track->mesh->positions) {
      if (std::abs(vertex.z - z) < 0.3f) lowest = Min(lowest, track->Node().TransformPoint(vertex).y);
    }
    return lowest;
  };
  // Only the wheel over the stone rises, by the stone's 0.15 m. Its neighbour stays one radius
  // above the ground, so the wheels are sprung one by one.
  EXPECT_NEAR(root.FindDescendant("SpinL3")->Position().y, wheels.wheelRadius + 0.15f, 0.02f);
  EXPECT_NEAR(root.FindDescendant("SpinL2")->Position().y, wheels.wheelRadius, 0.02f);
  EXPECT_NEAR(trackHeightAt(0.35f), 0.15f, 0.03f);
  // The window around 1.2 begins at 0.9, beyond the stone's far edge at 0.55, so the track must be
  // back on the ground there.
  EXPECT_NEAR(trackHeightAt(1.2f), 0, 0.03f);
}

TEST_F(GroundVehicle, ATracksLowerRunStandsStillOnTheGround) {
  auto& wheels = Drive("t-72");
  for (const auto name : {"TrackL", "TrackR"}) {
    const auto track = unit->Node().FindChild(name)->GetComponent<MeshRenderer>();
    // Reads the texture coordinate along the track at the vertex nearest to the ground line at z.
    const auto textureAt = [&](float z) {
      const Mesh& mesh = *track->mesh;
      const auto nearest = std::ranges::min_element(mesh.positions, {}, [&](Vec3 v) { return Distance(v, {0, 0, z}); });
      return mesh.uvs[nearest - mesh.positions.begin()].x;
    };
    const auto offset = [&] { return track->properties.GetVector("_BaseMap_ST").z; };
    // Two samples 0.85 m apart (1.2 - 0.35) give the texture's change per metre along the lower
    // run.
    const float perMetre = (textureAt(1.2f) - textureAt(0.35f)) / 0.85f;
    const float before = offset();
    // AnimateWheels takes a speed, so 0.1 m divided by the frame time moves the track by exactly
    // 0.1 m in this one call.
    wheels.AnimateWheels(0.1f / Time::Delta());
    Step();
    // The offset may wrap round at 1, so the difference is folded into -0.5 to 0.5. Going from
    // 0.95 to 0.05 gives -0.9, then -0.4 after adding a half, 0.6 after Repeat, and finally 0.1.
    // To stand still on the ground, the texture must shift by as much as it changes over the 0.1 m
    // travelled.
    EXPECT_NEAR(Repeat(offset() - before + 0.5f, 1) - 0.5f, 0.1f * perMetre, 0.03f) << name;
  }
}

TEST_F(GroundVehicle, DrawsAWheelAnewOnceItHasTurnedOrSprungByWhatShows) {
  auto& vehicle = Drive("humvee");
  WheelSetup& wheel = vehicle.wheels[0];
  const SceneObject& drawn = *wheel.rotatingContainer;
  const Vec3 axle = vehicle.spinAroundLocalY ? Vec3::UP : Vec3::RIGHT;
  // Turns the wheels by an angle in one call: the angle in radians times the radius is the
  // distance rolled, and dividing by the frame time makes it the speed that AnimateWheels expects.
  const auto turnBy = [&](float degrees) {
    vehicle.AnimateWheels(degrees * DEG_TO_RAD * vehicle.wheelRadius / Time::Delta());
  };
  // Compares rotations exactly, which works because a redrawn wheel is set from its base rotation
  // and its whole spin angle, not by adding small turns to what was drawn.
  const auto drawnAtItsSpin = [&] {
    return std::ranges::all_of(vehicle.wheels, [&](const WheelSetup& each) {
      return each.rotatingContainer->LocalRotation() ==
             each.rotatingBaseRotation * Quat::AngleAxis(each.spinAngle, axle);
    });
  };
  turnBy(1);
  EXPECT_TRUE(drawnAtItsSpin());
  const Quat shown = drawn.LocalRotation();
  // The two turns add up to 0.4 degrees and must leave the drawn wheel untouched. The third brings
  // it to 0.6, when the wheel has to jump to its full angle, so the skipped turns are held back
  // and not lost.
  turnBy(0.2f);
  turnBy(0.2f);
  EXPECT_EQ(drawn.LocalRotation(), shown);
  turnBy(0.2f);
  EXPECT_TRUE(drawnAtItsSpin()) << "the whole turn, once it shows";

  const Vec3 place = drawn.LocalPosition();
  // Compression is a fraction of the suspension's travel, so this adds 0.6 mm. One such change is
  // not drawn. After the second, the wheel must have moved by the full 1.2 mm, which shows that
  // the change is counted from the place last drawn.
  wheel.compression += 0.0006f / vehicle.suspensionTravel;
  vehicle.AnimateWheels(0);
  EXPECT_EQ(drawn.LocalPosition(), place);
  wheel.compression += 0.0006f / vehicle.suspensionTravel;
  vehicle.AnimateWheels(0);
  EXPECT_NEAR(Distance(drawn.LocalPosition(), place), 0.0012f, 1e-5f);
}

/// The foot of a stretch of land that rises toward +x by 10 to 25 degrees for 200 m.
Vec3 FindHillside() {
  for (float z = -3000; z < 3000; z += 100) {
    for (float x = -3000; x < 3000; x += 100) {
      // One 10 m stretch passes if it rises by about 1.76 to 4.66 m, which is 10 to 25 degrees.
      // Twenty in a row make up the 200 m, so a dip or a cliff anywhere along it rules the place
      // out.
      const auto rises = [&](int step) {
        const float from = x + 10.0f * step;
        const float slope = Atan2Deg(TerrainSurface::HeightAt(from + 10, z) - TerrainSurface::HeightAt(from, z), 10);
        return slope > 10 && slope < 25;
      };
      if (std::ranges::all_of(std::views::iota(0, 20), rises)) return {x, TerrainSurface::HeightAt(x, z), z};
    }
  }
  // Failing here keeps the test from passing on flat ground. The map must already be spawned when
  // this is called, since the heights are read from its terrain.
  throw std::runtime_error("the map has no such hillside");
}

TEST_F(GroundVehicle, ClimbsParksOnAndBacksDownAMapsHillsideSmoothly) {
  Spawn("maps/Mostar/Mostar-land");
  const Vec3 foot = FindHillside();
  for (const auto id : {"t-72", "hemtt"}) {
    SCOPED_TRACE(id);
    // Heading 90 faces +x, the direction in which the hillside rises.
    auto& wheels = Drive(id, foot, 90);
    Run(2);
    // A bump is one push. Jitter is a push that reverses from one physics step to the next, and back again.
    const auto jittersOver = [&](int steps) {
      constexpr float FELT = 0.3f;  // m/s²
      int jitters = 0;
      float older = 0, old = 0;
      for (int i = 0; i < steps; ++i) {
        // The change of vertical speed over one physics step gives the push. Pushes of 0.5, -0.4
        // and 0.5 have products of -0.2 and -0.2, both below -0.09, and count as one jitter. A
        // bump of 0.5, -0.4 and 0 has only one such product and does not count.
        const float before = unit->Velocity().y;
        Step();
        const float push = (unit->Velocity().y - before) / Time::FIXED_DELTA;
        jitters += old * push < -Square(FELT) && old * older < -Square(FELT);
        older = std::exchange(old, push);
      }
      return jitters;
    };
    // With one physics step to each frame, Step measures one push at a time. At another rate a
    // frame could hold none or several, and a reversal would be missed.
    SetFrameRate(1 / Time::FIXED_DELTA);
    wheels.throttleInput = 1;
    EXPECT_EQ(jittersOver(700), 0);
    EXPECT_GT(unit->Position().y, foot.y + 20);

    // All pedals are up and the handbrake was released by Drive, so the vehicle must hold itself
    // on the slope, first stopping within six seconds and then creeping less than 0.1 m.
    wheels.throttleInput = 0;
    Run(6);
    const Vec3 parked = unit->Position();
    EXPECT_EQ(jittersOver(250), 0);
    EXPECT_LT(Distance(unit->Position(), parked), 0.1f);

    wheels.brakeInput = 0.25f;  // short of the rev limiter, which cuts the drive in and out
    EXPECT_EQ(jittersOver(300), 0);
    EXPECT_LT(unit->Position().y, parked.y - 2);
    DestroyImmediate(unit->Node());
  }
}

TEST_F(GroundVehicle, ATrailerFollowsRoundABendAndGoesWithItsTruck) {
  auto& wheels = Drive("hemtt", {100, 0, 100}, 90);
  const auto trailer = unit->GetComponent<TrailerHitch>()->trailerPivot;
  // The pivot and the truck's hitch should coincide, so this distance is how far the coupling has
  // been pulled apart.
  const auto gap = [&] { return Distance(trailer->Position(), unit->Node().FindChild("Hitch")->Position()); };
  wheels.throttleInput = 0.4f;
  wheels.steerInput = 0.5f;
  float widestGap = 0, sharpest = 0;
  for (int i = 0; i < 900; ++i) {
    // The origin moves in mid-bend, with truck and trailer at an angle. If one of them were left
    // behind, the next gap would show it, because the gap is measured after each step.
    if (i == 500) FloatingOrigin::Shift({2400, -100, 0});
    Step();
    widestGap = Max(widestGap, gap());
    sharpest = Max(sharpest, Angle(trailer->Forward(), unit->Forward()));
  }
  EXPECT_LT(widestGap, 0.3f);
  EXPECT_NEAR(sharpest, 25, 15);
  EXPECT_GT(trailer->Up().y, 0.98f);

  wheels.steerInput = 0;
  Run(6);
  EXPECT_LT(Angle(trailer->Forward(), unit->Forward()), 2);

  // No step runs between moving the truck and measuring the gap, so PlaceAt itself has to bring
  // the trailer along, both over the distance and to the new heading.
  unit->PlaceAt(unit->Position() + Vec3{500, 0, 0}, {});
  EXPECT_LT(gap(), 0.01f);
  // Unlike DestroyImmediate, this takes effect later, so frames are run before the trailer's
  // reference is expected to be empty.
  Destroy(unit->Node());
  Step(2);
  EXPECT_FALSE(trailer);
}

TEST_F(GroundVehicle, DiesOnItsRoofAndRestsOnItsWreckWheels) {
  unit = SpawnUnit<GroundUnit>("t-72", {});
  Run(0.5f);
  EXPECT_TRUE(unit->IsAlive());
  // Rolled by 100 degrees, the tank is past lying on its side. It is still in the air here, and
  // one step is enough for the unit to count it as dead and prepare its wreck wheels.
  unit->PlaceAt({0, 3, 0}, Quat::Euler(0, 0, 100));
  Step();
  EXPECT_FALSE(unit->IsAlive());
  EXPECT_EQ(unit->wreckWheelColliders.front()->Node().Layer(), 20);
}

TEST_F(GroundVehicle, RollsOnForTenSecondsAfterThePlayerLeavesAndThenParks) {
  unit = SpawnUnit<GroundUnit>("m163-vads", {}, Team::Red, SeatUser::Player);
  Step(2);
  unit->seatSystem->EnterFirstDriVehicleSeat(SeatUser::None);
  // The two checks fall at 9.8 s and 10.2 s, on either side of the ten seconds. The unit stays
  // enabled, because it is the unit that sets the handbrake.
  Run(9.8f);
  EXPECT_EQ(unit->gearedVehicle->handbrakeInput, 0);
  Run(0.4f);
  EXPECT_EQ(unit->gearedVehicle->handbrakeInput, 1);
}

TEST_F(GroundVehicle, IsKilledByOthersRoundsButNotByItsOwn) {
  const auto shooter = SpawnUnit<GroundUnit>("m163-vads", {50, 0, 0}, Team::Blue);
  unit = SpawnUnit<GroundUnit>("frigate", {0, 0, 300});
  Step();
  // The round is placed 900 m up, away from both vehicles, and its hits are delivered by hand. At
  // half the target's full health, the first hit must leave the target alive and the second must
  // kill it.
  const auto round = Add<Projectile>({0, 900, 0});
  round->damage = unit->maxHp / 2;
  // The parent links the round to its shooter. By it the shooter ignores the hit and the kill is
  // credited.
  round->parent = shooter->ciws->parent;
  shooter->ApplyProjectileHit(*round, {}, {});
  EXPECT_EQ(shooter->currentHp, shooter->maxHp);
  unit->ApplyProjectileHit(*round, {}, {});
  EXPECT_TRUE(unit->IsAlive());
  unit->ApplyProjectileHit(*round, {}, {});
  EXPECT_EQ(unit->killedBy, shooter);
  // Two and not three: the round that met its own vehicle is not counted as a hit.
  EXPECT_EQ(shooter->hitCount, 2);
}

TEST_F(GroundVehicle, AShipExchangesItsCloseInWeapon) {
  unit = SpawnUnit<GroundUnit>("frigate", {});
  Step();
  const auto weapons = unit->seatSystem->GetFirstGunnerSeat()->argumentedWeaponSystem;
  const auto first = unit->ciws;
  const auto count = weapons->alwaysReadyTurrets.size();
  const auto second = SpawnManager::Instance->SpawnCIWSAndAttatch(*unit, Item::Find("ciws-gatling"));
  // The old weapon must be gone and the new one must take over its place in the gunner's list. An
  // equal size with exactly one entry for the new weapon rules out both a stale entry and a double
  // one.
  EXPECT_TRUE(second && !first);
  EXPECT_EQ(weapons->alwaysReadyTurrets.size(), count);
  EXPECT_EQ(std::ranges::count(weapons->alwaysReadyTurrets, second), 1);
  EXPECT_EQ(second->Unit(), unit);
  EXPECT_LT(Distance(second->Position(), unit->ciwsPosition->Position()), 0.01f);
}

// What is aimed at and marked on a vehicle is the middle of its body, not the foot of it on the ground: a sight laid
// on the middle of its mark meets the hull, not the earth before it.
TEST_F(GroundVehicle, IsAimedAtAndMarkedAtItsBodyNotItsFootOnTheGround) {
  for (const std::string_view id : {"t-72", "m1-abrams", "apc-2", "humvee", "hemtt", "shilka"}) {
    const auto vehicle = SpawnUnit<GroundUnit>(id, {0, 0, 0});
    Run(0.3f);
    const Bounds drawn = DrawnBounds(vehicle->Node());
    // An empty box has no height to divide by, so the test stops here before working out the
    // fraction.
    ASSERT_FALSE(drawn.IsEmpty()) << id;
    EXPECT_TRUE(drawn.Contains(vehicle->AimPoint())) << id;
    // The aim point's height as a fraction of the drawn height: 0 is the foot and 1 the top. On a
    // vehicle 2.4 m high, the bounds allow 0.6 to 1.8 m.
    const float rise = (vehicle->AimPoint().y - drawn.min.y) / drawn.Size().y;
    EXPECT_GT(rise, 0.25f) << id;
    EXPECT_LT(rise, 0.75f) << id;
    Destroy(vehicle->Node());
    Step();
  }
}

TEST_F(GroundVehicle, ATanksDriverStartsOnAShellOfTheMainGun) {
  for (const char* tank : {"t-72", "m1-abrams"}) {
    unit = SpawnUnit<GroundUnit>(tank, {}, Team::Blue, SeatUser::Player);
    Step();
    const auto weapons = unit->seatSystem->GetFirstDriverSeat()->argumentedWeaponSystem;
    // The cast gives an empty reference if the selected weapon is not a turret, and the assertion
    // then stops the test before it is used.
    const auto selected = weapons->CurrentWeapon().As<Turret>();
    ASSERT_TRUE(selected) << tank;
    EXPECT_EQ(selected->parentTurret, weapons->alwaysReadyTurrets.front()) << tank;
    Destroy(unit->Node());
    Step();
  }
}

TEST_F(GroundVehicle, AHundredShareOneBatchThatSurvivesLeavers) {
  std::vector<Ref<GroundUnit>> tanks;
  tanks.reserve(100);
  for (int i = 0; i < 100; ++i) tanks.push_back(SpawnUnit<GroundUnit>("t-72", {20.0f * i, 0, 0}));
  Step(2);
  // Twelve wheels to each of the 100 tanks. After one is destroyed, 99 x 12 = 1188 must remain.
  EXPECT_EQ(GearedVehicleCastBatcher::Instance->TotalWheels(), 1200);
  DestroyImmediate(tanks[0]->Node());
  // From 100 m up, two seconds of falling cover about 20 m, so this tank is still in the air when
  // it is checked. Its wheels stay in the batch all the same, and each tank must get its own
  // results after the first has left.
  tanks[1]->PlaceAt({20, 100, 0}, {});
  Run(2);
  EXPECT_EQ(GearedVehicleCastBatcher::Instance->TotalWheels(), 1188);
  EXPECT_FALSE(tanks[1]->gearedVehicle->IsGrounded());

  DestroyImmediate(GearedVehicleCastBatcher::Instance->Node());  // each now probes for itself
  Run(0.5f);
  // Starts at 2, because tank 0 is destroyed and tank 1 is off the ground.
  for (int i = 2; i < 100; ++i) EXPECT_NEAR(tanks[i]->Position().y, 0, 0.03f);
}

TEST_F(GroundVehicle, RestsParkedWithoutProbesUntilPushedOrDriven) {
  const auto batcher = [] { return GearedVehicleCastBatcher::Instance; };
  // Each pedal gets a fresh tank, because each must be able to end the rest on its own.
  const std::function<void(GearedVehiclePhysics&)> asks[] = {
      [](GearedVehiclePhysics& wheels) { wheels.throttleInput = 1; },
      [](GearedVehiclePhysics& wheels) { wheels.brakeInput = 1; },
      [](GearedVehiclePhysics& wheels) { wheels.steerInput = 1; },
  };
  for (int ask = 0; ask < std::ssize(asks); ++ask) {
    SCOPED_TRACE(ask);
    auto& wheels = Drive("t-72");
    ASSERT_TRUE(RunUntil([&] { return wheels.IsResting(); }, 2));
    const Pose parked = unit->Node().GetPose();
    // While at rest the tank must cast no probes and keep exactly the same pose. The comparison
    // has no tolerance, so even slow creep would fail.
    Run(5);
    EXPECT_EQ(batcher()->ProbesCast(), 0);
    EXPECT_EQ(unit->Node().GetPose(), parked);

    // The impulse acts 2 m above the tank's origin, so it both shoves the tank and tips it. Once
    // awake, the tank casts one probe per wheel, and it has to settle again level and at its old
    // height.
    unit->rigidbody->AddForceAtPoint({0, 0, 8000}, unit->Position() + Vec3{0, 2, 0}, ForceMode::Impulse);
    Run(0.1f);
    EXPECT_EQ(batcher()->ProbesCast(), wheels.WheelCount());
    EXPECT_TRUE(RunUntil([&] { return wheels.IsResting(); }, 5));
    EXPECT_NEAR(unit->Position().y, parked.position.y, 0.03f);
    EXPECT_GT(unit->Up().y, 0.999f);

    const Pose resettled = unit->Node().GetPose();
    asks[ask](wheels);
    Run(2);
    EXPECT_FALSE(wheels.IsResting());
    // Throttle and brake move the tank along, the brake by way of reverse, while steering turns it
    // on the spot. Either a metre of travel or 20 degrees of turn therefore counts as an answer.
    EXPECT_TRUE(Distance(unit->Position(), resettled.position) > 1 ||
                Angle(unit->Forward(), resettled.rotation.Forward()) > 20);
    DestroyImmediate(unit->Node());
  }
}

TEST_F(GroundVehicle, ATruckAndItsTrailerRestTogetherAndWakeTogether) {
  auto& truck = Drive("hemtt");
  // The trailer has wheel physics of its own, so its rest is tracked apart from the truck's, and
  // the test has to ask both.
  auto& trailer = *unit->GetComponent<TrailerHitch>()->trailerPivot->GetComponent<GearedVehiclePhysics>();
  const auto bothRest = [&] { return truck.IsResting() && trailer.IsResting(); };
  ASSERT_TRUE(RunUntil(bothRest, 3));
  Run(3);
  EXPECT_TRUE(bothRest());
  EXPECT_EQ(GearedVehicleCastBatcher::Instance->ProbesCast(), 0);

  const Vec3 trailerAt = trailer.Position();
  // Only the truck is pushed. The trailer must wake within two frames, or the truck would be
  // pulling on a body that stays put.
  unit->rigidbody->AddForce({0, 0, 60000}, ForceMode::Impulse);
  Step(2);
  EXPECT_FALSE(truck.IsResting() || trailer.IsResting());
  EXPECT_TRUE(RunUntil(bothRest, 6));
  EXPECT_GT(Distance(trailer.Position(), trailerAt), 0.2f) << "the trailer is pulled along";
  EXPECT_LT(Distance(unit->GetComponent<TrailerHitch>()->trailerPivot->Position(),
                     unit->Node().FindChild("Hitch")->Position()),
            0.3f);
}

TEST_F(GroundVehicle, ItsSpringsTakeUpALightGunsRecoilButNotAMainGuns) {
  // These look the gun up through the fixture's unit at each call, so the table below can be
  // filled before any of its vehicles has been spawned.
  const auto gunnersGun = [this] {
    return unit->seatSystem->GetFirstGunnerSeat()->argumentedWeaponSystem->alwaysReadyTurrets.front();
  };
  const auto mainGun = [this] {
    return unit->seatSystem->GetFirstDriverSeat()->argumentedWeaponSystem->alwaysReadyTurrets.front();
  };
  struct Case {
    std::string_view vehicle;
    std::function<Ref<Turret>()> gun;
    std::string_view ammo;
    bool keepsResting;
    float framesPerSecond = 60;
  };
  const Case cases[] = {
      {"m163-vads", gunnersGun, "20 mm", true},
      {"m163-vads", gunnersGun, "20 mm", true, 30},  // two rounds to most frames
      {"t-72", gunnersGun, "12.7 mm", true},
      {"t-72", mainGun, "125 mm APFSDS", false},
  };
  for (const auto& [id, gun, ammo, keepsResting, framesPerSecond] : cases) {
    SCOPED_TRACE(testing::Message() << ammo << " at " << framesPerSecond << " frames a second");
    SetFrameRate(framesPerSecond);
    auto& wheels = Drive(id);
    ASSERT_EQ(gun()->ammoConfig->ammoName, ammo);
    ASSERT_TRUE(RunUntil([&] { return wheels.IsResting(); }, 2));
    const Pose parked = unit->Node().GetPose();
    int fired = 0;
    bool restedThroughout = true;
    // The step comes at the end of each pass, so rest is checked in the same frame as the shot,
    // before physics runs. 120 frames are two seconds at 60 a second and four at 30.
    for (int frame = 0; frame < 120; ++frame, Step()) {
      gun()->TurretLookAt(unit->Position() + Vec3{600, 60, 0}, false, true);  // across the hull, which rocks most
      fired += gun()->TryFire();
      restedThroughout &= wheels.IsResting();
    }
    EXPECT_GT(fired, 0);
    EXPECT_EQ(restedThroughout, keepsResting);
    // Works both ways: a light gun must leave the pose exactly as it was, and the main gun must
    // have changed it.
    EXPECT_EQ(unit->Node().GetPose() == parked, keepsResting);
    DestroyImmediate(unit->Node());
  }
  SetFrameRate(60);

  // Firing steadily from a halt, before it has rested, it comes to rest all the same.
  auto& flak = Drive("m163-vads");
  flak.throttleInput = 1;
  Run(1);
  flak.throttleInput = 0;
  bool rested = false;
  // A frame counts only if a round left the gun and the vehicle was at rest in that same frame, so
  // resting between bursts is not enough.
  for (int frame = 0; frame < 240; ++frame, Step()) rested |= gunnersGun()->TryFire() > 0 && flak.IsResting();
  EXPECT_TRUE(rested);
}

TEST_F(GroundVehicle, RestsLeaningOnAWall) {
  auto& wheels = Drive("t-72");
  Bounds hull;
  for (const auto collider : unit->Node().GetComponentsInChildren<Collider>()) {
    // Triggers have no solid surface to lean on, so they are left out of the hull's extent.
    if (!collider->IsTrigger()) hull.Include(collider->WorldBounds());
  }
  const float depth = 0.02f;
  SpawnJson(R"({"layer": 3, "components": {"BoxCollider": {"size": [1, 3, 8]}}})",
            {hull.max.x + 0.5f - depth, 1.5f, hull.Center().z});
  Run(1);  // the wall's arrival wakes it
  ASSERT_TRUE(RunUntil([&] { return wheels.IsResting(); }, 4));
  int awake = 0;
  for (int frame = 0; frame < 180; ++frame) {
    Step();
    awake += !wheels.IsResting();
  }
  // The lasting contact must not rouse the tank in even one of the 180 frames.
  EXPECT_EQ(awake, 0);
}

TEST_F(GroundVehicle, ARestingVehicleFallsWhenItsGroundIsTakenAway) {
  // A block 1 m high centred at 0.5, so its top is at height 1 and the tank drops half a metre
  // onto it.
  const auto plinth = SpawnJson(R"({"layer": 3, "components": {"BoxCollider": {"size": [12, 1, 16]}}})", {0, 0.5f, 0});
  unit = SpawnUnit<GroundUnit>("t-72", {0, 1.5f, 0});
  ASSERT_TRUE(RunUntil([&] { return unit->gearedVehicle->IsResting(); }, 5));
  EXPECT_NEAR(unit->Position().y, 1, 0.1f);
  // A resting vehicle casts no probes, so it has to be woken by the loss of its ground. Otherwise
  // it would hang at height 1.
  DestroyImmediate(plinth);
  Run(2);
  EXPECT_LT(unit->Position().y, 0.3f);
}

TEST_F(GroundVehicle, TheLaunchersRamReachesItsAnchor) {
  unit = SpawnUnit<GroundUnit>("hemtt", {});
  const auto trailer = unit->GetComponent<TrailerHitch>()->trailerPivot;
  // Raising the cradle moves the anchor away from the ram. The rod must still reach it, and the
  // scale check shows that it does so by growing longer.
  trailer->FindDescendant("Cradle")->SetLocalRotation(Quat::Euler(-40, 0, 0));
  Step(2);
  const auto rod = trailer->FindDescendant("Rod");
  EXPECT_LT(Distance(rod->Position(), trailer->FindDescendant("RodAnchor")->Position()), 0.01f);
  EXPECT_GT(rod->LocalScale().y, 1.2f);
}

// Rounds pass through their own vehicle, and the HEMTT's gun stands lower than the load on its trailer: fired aft, it
// shot through the launcher. It holds its fire while the trailer is in the way, wherever a turn has swung it, and fires
// over it and everywhere else.
TEST_F(GroundVehicle, TheRingGunHoldsItsFireWhereTheTrailerIsInTheWay) {
  unit = SpawnUnit<GroundUnit>("hemtt", {});
  const auto gun = unit->seatSystem->GetFirstGunnerSeat()->argumentedWeaponSystem->alwaysReadyTurrets.front();
  const auto trailer = unit->GetComponent<TrailerHitch>()->trailerPivot;
  Step();
  // Aims at a point 300 m from the gun's own pivot, in degrees relative to the truck. The
  // elevation is negated because a negative pitch looks up.
  const auto roundsAt = [&](float heading, float up) {
    const Vec3 pivot = gun->verticalRotatingObject->Position();
    gun->TurretLookAt(pivot + unit->Rotation() * Quat::Euler(-up, heading, 0).Forward() * 300, false, true);
    // With the cooldown cleared, a refusal cannot come from the round fired in the case before.
    gun->SetCooldownLeft(0);
    return gun->TryFire();
  };
  struct Case {
    float trailerSwing, heading, up;  // degrees, from the truck's nose
    bool fires;
  };
  const Case cases[] = {
      {0, 0, -5, true},   {0, 90, 0, true},   {0, 180, 0, false}, {0, 180, -6, false},
      {0, 178, 2, false}, {0, 180, 15, true}, {50, 180, 0, true}, {50, 205, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "trailer " << c.trailerSwing << ", aim " << c.heading << " " << c.up);
    trailer->SetLocalRotation(Quat::Euler(0, c.trailerSwing, 0));
    EXPECT_EQ(roundsAt(c.heading, c.up) > 0, c.fires);
  }
}

// The HEMTT's gunner held the grips where they sit with the gun level, and as it elevated they swung away from his
// hands. His arms follow the grips over the gun's whole travel and all round the ring, high angles too, where he has
// to lean in to reach them.
TEST_F(GroundVehicle, TheRingGunnersHandsStayOnTheGripsWhereverTheGunIsLaid) {
  unit = SpawnUnit<GroundUnit>("hemtt", {});
  const auto gun = unit->seatSystem->GetFirstGunnerSeat()->argumentedWeaponSystem->alwaysReadyTurrets.front();
  const SceneObject& truck = unit->Node();
  ASSERT_EQ(truck.GetComponentsInChildren<ArmsOnGrips>().size(), 1) << "on the figure alone, not on his seat";
  Step();
  for (const float heading : {0, 120, -60}) {
    for (int step = 0; step <= 12; ++step) {
      // Pitch counts downwards and elevation upwards, hence the signs. With limits of, say, -60
      // and 10, the thirteen steps would run from -10 to 60 degrees of elevation.
      const float up = Lerp(-gun->maxPitch, -gun->minPitch, step / 12.0f);  // from the lowest to the highest
      const Vec3 pivot = gun->verticalRotatingObject->Position();
      gun->TurretLookAt(pivot + unit->Rotation() * Quat::Euler(-up, heading, 0).Forward() * 300, false, true);
      // The arms follow in the frame's update, so the hands are compared with the grips only after
      // a step.
      Step();
      SCOPED_TRACE(testing::Message() << "laid " << heading << " degrees round, " << up << " up");
      ASSERT_NEAR(AsinDeg(gun->Muzzle().Forward().y), up, 0.5f) << "the gun keeps to its travel";
      for (const char* side : {"L", "R"}) {
        const auto hand = truck.FindDescendant(std::string("Hand") + side);
        const auto grip = truck.FindDescendant(std::string("Grip") + side);
        ASSERT_TRUE(hand && grip);
        EXPECT_LT(Distance(hand->Position(), grip->Position()), 0.01f) << side;
      }
    }
  }
}

TEST_F(GroundVehicle, SimplePhysicsTurnsTheOtherWayInReverseAndStopsExactly) {
  const auto cart = SpawnJson(
      R"({"components": {"Rigidbody": {"useGravity": false}, "SimpleVehiclePhysics": {"vehicleType": "Tank"}}})",
      {0, 5, 0});
  const auto drive = cart->GetComponent<SimpleVehiclePhysics>();
  // Gravity is off, so the cart hangs at 5 m and only the drive moves it. Steering right in
  // reverse must bring the heading to -90, which is to the left.
  drive->throttleInput = -1;
  drive->steerInput = 1;
  Run(1);
  EXPECT_FLOAT_EQ(drive->GetCurrentSpeed(), -5);
  EXPECT_NEAR(WrapAngle(cart->Rotation().EulerAngles().y), -90, 3);
  drive->throttleInput = 0;
  Run(0.5f);
  // Compared without tolerance: the speed must end at zero and not keep shrinking toward it.
  EXPECT_EQ(drive->GetCurrentSpeed(), 0);
}

TEST_F(GroundVehicle, AUnitOnTheSimpleDriveKeepsAMovingBodyAndDrives) {
  const auto jeep = SpawnJson(R"({"extends": "units/ground/humvee/humvee",
      "components": {"GearedVehiclePhysics": null, "SimpleVehiclePhysics": {"maxSpeed": 10}}})",
                              {0, 1, 0});
  Run(1);
  EXPECT_FALSE(jeep->GetComponent<Rigidbody>()->IsKinematic());
  const Vec3 start = jeep->Position();
  jeep->GetComponent<SimpleVehiclePhysics>()->throttleInput = 1;
  Run(4);
  // At most 10 m/s for four seconds gives 40 m, so 25 leaves time to gather speed. Height is
  // ignored, because the vehicle is spawned 1 m up.
  EXPECT_GT(Distance(jeep->Position().XZ(), start.XZ()), 25);
}

TEST_F(GroundVehicle, ShowsItsExhaustFumesOnlyAboveTheLowestQuality) {
  const auto tank = SpawnJson(R"({"extends": "units/ground/m1-abrams/m1-abrams"})", {0, 1, 0});
  const auto fumes = tank->FindDescendant("Fumes");
  ASSERT_TRUE(fumes);
  // The quality level is shared by the whole process, so it is put back at the end. The checks
  // after the first change are expectations, which do not leave the test early, so the restoring
  // line is reached.
  const int level = Graphics::Quality().level;
  Graphics::Quality().level = 0;
  Step(1);
  EXPECT_FALSE(fumes->IsActiveSelf());
  Graphics::Quality().level = 2;
  Step(1);
  EXPECT_TRUE(fumes->IsActiveSelf());
  Graphics::Quality().level = level;
}

TEST(SteerLimit, NarrowsWithSpeed) {
  EXPECT_EQ(SteerLimit(30, 3, 9.81f * 1.2f, 5), 30);
  // At 5 m/s the full 30 degrees remain, and at 20 m/s backwards only 6.56 do. The negative speed
  // shows that reversing is limited as well.
  EXPECT_NEAR(SteerLimit(30, 3, 9.81f * 1.2f, -20), 6.56f, 0.01f);
}

}  // namespace
}  // namespace velkor
