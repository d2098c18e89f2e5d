/*
 * Flies jets through takeoff, turns, stalls, climbs, landings and crashes, on both the realistic
 * and the arcade flight model, and checks their moving parts, effects and on-screen controls. Most
 * tests follow one path: Launch puts a new jet in the air, the test sets throttle, stick or
 * velocity, the game runs, and the helpers read speed, bank or the angle of a part. The choice
 * between the two models goes through GameSettings, which is shared, so tests that depend on it
 * set it before they launch. The stick's y is negative to pull the nose up, and a negative Euler x
 * also means nose up. Frames run at 60 a second unless a test changes the rate.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/effects/trail_renderer.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_rect.h"
#include "game/core/match_events.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/settings/game_settings.h"
#include "game/hud/instruments/aircraft_simple_hud.h"
#include "game/input/aircraft_input.h"
#include "game/input/input_mobile_flight.h"
#include "game/progress/item.h"
#include "game/units/air/afterburner.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_config.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/airplane.h"
#include "game/units/air/ejection.h"
#include "game/units/air/jets_moving_parts.h"
#include "game/units/air/vapor.h"
#include "game/units/parts/detatchable_part.h"
#include "game/units/parts/sea_water.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/player.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

class Jet : public testing::Test {
 protected:
  Jet() { game.OpenArena(); }

  // Replaces the jet of an earlier call, so a test can launch in a loop; the old one is destroyed
  // at once, as the new one may start in the same place. The start speed has to be set before the
  // two steps, in which the jet takes it up. A speed of -1 leaves the jet its own, which is 150
  // m/s or its top speed if that is lower.
  void Launch(std::string_view id = "f-16", float height = 1500, float speed = -1, SeatUser crew = SeatUser::None) {
    if (jet) DestroyImmediate(&jet->Node());
    jet = game.SpawnUnit<AircraftKel>(id, {0, height, 0}, Team::Red, crew);
    jet->overrideStartSpeed = speed;
    game.Step(2);
  }

  /// A shell that takes all of its hit points.
  void ShootDown() const {
    // The shell stays inactive and does not fly. It only carries the damage into
    // ApplyProjectileHit, and with all of the current hit points as damage one hit is enough.
    const auto shell = InstantiateInactive(Assets::LoadTemplate("weapons/rounds/shell"))->GetComponent<Projectile>();
    shell->damage = jet->currentHp;
    jet->ApplyProjectileHit(*shell, jet->Position(), {});
  }

  float Speed() const { return jet->Velocity().Length(); }
  // The sign is turned round so that a bank into a turn of growing heading is positive. Wrapping
  // keeps the result continuous through level flight: a roll of 350 degrees reads as a bank of 10,
  // not -350.
  float Bank() const { return -WrapAngle(jet->Rotation().EulerAngles().z); }
  Ref<SceneObject> Part(std::string_view name) const { return jet->Node().FindDescendant(name); }
  // Angles are wrapped to a signed range, so that a surface 20 degrees the other way reads as -20
  // and not 340. The tests compare against limits on both sides of zero.
  Vec3 Deflection(std::string_view name) const {
    const Vec3 angles = Part(name)->LocalRotation().EulerAngles();
    return {WrapAngle(angles.x), WrapAngle(angles.y), WrapAngle(angles.z)};
  }

  /// One frame of a pilot who holds a bank and a rate of climb.
  void Fly(float bank, float climb) {
    // Stick in proportion to the error: 30 degrees of missing bank ask for full roll. For pitch, a
    // jet in level flight that should climb at 5 m/s gets (0 - 5) / 15, a third of full pull.
    // Taking off the pitch rate damps it: when the nose already rises that rate is negative, so
    // the pull eases and the jet does not swing about the wanted climb.
    jet->SetPitchRoll(
        {(bank - Bank()) / 30, (jet->Velocity().y - climb) / 15 - Dot(jet->AngularVelocity(), jet->Right())});
    game.Step();
  }

  /// Every jet that the player can own, but for the gunships.
  static std::vector<std::string> Fighters() {
    std::vector<std::string> ids;
    for (const auto item : Item::All()) {
      if (item->unitType == UnitType::Air && item->ItemId() != "ac-130") ids.emplace_back(item->ItemId());
    }
    return ids;
  }

  TestGame game;
  Ref<AircraftKel> jet;
};

TEST_F(Jet, StartsAirborneAndNearsItsTopSpeedHandsOff) {
  for (const auto& id : Fighters()) {
    SCOPED_TRACE(id);
    Launch(id);
    EXPECT_NEAR(Speed(), Min(150, jet->aircraftConfig->maxSpeed), 1.5f);
    jet->SetThrottle(1);
    game.Run(70);
    EXPECT_GT(Speed(), 0.93f * jet->aircraftConfig->maxSpeed);
    EXPECT_LT(Speed(), jet->aircraftConfig->maxSpeed);
    EXPECT_NEAR(jet->Position().y, 1500, 150);
  }
}

TEST_F(Jet, HoldsALevelTurnAtSixThousandMetres) {
  Launch("su-25", 6000, 180);
  jet->SetThrottle(1);
  for (int frame = 0; frame < 10 * 60; ++frame) {
    // The wanted bank follows the rate of climb, which holds the height under a constant full
    // pull. Sinking at 5 m/s asks for 73 degrees instead of 78, so more of the lift points up;
    // climbing asks for a steeper bank.
    jet->SetPitchRoll({(78 + jet->Velocity().y - Bank()) / 30, -1});
    game.Step();
  }
  EXPECT_NEAR(jet->Position().y, 6000, 150);
  // A level turn at 78 degrees of bank and 180 m/s goes round at about 14.7 degrees a second, some
  // 147 degrees in the ten seconds, which lies between these two limits.
  EXPECT_GT(jet->Rotation().EulerAngles().y, 100);
  EXPECT_LT(jet->Rotation().EulerAngles().y, 180);
}

// Near its ceiling the wing and the controls have next to no air left, and the engine has little more: a jet that
// outpulls its weight, pointed up on full afterburner and left there, tops out below the ceiling.
TEST_F(Jet, ClimbsNoHigherThanItsCeilingOnFullAfterburner) {
  for (const auto& id : Fighters()) {
    SCOPED_TRACE(id);
    Launch(id, 22000, 200);
    jet->PlaceAt(jet->Position(), Quat::Euler(-70, 0, 0));
    // Launch leaves the jet moving level. Without a new velocity along the nose it would meet the
    // air at 70 degrees.
    jet->rigidbody->SetVelocity(jet->Forward() * 200);
    float highest = 0;
    for (int frame = 0; frame < 300 * 60; ++frame) {
      // Full throttle alone leaves the boost at 1. It takes a throttleDelta of 1 on top of it to
      // bring the afterburner's 1.25, as the table in ThrottleStopsWorkTheAfterburnerAndTheBrake
      // shows.
      jet->SetThrottle(1);
      jet->throttleDelta = 1;
      jet->SetPitchRoll({});
      game.Step();
      highest = Max(highest, jet->aircraft->GetAltitude());
    }
    EXPECT_LT(highest, jet->aircraft->maxAltitude);
  }
}

TEST_F(Jet, StallsAndRecovers) {
  Launch("f-16", 3000, 90);
  jet->SetThrottle(0);
  jet->SetPitchRoll({0, -1});
  // Both conditions must hold in the same frame: the model reports a stall, and the jet really
  // falls.
  ASSERT_TRUE(game.RunUntil([&] { return jet->aircraft->IsStall() && jet->Velocity().y < -15; }, 20));
  EXPECT_LT(jet->G(), 1);

  jet->SetThrottle(1);
  jet->SetPitchRoll({});
  // Speed comes first, with the stick free. Only above 120 m/s does Fly ask for a climb, which the
  // wing can then carry.
  ASSERT_TRUE(game.RunUntil([&] { return Speed() > 120; }, 20));
  for (int frame = 0; frame < 10 * 60; ++frame) Fly(0, 5);
  EXPECT_FALSE(jet->aircraft->IsStall());
  EXPECT_GT(jet->Velocity().y, 0);
  EXPECT_GT(jet->Position().y, 2000);
}

TEST_F(Jet, TakesOffAndLands) {
  for (const auto& id : Fighters()) {
    SCOPED_TRACE(id);
    if (jet) DestroyImmediate(&jet->Node());
    // Spawned directly and not by Launch, which would start the jet in flight.
    jet = game.SpawnUnit<AircraftKel>(id, {});
    Aircraft& model = *jet->aircraft;
    // Set 5 cm above the height at which it rests on its wheels, so that it settles onto them in
    // the three seconds that follow and does not start inside the ground.
    jet->PlaceAt({0, model.ComputeGroundHeight() + 0.05f, 0}, {});
    model.DeployGearImmediate();
    game.Run(3);
    EXPECT_LT(Speed(), 0.1f);
    // On its wheels the jet must refuse to raise the gear, so the toggle changes nothing.
    jet->ToggleLandingGear();
    EXPECT_TRUE(model.isGearDown) << "not on the ground";

    jet->SetThrottle(1);
    ASSERT_TRUE(game.RunUntil([&] { return Speed() > 60; }, 25));
    jet->SetPitchRoll({0, -0.5f});
    ASSERT_TRUE(game.RunUntil([&] { return jet->Position().y > 15; }, 20));
    EXPECT_LT(jet->Position().z, 1600);
    jet->ToggleLandingGear();
    // The flag changes as soon as the gear starts to move. The next toggle comes while it is still
    // moving and must be ignored; the five seconds of climb after that give it time to finish.
    EXPECT_FALSE(model.isGearDown);
    jet->ToggleLandingGear();
    EXPECT_FALSE(model.isGearDown) << "not while it is moving";
    for (int frame = 0; frame < 5 * 60; ++frame) Fly(0, 5);

    jet->ToggleLandingGear();
    for (int frame = 0; frame < 90 * 60 && !model.isGrounded; ++frame) {
      // Holds about 90 m/s on the approach: full throttle at 80 or less, half at 85, none from 90
      // up. Fly meanwhile keeps the wings level and the sink at 3 m/s.
      jet->SetThrottle(Clamp01((90 - Speed()) / 10));
      Fly(0, -3);
    }
    ASSERT_TRUE(model.isGrounded);
    // The stopping distance is measured from here, as the approach may end at any z.
    const float touchdown = jet->Position().z;
    jet->SetPitchRoll({});
    jet->SetThrottle(0);
    model.SetBrake(true);
    EXPECT_TRUE(game.RunUntil([&] { return Speed() < 1; }, 60));
    EXPECT_LT(jet->Position().z - touchdown, 1800);
    EXPECT_TRUE(jet->IsAlive());
  }
}

TEST_F(Jet, ArcadeSettlesOnItsThrottleAndRightsItself) {
  GameSettings::Instance().matchRealisticFlightOverride = false;
  Launch("f-16", 3000, -1, SeatUser::Player);
  ASSERT_TRUE(jet->FliesArcade() && !jet->FliesRealistic());
  // A configuration of its own gives round numbers that do not depend on the jet's data: with a
  // top speed of 300, half throttle has to settle at 150.
  const auto config = Assets::Create<AircraftConfig>();
  config->maxSpeed = 300;
  config->thrustFactor = 0.9f;
  jet->SetAircraftConfig(config);
  game.Run(15);
  EXPECT_GT(Speed(), 200);
  jet->SetThrottle(0.5f);
  game.Run(10);
  EXPECT_NEAR(Speed(), 150, 2);

  // Half a second of rudder rolls the jet into a bank. It must still hold more than 50 degrees 4.8
  // s after the rudder is let go and be level 4 s later, so it rights itself only after a delay.
  jet->SetRudder(1);
  game.Run(0.5f);
  jet->SetRudder(0);
  game.Run(4.8f);
  EXPECT_GT(Bank(), 50);
  game.Run(4);
  EXPECT_NEAR(Bank(), 0, 3);
}

// Held back, the stick climbs the arcade jet only so far as its speed and its engine's spare power carry it: the climb
// is paid for in speed, and a jet grown slow drops its nose instead of hanging on its engine.
TEST_F(Jet, AnArcadeClimbIsPaidForInSpeed) {
  GameSettings::Instance().matchRealisticFlightOverride = false;
  Launch("mig-29", 500, -1, SeatUser::Player);
  ASSERT_TRUE(jet->FliesArcade());
  jet->SetThrottle(0.8f);
  game.Run(10);
  const float start = jet->Position().y, cruise = Speed();
  ASSERT_GT(cruise, 100);
  // The limit on the climb scales with the cruise speed. At 200 m/s, for example, the speed is
  // worth 200 * 200 / 19.62, about 2040 m, and the jet may climb some 2850 m.
  float highest = start, slowest = cruise;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    jet->SetPitchRoll({0, -1});
    game.Step();
    highest = Max(highest, jet->Position().y);
    slowest = Min(slowest, Speed());
  }
  // What the speed was worth in height, and some two fifths more for the engine.
  EXPECT_LT(highest - start, 1.4f * Square(cruise) / (2 * 9.81f));
  EXPECT_LT(slowest, cruise * 0.4f);
}

// The engine readout shows the throttle of the model that flies, on the arcade model as on the realistic one.
TEST_F(Jet, TheEngineReadoutFollowsTheArcadeThrottle) {
  GameSettings::Instance().matchRealisticFlightOverride = false;
  Launch("f-16", 2000, -1, SeatUser::Player);
  ASSERT_TRUE(jet->FliesArcade());
  const auto hud = SceneObject::Create("Hud")->AddComponent<AircrafSimpleHUD>();
  hud->flightScript = jet->GetComponent<FlightScript>();
  ASSERT_TRUE(hud->flightScript);
  jet->SetThrottle(0.8f);
  game.Run(5);
  // A throttle of 0.8 reads as 80 on the dial, to which the instrument adds its own offset.
  EXPECT_NEAR(hud->engine.value, 80 + hud->engine.offset, 2);
}

// A new pilot on the realistic model who holds a dive into the ground is pulled out of it, and has his jet back, level
// and at his throttle, once it is clear.
TEST_F(Jet, ARealisticDiveHeldIntoTheGroundIsPulledOutAndHandedBack) {
  GameSettings::Instance().matchRealisticFlightOverride = true;
  Launch("mig-29", 900, 220, SeatUser::Player);
  ASSERT_TRUE(jet->FliesRealistic());
  // At 35 degrees nose down and 220 m/s it sinks at about 126 m/s, so without help it would reach
  // the ground from 900 m in some seven seconds.
  jet->PlaceAt(jet->Position(), Quat::Euler(35, 0, 0));
  jet->rigidbody->SetVelocity(jet->Forward() * 220);
  jet->SetThrottle(0.7f);
  // Writes the stick in both places: as the pilot's last input and as the command to the jet. It
  // is called once and nothing in the loop clears it, so the pilot keeps pushing through the whole
  // dive.
  const auto push = [&](Vec2 stick) {
    jet->lastInputPitchRoll = stick;
    jet->SetPitchRoll(stick);
  };
  push({0, 0.3f});
  float lowest = jet->Position().y;
  bool guarded = false;
  for (int frame = 0; frame < 20 * 60 && jet->IsAlive(); ++frame) {
    game.Step();
    lowest = Min(lowest, jet->Position().y);
    // Gathered over the whole loop, since the guard may have let go again by its end.
    guarded |= jet->IsGuardingAgainstGround();
  }
  EXPECT_TRUE(guarded);
  ASSERT_TRUE(jet->IsAlive());
  EXPECT_GT(lowest, 30);

  push({});
  EXPECT_TRUE(game.RunUntil([&] { return !jet->IsGuardingAgainstGround(); }, 30));
  EXPECT_NEAR(jet->Throttle(), 0.7f, 0.01f);
  // A limit of 0.06 on the nose's y is about 3.4 degrees above or below the horizon.
  EXPECT_NEAR(jet->Forward().y, 0, 0.06f);
}

TEST_F(Jet, ThrottleStopsWorkTheAfterburnerAndTheBrake) {
  Launch("f-16", 1500, -1, SeatUser::Player);
  const auto flame = jet->GetComponent<Afterburner>()->flames.front();
  // The rows build on one another. The flame's thrust fits a rise from 0 at throttle 0.95 to 0.125
  // at full, hence 0.0625 at 0.975; pushing on past the stop gives full flame and boost. In the
  // fifth row pulling past the lower stop brakes, and the flame is still lit at no thrust; it goes
  // out only in the sixth.
  const struct {
    float throttle, delta, seconds;
    bool lit;
    float flameThrust, boost;
    bool braking;
  } steps[] = {
      {0.94f, 0, 0.1f, false, 0, 1, false}, {0.975f, 0, 0.1f, true, 0.0625f, 1, false},
      {1, 1, 0.1f, true, 1, 1.25f, false},  {1, 0, 0.1f, true, 0.125f, 1, false},
      {0, -1, 1.1f, true, 0, 1, true},      {0, 0, 0.2f, false, 0, 1, false},
  };
  for (const auto& step : steps) {
    // The pointer difference gives the row's index, which names the row in a failure message.
    SCOPED_TRACE(&step - steps);
    jet->SetThrottle(step.throttle);
    jet->throttleDelta = step.delta;
    game.Run(step.seconds);
    EXPECT_EQ(flame->Node().IsActive(), step.lit);
    EXPECT_NEAR(flame->thrust, step.flameThrust, 1e-4f);
    EXPECT_EQ(jet->aircraft->afterburnerMultiplier, step.boost);
    EXPECT_EQ(jet->aircraft->isBraking, step.braking);
    EXPECT_EQ(Deflection("AirBrakeL").x > 45, step.braking);
  }
}

TEST_F(Jet, CobraNeedsTheAirframeAndFadesInFiveSeconds) {
  // The f-16 has no cobra, so the request must be refused. The mig-29 below accepts it.
  Launch("f-16");
  jet->SetCobraMode(true);
  EXPECT_FALSE(jet->IsCobraMode());

  Launch("mig-29");
  jet->SetCobraMode(true);
  game.Step();
  EXPECT_EQ(jet->aircraft->pitchFactor, jet->aircraftConfig->cobraPitchFactor);
  jet->SetCobraMode(false);
  // The cobra fades evenly over five seconds after release: half is left at 2.5 s, and at 5.5 s
  // the pitch factor is back at exactly the configured value.
  game.Run(2.5f);
  EXPECT_NEAR(jet->CobraAmount(), 0.5f, 0.01f);
  game.Run(3);
  EXPECT_EQ(jet->aircraft->pitchFactor, jet->aircraftConfig->pitchFactor);
}

TEST_F(Jet, SurfacesFollowTheStickLiveAndPlayedBack) {
  Launch();
  jet->SetPitchRoll({1, -1});
  jet->SetRudder(1);
  // Taken from the live jet before the second pass launches another and destroys it.
  const AircraftReplayData recorded{jet->Throttle(), jet->PitchRoll(), jet->Rudder()};
  for (const bool ghost : {false, true}) {
    if (ghost) {
      Launch();
      // With the flight model off, the surfaces of the ghost can get their deflections only from
      // replayData. Both passes must meet the same four limits.
      jet->aircraft->SetEnabled(false);
      jet->isNetworkGhost = true;
      JetsMovingParts::ghostAircraft->Add(jet->Node());
      jet->replayData = recorded;
    }
    game.Run(1);
    EXPECT_GT(Deflection("ElevatorL").x, 15);
    EXPECT_GT(Deflection("AileronR").x, 15);
    EXPECT_LT(Deflection("AileronL").x, -15);
    EXPECT_LT(Deflection("Rudder").y, -15);
  }
}

// The gunship's four blades are a quarter turn apart. Turned more than an eighth of a turn between two pictures, as at
// a few frames a second they would be at any speed, they would be seen to stand still or to turn backwards.
TEST_F(Jet, PropellersAreSeenToTurnForwardAtAnyFrameRate) {
  constexpr float BLADE_GAP = 90;  ///< degrees
  for (const float framesPerSecond : {60.0f, 14.0f, 5.0f}) {
    SCOPED_TRACE(framesPerSecond);
    // Set before the launch, so the jet runs at this rate from its first frame.
    game.SetFrameRate(framesPerSecond);
    Launch("ac-130", 1500, 90);
    const auto propeller = Part("Propeller1");
    ASSERT_TRUE(propeller);
    for (int frame = 0; frame < 10; ++frame) {
      const Quat before = propeller->LocalRotation();
      game.Step();
      const Vec3 blade = propeller->LocalRotation() * Vec3::UP, was = before * Vec3::UP;
      // Adding 360 makes the angle positive before fmod, and the remainder is how far a blade has
      // moved past the nearest one behind it, as the eye sees it. A turn of -80 degrees gives 280,
      // and 10 after three whole gaps, so it is seen as 10 degrees forward.
      const float turned = std::fmod(SignedAngle(was, blade, Vec3::FORWARD) + 360, BLADE_GAP);
      EXPECT_GT(turned, 5) << "degrees ahead of where a blade was";
      EXPECT_LT(turned, BLADE_GAP / 2) << "nearer to the next blade back than to where it was";
    }
  }
}

TEST_F(Jet, VapourShowsOnlyUnderLoad) {
  Launch("f-16", 1500, 260);
  const auto trail = Part("WingtipL")->GetComponent<TrailRenderer>();
  const auto sheet = Part("Vapor");
  const auto shows = [&] { return trail->IsEnabled() || sheet->IsActive(); };
  // RunUntil is expected to time out here: in two seconds of straight flight at 260 m/s neither
  // the trail nor the sheet may show in any frame.
  EXPECT_FALSE(game.RunUntil(shows, 2));
  EXPECT_NEAR(jet->GetComponent<BlanketVapor>()->StrengthAt(9, 60), 0.01f, 1e-4f);

  jet->SetPitchRoll({0, -1});
  game.Run(2);
  EXPECT_TRUE(trail->emitting && trail->PointCount() > 5);
  EXPECT_TRUE(sheet->IsActive());

  jet->SetPitchRoll({});
  // The trail ends in two stages. First it stops emitting and stays enabled, so the points it has
  // laid can fade; only then is it switched off together with the sheet.
  EXPECT_TRUE(game.RunUntil([&] { return !trail->emitting; }, 3));
  EXPECT_TRUE(trail->IsEnabled()) << "while it fades";
  EXPECT_TRUE(game.RunUntil([&] { return !shows(); }, 3));
}

TEST_F(Jet, WingtipsTrailOnlyAboveBothTheLoadAndTheSpeed) {
  // The first two rows bracket the load limit between 3.3 and 3.7 g at a speed that is high
  // enough, the last two the speed limit between 68 and 72 m/s under a load that is high enough.
  const struct {
    float load, speed;
    bool trails;
  } cases[] = {{3.3f, 150, false}, {3.7f, 150, true}, {5, 68, false}, {5, 72, true}};
  for (const auto& [load, speed, trails] : cases) {
    SCOPED_TRACE(testing::Message() << load << " g at " << speed);
    Launch("f-16", 1500, speed);
    // The flight model, gravity and damping are all turned off, so the velocity written in the
    // loop is the only thing that moves the jet, and its load is exactly known.
    jet->aircraft->SetEnabled(false);
    jet->rigidbody->SetUseGravity(false);
    jet->rigidbody->SetLinearDamping(0);
    jet->rigidbody->SetAngularVelocity({});
    for (int frame = 0; frame < 2 * 60; ++frame) {
      // Flying a circle at constant speed gives a load of speed times turn rate, so the rate is
      // load * 9.81 / speed. For 3.7 g at 150 m/s that is 0.242 radians, or 13.9 degrees, a
      // second. Only the rate counts, not the heading at which the loop starts.
      const float heading = load * 9.81f / speed * RAD_TO_DEG * Time::Now();
      jet->rigidbody->SetVelocity(Quat::Euler(0, heading, 0).Forward() * speed);
      game.Step();
    }
    EXPECT_EQ(Part("WingtipL")->GetComponent<TrailRenderer>()->emitting, trails);
  }
}

TEST_F(Jet, ShotDownItShedsTheStruckPartEjectsAndCrashesOnce) {
  Launch("f-16", 600);
  std::string story;
  MatchEvents& events = MatchEvents::Get();
  // Each event adds a word to the story, so the one comparison at the end checks what happened, in
  // which order and how often. A second crash or another lost part would make the text longer.
  const Connection listeners[] = {
      events.partDetached.Connect([&](Component& part, Vec3) { story += part.Name() + " "; }),
      events.canopyEjected.Connect([&](SceneObject&) { story += "canopy "; }),
      events.seatEjected.Connect([&](Component&) { story += "seat "; }),
      events.unitHitGround.Connect([&](IUnit&) { story += "crash "; }),
  };
  const auto seat = Part("Seat")->GetComponent<EjectionSeat>();
  // Noted before the hit, because ejection takes the seat away from the jet. ResetForReplay must
  // bring it back to exactly this place.
  const Vec3 seatPlace = seat->Node().LocalPosition();
  const auto wing = Part("WingL")->GetComponentInChildren<Collider>();
  const auto shell = InstantiateInactive(Assets::LoadTemplate("weapons/rounds/shell"))->GetComponent<Projectile>();
  // Worked out once, from the full hit points, so the first hit leaves half of them and the second
  // takes the rest. Both strike the wing's collider, which makes the wing the part that comes off.
  shell->damage = jet->currentHp / 2;
  jet->ApplyProjectileHit(*shell, wing->Position(), wing);
  EXPECT_TRUE(jet->IsAlive());
  jet->ApplyProjectileHit(*shell, wing->Position(), wing);
  EXPECT_FALSE(jet->IsAlive());
  jet->InstantiateRandomDebrisWithSmoke();
  EXPECT_TRUE(MyPoolManager::Instance->Node().FindChild("Debris"));

  ASSERT_TRUE(game.RunUntil([&] { return seat->IsEjected(); }, 3.5f));
  game.Run(2);
  EXPECT_GT(Distance(seat->Position(), jet->Position()), 20);
  ASSERT_TRUE(game.RunUntil([&] { return jet->deadAndHitGround; }, 60));
  game.Run(20);
  EXPECT_EQ(story, "WingL canopy seat crash ");
  EXPECT_LT(Speed(), 2);
  // The pieces found above must be cleared away by the end, so wrecks do not fill the pool.
  EXPECT_FALSE(MyPoolManager::Instance->Node().FindChild("Debris"));

  seat->ResetForReplay();
  EXPECT_EQ(seat->Node().Parent(), &jet->Node());
  EXPECT_EQ(seat->Node().LocalPosition(), seatPlace);
}

// Its rate of climb alone carries a wreck some 90 m higher. A wing that still lifts would carry it as high again as
// its speed could, and glide it down from there.
TEST_F(Jet, ShotDownInAClimbItArcsOverAndFalls) {
  // At 127 m/s and 20 degrees nose up the climb is about 43 m/s, worth some 96 m, and the limit
  // leaves a margin above that. All of the speed turned into height would be over 800 m, so a wing
  // that still lifts is plainly caught.
  constexpr float HIT_HEIGHT = 250, CLIMB_LEFT = 120;  // metres
  const struct {
    std::string_view id;
    SeatUser crew;
    bool realistic;
  } cases[] = {{"f-16", SeatUser::AI, true},
               {"mig-29", SeatUser::AI, true},
               {"mig-29", SeatUser::Player, true},
               {"f-16", SeatUser::Player, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << (c.realistic ? " realistic" : " arcade"));
    // The override has to be in place before Launch; the assertion after it confirms which model
    // the jet took up.
    GameSettings::Instance().matchRealisticFlightOverride = c.realistic;
    Launch(c.id, HIT_HEIGHT, -1, c.crew);
    ASSERT_EQ(jet->FliesRealistic(), c.realistic);
    jet->PlaceAt(jet->Position(), Quat::Euler(-20, 0, 0));
    jet->rigidbody->SetVelocity(jet->Forward() * 127);
    ShootDown();

    float highest = 0;
    const bool crashed = game.RunUntil(
        [&] {
          highest = Max(highest, jet->Position().y);
          return jet->deadAndHitGround;
        },
        20);
    EXPECT_TRUE(crashed) << "still " << jet->Position().y << " m up";
    EXPECT_LT(highest, HIT_HEIGHT + CLIMB_LEFT);
  }
}

// A tumbling airframe meets the air broadside as often as nose first: it falls at some 75 m/s, and coasts up from a
// climb or down a dive only a few seconds on its own way.
TEST_F(Jet, TheAirBrakesAWreckAsATumblingAirframe) {
  constexpr float HIT_HEIGHT = 2000;  // metres
  const struct {
    std::string_view name;
    float pitch, speed;  // degrees, nose up below 0; m/s
    float mostRise;      // metres
    float fallingBy;     // seconds
  } cases[] = {{"in a steep climb", -60, 116, 320, 8},
               {"going straight up", -88, 116, 400, 9},
               {"in a fast dive", 45, 250, 0, 0}};
  GameSettings::Instance().matchRealisticFlightOverride = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Launch("f-16", HIT_HEIGHT, -1, SeatUser::AI);
    jet->PlaceAt(jet->Position(), Quat::Euler(c.pitch, 0, 0));
    jet->rigidbody->SetVelocity(jet->Forward() * c.speed);
    ShootDown();

    // Starts at the height of the hit, so a dive that gains nothing gives a rise of exactly 0,
    // which its row demands.
    float highest = HIT_HEIGHT, speedAfterASecond = 0;
    for (int frame = 1; frame <= 20 * 60; ++frame) {
      game.Step();
      highest = Max(highest, jet->Position().y);
      if (frame == 60) speedAfterASecond = Speed();
      // Frames count from 1, so the dive, with a fallingBy of 0, skips this check; it goes down
      // from the start.
      if (frame == c.fallingBy * 60) EXPECT_LT(jet->Velocity().y, 0) << "coming down after " << c.fallingBy << " s";
    }
    EXPECT_LE(highest - HIT_HEIGHT, c.mostRise);
    EXPECT_GT(speedAfterASecond, 0.6f * c.speed) << "the air slows it, but is no wall";
    // Falling at 75 m/s for 20 s takes 1500 m, so from 2000 m the wreck should still be in the air
    // and its speed is that of a free fall.
    EXPECT_FALSE(jet->deadAndHitGround);
    EXPECT_NEAR(Speed(), 75, 10) << "it falls at a tumbling airframe's speed";
  }
}

TEST_F(Jet, AnArcadeWreckNosesOverIntoItsFall) {
  const struct {
    std::string_view name;
    float pitch, speed;  // degrees, nose up below 0; m/s
  } cases[] = {{"in level flight", 0, 150}, {"in a steep climb", -60, 116}};
  GameSettings::Instance().matchRealisticFlightOverride = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Launch("f-16", 2000, -1, SeatUser::Player);
    ASSERT_FALSE(jet->FliesRealistic());
    jet->PlaceAt(jet->Position(), Quat::Euler(c.pitch, 0, 0));
    jet->rigidbody->SetVelocity(jet->Forward() * c.speed);
    ShootDown();

    // The wreck gets twelve seconds to nose over, which are not measured. In the eight after that
    // the nose may not stray 20 degrees from its path in any frame.
    game.Run(12);
    float widest = 0;  // degrees between the nose and the way that the wreck goes
    for (int frame = 0; frame < 8 * 60; ++frame) {
      game.Step();
      widest = Max(widest, Angle(jet->Forward(), jet->Velocity()));
    }
    EXPECT_LT(widest, 20);
    // A y of -0.8 puts the nose about 53 degrees below the horizon.
    EXPECT_LT(jet->Forward().y, -0.8f) << "it dives";
  }
}

TEST_F(Jet, AWrecksControlsAreSlack) {
  GameSettings::Instance().matchRealisticFlightOverride = true;
  Launch("mig-29", 1500, -1, SeatUser::Player);
  ShootDown();
  const Vec3 slack{-0.2f, 0, 0};  // the most nose-up of the wreck's own drift
  // A known value is written first. If it is still exactly the same after two seconds of held
  // keys, nothing has passed the pilot's commands on to the model.
  jet->aircraft->SetInputTorque(slack);

  // Pressed once and let go only after the loop, so both keys are held for all 120 frames.
  Input::Queue(KeyEvent{Key::DownArrow, true});
  Input::Queue(KeyEvent{Key::E, true});
  float steepest = 0;  // degrees
  for (int frame = 0; frame < 120; ++frame) {
    game.Step();
    steepest = Max(steepest, std::abs(jet->Aoa()));
  }
  EXPECT_EQ(jet->aircraft->GetInputTorque(), slack) << "the pilot's stick and pedals move nothing";
  EXPECT_LT(steepest, 10) << "so the wreck's nose stays with the air";
  Input::Queue(KeyEvent{Key::DownArrow, false});
  Input::Queue(KeyEvent{Key::E, false});
}

TEST_F(Jet, ComesDownAtTheSeaSurfaceAndItsWreckFloatsThereLevel) {
  constexpr float SEA = 300;  // metres; the arena's ground lies under the water's 100
  game.Spawn("maps/sea-water", {0, SEA, 0});
  const struct {
    std::string_view name;
    Vec3 attitude;  // degrees
    bool shotDown;
  } cases[] = {{"diving in", {45, 0, 0}, false},
               {"falling in shot down", {45, 0, 0}, true},
               {"plunging straight down", {90, 0, 0}, false},
               {"rolled over in a banked dive", {70, 30, 150}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The jet starts 100 m above the water. At 150 m/s in a 45 degree dive it sinks at 106 m/s, so
    // it gets there in about a second.
    Launch("f-16", SEA + 100);
    int crashes = 0;
    // Made anew for each row along with its counter, so a crash in one row does not count in
    // another.
    const Connection crash = MatchEvents::Get().unitHitGround.Connect([&](IUnit&) { ++crashes; });
    jet->PlaceAt(jet->Position(), Quat::Euler(c.attitude));
    jet->rigidbody->SetVelocity(jet->Forward() * 150);
    if (c.shotDown) ShootDown();

    ASSERT_TRUE(game.RunUntil([&] { return crashes > 0; }, 10));
    EXPECT_FALSE(jet->IsAlive());
    EXPECT_NEAR(jet->Position().y, SEA, 8) << "where its nose meets the water";
    game.Run(0.1f);                   // for the water to take back the plunge that carried it under
    float deepest = 0, backward = 0;  // metres; m/s along the nose, which the speed box shows
    for (int frame = 0; frame < 180; ++frame) {
      game.Step();
      deepest = Max(deepest, SEA - jet->Position().y);
      backward = Min(backward, Dot(jet->Velocity(), jet->Forward()));
    }
    EXPECT_LT(deepest, SeaWater::FLOAT_DEPTH + 0.2f) << "the water stops it at the surface";
    EXPECT_GT(backward, -0.1f) << "it is not lifted out tail first";
    game.Run(7);
    // Floating, bobbing and settling must not report another crash after the first contact.
    EXPECT_EQ(crashes, 1);
    EXPECT_NEAR(jet->Position().y, SEA - SeaWater::FLOAT_DEPTH, 0.3f);
    // Taken after the wreck has come to rest, so the ten seconds that follow measure only drift.
    const Vec3 settled = jet->Position();
    game.Run(10);
    EXPECT_LT(Distance(jet->Position(), settled), 0.1f) << "a still sea moves it nowhere";
    EXPECT_NEAR(jet->Forward().y, 0, 0.05f) << "the nose lies on the water";
    EXPECT_NEAR(jet->Rotation().Right().y, 0, 0.05f) << "and the wings";
  }
}

TEST_F(Jet, LevelHoldTakesOverASecondAfterThePilotTakesAMissile) {
  // Takes the jet's calls and notes in two flags whether it is engaged and whether the pilot
  // overrides it. It steers nothing, so the test sees only when the jet calls.
  struct Autopilot final : Component, LevelHoldPilot {
    void EngageLevelHold(float) override { engaged = true; }
    void ReleaseLevelHold() override { engaged = false; }
    void SetPlayerOverride(bool value) override { overridden = value; }
    bool IsPullingUp() const override { return false; }
    void HoldPitch(float, float) override {}
    bool engaged = false, overridden = false;
  };
  // Counts as a guided missile and names its launcher, which ties the unit the player now controls
  // to the jet he left.
  struct Missile final : IUnit {
    bool IsGuidedMissile() const override { return true; }
    Ref<IUnit> LaunchingUnit() const override { return launcher; }
    Ref<IUnit> launcher;
  };
  const auto config = R"({"components": {"Rigidbody": {}, "Aircraft": {}, "AircraftKel": {}}})";
  jet = game.SpawnJson(config, {0, 1000, 0})->GetComponent<AircraftKel>();
  const auto autopilot = jet->Node().AddComponent<Autopilot>();
  const auto missile = game.Add<Missile>();
  missile->launcher = jet;
  Player::Instance->currentUnit = missile;
  // The hold has to wait a full second after the switch: not yet at 0.95 s, but engaged by 1.1 s.
  game.Run(0.95f);
  EXPECT_FALSE(autopilot->engaged);
  game.Run(0.15f);
  EXPECT_TRUE(autopilot->engaged && !autopilot->overridden);
  // Rudder from the pilot while the hold is on must reach the autopilot as an override. Once he is
  // back in the jet, the hold is released and the same 0.5 arrives at the jet's own rudder.
  jet->lastInputRudder = 0.5f;
  game.Step(2);
  EXPECT_TRUE(autopilot->overridden);

  Player::Instance->currentUnit = jet;
  game.Step(2);
  EXPECT_FALSE(autopilot->engaged);
  EXPECT_EQ(jet->Rudder(), 0.5f);
}

TEST_F(Jet, KamikazeDroneSetsItsBombOffOnTheGround) {
  const auto drone = game.SpawnJson(R"({
    "components": {"Rigidbody": {}, "SphereCollider": {}, "AircraftKel": {"kamikazeBomb": "#Bomb"}},
    "children": {"Bomb": {"extends": "weapons/bombs/mk-82-bomb", "active": false}}
  })",
                                    {0, 5, 0});
  // Fetched while the drone is still active. The bomb must leave the drone before it goes off, as
  // the drone itself is switched off by the crash.
  const auto bomb = drone->GetComponent<AircraftKel>()->kamikazeBomb;
  ASSERT_TRUE(game.RunUntil([&] { return !drone->IsActive(); }, 3));
  EXPECT_TRUE(bomb->isExploded);
  EXPECT_FALSE(bomb->Node().IsUnder(*drone));
}

TEST(Airfield, AJetTakesOffFromTheRunwayAndLandsOnIt) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Classic_Air2Ground, .vehicle = "f-16", .choices = {.userMapName = "Bakhmut"}});
  const auto start = SceneObject::Find("RunwayStart");
  const auto jet = TestGame::PlayerUnit().As<AircraftKel>();
  ASSERT_TRUE(start && jet);
  jet->SetAirCraftControllerType(AircraftControllerType::Realistic);
  Aircraft& model = *jet->aircraft;
  // The position as seen from the runway's start: x across it, y up and z along it. The limits
  // below so hold wherever the map puts the runway.
  const auto onRunway = [&] { return start->InverseTransformPoint(jet->Position()); };
  // Places are given in runway coordinates, with y as the clearance under the wheels, since the
  // resting height is added. The velocity must be written after PlaceAt and points down the
  // runway, and the stick is centred so that no earlier command carries over.
  const auto put = [&](Vec3 place, float speed) {
    jet->PlaceAt(start->GetPose() * (place + Vec3::UP * model.ComputeGroundHeight()), start->Rotation());
    jet->rigidbody->SetVelocity(start->Forward() * speed);
    jet->SetPitchRoll({});
  };

  model.DeployGearImmediate();
  put({0, 0.1f, 0}, 0);
  jet->SetThrottle(1);
  ASSERT_TRUE(game.RunUntil([&] { return jet->Velocity().Length() > 60; }, 25));
  EXPECT_TRUE(model.isGrounded);
  jet->SetPitchRoll({0, -0.5f});
  ASSERT_TRUE(game.RunUntil([&] { return onRunway().y > 15; }, 20));
  EXPECT_LT(onRunway().z, 1000);

  // Puts the same jet on a short final approach, 10 m up and 50 m before the runway, with its gear
  // still down. At 3 m/s of sink it needs a little over three seconds and some 300 m, so it should
  // touch down about 250 m along.
  put({0, 10, -50}, 90);
  for (int frame = 0; frame < 20 * 60 && !model.isGrounded; ++frame) {
    jet->SetThrottle(Clamp01((90 - jet->Velocity().Length()) / 10));
    // The pitch law of Jet::Fly for a sink of 3 m/s, with the roll left alone. Level flight gives
    // 3 / 15, a gentle push on the stick.
    jet->SetPitchRoll({0, (jet->Velocity().y + 3) / 15 - Dot(jet->AngularVelocity(), jet->Right())});
    game.Step();
  }
  jet->SetPitchRoll({});
  jet->SetThrottle(0);
  // With the throttle at 0, holding it further down works the brakes.
  jet->throttleDelta = -1;
  EXPECT_TRUE(game.RunUntil([&] { return jet->Velocity().Length() < 1; }, 60));
  EXPECT_TRUE(jet->IsAlive());
  EXPECT_LT(onRunway().z, 2070);
  EXPECT_NEAR(onRunway().x, 0, 24);
}

TEST(FreeFlight, KeysAndOnScreenSticksCommandTheModel) {
  TestGame game;
  Scenes::Load("scenes/dev/free-flight");
  const auto input = AircraftInput::Current;
  const auto model = input->flightScript;
  // The input is off while the flags change, so that it starts up again with the touch controls
  // already chosen.
  input->SetEnabled(false);
  input->useMobile = input->forceMobile = true;
  input->SetEnabled(true);
  game.Step(3);

  // One finger, with two frames after each event so that it passes through the input to the model
  // before the check.
  const auto touch = [&](TouchPhase phase, Vec2 position) {
    Input::Queue(TouchEvent{0, phase, position});
    game.Step(2);
  };
  const auto place = [](Ref<InputMobileFlight> knob) { return UiRect::Of(knob->Node()).ScreenRect().Center(); };
  const Vec2 stick = place(input->inputsMobile[0]);
  Input::Queue(KeyEvent{Key::W, true});
  Input::Queue(KeyEvent{Key::R, true});
  touch(TouchPhase::Began, stick);
  touch(TouchPhase::Moved, stick + Vec2{300, 300});
  // A drag up and to the right gives full pitch and full roll. W is held at the same time, and
  // pitch still ends at 1. The R key adds a step of 0.25 to the throttle.
  EXPECT_EQ(model->GetInputTorque(), (Vec3{1, 0, -1}));
  EXPECT_EQ(model->GetInputForce().z, 0.25f);
  Input::Queue(KeyEvent{Key::W, false});
  touch(TouchPhase::Ended, stick + Vec2{300, 300});
  // The stick springs back once the finger lifts, and with W released too nothing is left of the
  // command.
  EXPECT_EQ(model->GetInputTorque(), Vec3{});

  const Vec2 lever = place(input->inputsMobile[1]);
  touch(TouchPhase::Began, lever);
  // The lever is dragged straight up or down to the height of the stick's centre, which stands for
  // half throttle.
  touch(TouchPhase::Moved, {lever.x, stick.y});
  touch(TouchPhase::Ended, {lever.x, stick.y});
  EXPECT_NEAR(model->GetInputForce().z, 0.5f, 0.01f) << "the lever stays, and takes over from the key's step";
}

}  // namespace
}  // namespace velkor
