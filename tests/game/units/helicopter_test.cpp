/*
 * Flies helicopters in an arena and checks their hovering, handling, landing, damage and fall into
 * the sea. Fly spawns one in the air and points the fixture at its unit, its flight model and its
 * controls. Tests then write stick, pedal and collective into the controls, let time pass and read
 * the motion back from the unit. Heights are compared through Height, which stays valid when the
 * floating origin moves.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/units/parts/detatchable_part.h"
#include "game/units/parts/sea_water.h"
#include "game/units/rotor/flight_controller.h"
#include "game/units/rotor/helicopter_kel.h"
#include "game/units/rotor/helicopter_physics.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/player.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

class Helicopter : public testing::Test, public TestGame {
 protected:
  using TestGame::Run;

  Helicopter() { OpenArena(); }

  // Replaces all three references but leaves the earlier helicopter in the arena, so a test that
  // flies several destroys the old one first. The controls are new as well, so no input carries
  // over from one flight to the next.
  void Fly(float height = 100, std::string_view type = "ah-1") {
    unit = SpawnUnit<HelicopterKel>(type, {0, height, 0});
    model = unit->helicopterController;
    controls = model->inputs;
    Step(2);
  }

  // The node's own y jumps when the origin shifts. The absolute height does not, so values from
  // before and after a shift can be compared.
  float Height() const { return FloatingOrigin::AbsoluteY(unit->Position().y); }
  // Positive with the nose down, which is also the sign of a forward stick.
  float Pitch() const { return WrapAngle(unit->Rotation().EulerAngles().x); }

  Ref<HelicopterKel> unit;
  Ref<HelicopterPhysics1> model;
  Ref<FlightController> controls;
};

TEST_F(Helicopter, HoversOnNeutralCollectiveAndLevelsItself) {
  Fly();
  Run(10);
  EXPECT_NEAR(Height(), 100, 0.1f);
  controls->pitchInput = 1;
  Run(2);
  EXPECT_NEAR(Pitch(), 37, 4);
  controls->pitchInput = 0;
  EXPECT_TRUE(RunUntil([&] { return std::abs(Pitch()) < 5; }, 2));
}

/// What the player feels of a type, flown from a hover at 300 m by one control at a time.
struct Figures {
  float climb = 0;     ///< m/s, after 10 s of full collective
  float yawRate = 0;   ///< degrees a second, on full pedal
  float topSpeed = 0;  ///< m/s, with the stick three quarters forward and the height held
  float turnRate = 0;  ///< degrees a second, from top speed with the stick full over
};

// Each type's forces grow with its mass, so that it hovers and holds its height on the same gains as the others; beyond
// that the five keep the order of the real ones.
TEST_F(Helicopter, EachTypeFliesByItsOwnFiguresInTheRealOrder) {
  std::map<std::string_view, Figures> flown;
  for (const std::string_view type : {"ah-1", "ah-64", "ka-52", "mi-28", "mi-24"}) {
    Figures& figures = flown[type];
    // Each figure starts from a new helicopter that has hovered for three seconds, so the speed
    // and tilt of one measurement cannot leak into the next.
    const auto hover = [&] {
      if (unit) DestroyImmediate(unit->Node());
      Fly(300, type);
      Run(3);
      EXPECT_NEAR(Height(), 300, 0.2f) << type;
    };
    hover();
    controls->liftInput = 1;
    Run(10);
    figures.climb = unit->Velocity().y;

    hover();
    controls->yawInput = 1;
    Run(3);
    figures.yawRate = unit->AngularVelocity().y * RAD_TO_DEG;

    hover();
    // With the height held, the speed reached is that of level flight and gains nothing from a
    // dive.
    model->SetAltitudeHold(true);
    controls->pitchInput = 0.75f;
    Run(60);
    EXPECT_NEAR(Height(), 300, 3) << type;
    figures.topSpeed = unit->Velocity().Horizontal().Length();
    controls->pitchInput = 0;
    controls->rollInput = -1;
    Run(3);
    // Three seconds let the bank build up first, and the heading is then compared over two. From
    // 350 to 30 degrees the difference of -320 wraps to 40, or 20 degrees a second. This holds as
    // long as the turn stays under 90 degrees a second.
    const float heading = unit->Rotation().EulerAngles().y;
    Run(2);
    figures.turnRate = WrapAngle(unit->Rotation().EulerAngles().y - heading) / 2;
  }

  const struct {
    // A pointer to the member lets one loop check all four figures, each against its own order
    // from lowest to highest.
    float Figures::* figure;
    std::vector<std::string_view> rising;
  } orders[] = {
      {&Figures::climb, {"ah-1", "ka-52", "mi-24", "ah-64", "mi-28"}},
      {&Figures::yawRate, {"mi-24", "mi-28", "ah-64", "ah-1", "ka-52"}},
      {&Figures::topSpeed, {"ah-1", "ah-64", "ka-52", "mi-28", "mi-24"}},
      {&Figures::turnRate, {"mi-24", "mi-28", "ah-64", "ah-1", "ka-52"}},
  };
  for (const auto& [figure, rising] : orders) {
    for (std::size_t index = 1; index < rising.size(); ++index) {
      // Neighbours must differ by more than 2 percent: after a figure of 50, the next has to
      // exceed 51. Ties and tiny leads fail.
      EXPECT_LT(flown[rising[index - 1]].*figure * 1.02f, flown[rising[index]].*figure)
          << rising[index - 1] << " against " << rising[index];
    }
  }
}

TEST_F(Helicopter, InAcroModeItStopsTurningAndStaysTilted) {
  Fly(300);
  model->acroMode = true;
  controls->pitchInput = 0.5f;
  Run(1);
  // Letting go of the stick ends the rotation but not the tilt. In the normal mode the same
  // release would bring the helicopter back to level.
  controls->pitchInput = 0;
  EXPECT_TRUE(RunUntil([&] { return unit->AngularVelocity().Length() < 0.05f; }, 2));
  Run(2);
  EXPECT_GT(Pitch(), 25);
}

TEST_F(Helicopter, HoldsItsHeightAtSpeedAndAcrossAShiftAndNeverAnOldOne) {
  Fly();
  model->SetAltitudeHold(true);
  controls->pitchInput = 0.5f;
  Run(5);
  // The shift comes while the hold is active. A hold that kept a height relative to the origin
  // would chase one 2000 m off.
  FloatingOrigin::Shift({2400, -2000, 0});
  Run(30);
  EXPECT_NEAR(Height(), 100, 3);
  EXPECT_GT(unit->Velocity().z, 30);

  model->SetAltitudeHold(false);
  // Moved from about 100 to 300 m with the hold off. Switching it on again must take the present
  // height, not fly back down to the first.
  unit->PlaceAt(unit->Position() + Vec3::UP * 200, unit->Rotation());
  model->SetAltitudeHold(true);
  Run(10);
  EXPECT_NEAR(Height(), 300, 5);
}

TEST_F(Helicopter, IdlesOnItsSkidsAndLiftsOff) {
  Fly(1.7f);
  Run(12);
  EXPECT_TRUE(unit->IsAlive() && model->OnSurface());
  // On the ground with neutral collective, the rotor idles at 0.6 and lifts 0.6 of the weight, so
  // the helicopter stays down until the collective is raised.
  EXPECT_NEAR(model->rotorSpeed, 0.6f, 0.01f);
  EXPECT_NEAR(model->currentLift / model->WeightLift(), 0.6f, 0.01f);
  controls->liftInput = 1;
  Run(3);
  EXPECT_GT(Height(), 10);
}

TEST_F(Helicopter, DiesOfARotorStrikeOrAHardLandingButNotOfASoftOne) {
  const struct {
    float height, bank, sinkRate;
    // Sinking at 5 m/s is survived and at 20 m/s it is not. In the last case the sink is only 1
    // m/s, so it is the 75 degree bank that kills.
    bool survives;
  } cases[] = {{3, 0, 5, true}, {3, 0, 20, false}, {5, 75, 1, false}};
  for (const auto [height, bank, sinkRate, survives] : cases) {
    Fly();
    // Without this the helicopter would start to level itself, and the banked case would lose some
    // of its tilt before it met the ground.
    model->acroMode = true;
    unit->PlaceAt({0, height, 0}, Quat::Euler(0, 0, bank));
    unit->rigidbody->SetVelocity({0, -sinkRate, 0});
    Run(0.6f);
    EXPECT_EQ(unit->IsAlive(), survives) << bank << " degrees, " << sinkRate << " m/s";
    DestroyImmediate(unit->Node());
  }
}

TEST_F(Helicopter, ShotDownItShedsItsTailCrashesOnceAndCanBePutTogetherAgain) {
  Fly();
  int crashes = 0;
  const Connection counting = MatchEvents::Get().unitHitGround.Connect([&](IUnit&) { ++crashes; });
  const auto tail = unit->detatchableParts.front();
  // Taken before the hit, since the tail leaves the helicopter when it dies. The reset is later
  // checked against both values.
  const Vec3 place = tail->Node().LocalPosition();
  const int children = unit->Node().ChildCount();
  unit->noOnDeadEffect = true;
  unit->rigidbody->SetVelocity({0, 0, 40});
  const auto round = Add<Projectile>({0, 900, 0});
  round->damage = unit->maxHp;
  unit->ApplyProjectileHit(*round, tail->Position(), {});
  EXPECT_TRUE(!unit->IsAlive() && tail->IsDetached());
  // Long enough to fall the 100 m and come to rest. The wreck goes on touching the ground, yet the
  // crash may be reported only once.
  Run(15);
  EXPECT_EQ(crashes, 1);
  EXPECT_LT(Height(), 3);
  EXPECT_LT(unit->Velocity().Length(), 0.5f);
  EXPECT_EQ(model->engineStatus, EngineStatus::OFF);

  tail->ResetForReplay();
  Step(2);
  EXPECT_EQ(tail->Node().LocalPosition(), place);
  EXPECT_EQ(unit->Node().ChildCount(), children);
  // The loose tail moved as a body of its own. Once back in place it must not keep that body.
  EXPECT_FALSE(tail->GetComponent<Rigidbody>());
}

TEST_F(Helicopter, AKillingRoundInTheTailRotorKnocksItLoose) {
  Fly();
  const auto rotor = unit->Node().FindDescendant("TailRotor");
  ASSERT_TRUE(rotor && rotor->GetComponent<DetatchablePart>());
  unit->noOnDeadEffect = true;
  const auto round = Add<Projectile>({0, 900, 0});
  round->damage = unit->maxHp;
  // The rotor's collider is handed over as the part that was hit. The rotor must then leave the
  // helicopter's hierarchy and get a body of its own.
  unit->ApplyProjectileHit(*round, rotor->Position(), rotor->GetComponent<Collider>());
  EXPECT_FALSE(unit->IsAlive());
  EXPECT_FALSE(rotor->IsUnder(unit->Node()));
  EXPECT_TRUE(rotor->GetComponent<Rigidbody>());
}

TEST_F(Helicopter, HoversByItselfAndSwingsAfterThePlayersAimFromTheGunnersSeat) {
  Fly();
  unit->seatSystem->EnterFirstGunnerVehicleSeat(SeatUser::Player);
  Player::Instance->SetUnit(unit, /*deletePrevious=*/false);
  Player::Instance->SetEnabled(false);  // the test aims
  // This point lies 45 degrees to the right of the nose.
  unit->seatSystem->GetPlayerSeat()->argumentedWeaponSystem->aimingAt = {1000, 0, 1000};
  // The takeover comes after about a second: nothing yet at 0.9 s, and at 1.05 s the pedals are
  // already at 0.3.
  Run(0.9f);
  EXPECT_FALSE(model->AutoLevelHold());
  Run(0.15f);
  EXPECT_NEAR(controls->yawInput, 0.3f, 0.01f);
  Run(6);
  // The nose stops at 15 and not at 45 degrees, so the last 30 are left to the gunner.
  EXPECT_NEAR(unit->Rotation().EulerAngles().y, 15, 3);
  // A slight touch of the stick is enough to end the hold by the next frame.
  controls->pitchInput = 0.1f;
  Step();
  EXPECT_FALSE(model->AutoLevelHold());
}

TEST_F(Helicopter, IsLostWhereItMeetsTheSeaAndItsWreckFloatsThere) {
  constexpr float SEA = 90;  // metres; the arena's ground lies under the water's 100
  Spawn("maps/sea-water", {0, SEA, 0});
  const struct {
    std::string_view name;
    float sinkRate;  // m/s; on land the slower would set it down unhurt
    bool shotDown;
  } cases[] = {{"settling on the water", 3, false}, {"falling in shot down", 20, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (unit) DestroyImmediate(unit->Node());
    Fly(SEA + 10);
    int crashes = 0;
    const Connection counting = MatchEvents::Get().unitHitGround.Connect([&](IUnit&) { ++crashes; });
    unit->noOnDeadEffect = true;
    unit->rigidbody->SetVelocity({0, -c.sinkRate, 0});
    if (c.shotDown) {
      const auto round = Add<Projectile>({0, 900, 0});
      round->damage = unit->maxHp;
      unit->ApplyProjectileHit(*round, unit->Position(), {});
    } else {
      // The rotor still carries it, so a slightly lowered collective keeps it sinking gently to
      // the water.
      controls->liftInput = -0.3f;
    }

    ASSERT_TRUE(RunUntil([&] { return crashes > 0; }, 10));
    EXPECT_FALSE(unit->IsAlive());
    // The loss must come at the water's surface, not on the arena's ground far below it.
    EXPECT_NEAR(Height(), SEA, 3);
    Run(10);
    EXPECT_EQ(crashes, 1);
    // Ten seconds later the wreck must lie still at its floating depth, with no second crash
    // reported.
    EXPECT_NEAR(Height(), SEA - SeaWater::FLOAT_DEPTH, 0.3f);
    EXPECT_LT(unit->Velocity().Length(), 0.5f);
  }
}

TEST_F(Helicopter, SplashesOnceInTheSea) {
  Spawn("maps/sea-water", {0, 90, 0});
  Fly();
  // Counts splash effects by name among the stage's children, where they are placed.
  const auto splashes = [] {
    return std::ranges::count_if(Stage::Instance->Node().Children(),
                                 [](auto child) { return child->Name().starts_with("crash-splash"); });
  };
  Run(0.5f);
  EXPECT_EQ(splashes(), 0);
  // Into the water, out of it and in again: the second entry must not add another splash.
  for (const float height : {90.0f, 100.0f, 90.0f}) {
    unit->PlaceAt({0, height, 0}, {});
    Run(0.3f);
  }
  EXPECT_EQ(splashes(), 1);
}

}  // namespace
}  // namespace velkor
