#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/units/parts/detatchable_part.h"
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

  void Fly(float height = 100) {
    unit = SpawnUnit<HelicopterKel>("ah-1", {0, height, 0});
    model = unit->helicopterController;
    controls = model->inputs;
    Step(2);
  }

  float Height() const { return FloatingOrigin::AbsoluteY(unit->Position().y); }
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

TEST_F(Helicopter, InAcroModeItStopsTurningAndStaysTilted) {
  Fly(300);
  model->acroMode = true;
  controls->pitchInput = 0.5f;
  Run(1);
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
  FloatingOrigin::Shift({2400, -2000, 0});
  Run(30);
  EXPECT_NEAR(Height(), 100, 3);
  EXPECT_GT(unit->Velocity().z, 30);

  model->SetAltitudeHold(false);
  unit->PlaceAt(unit->Position() + Vec3::UP * 200, unit->Rotation());
  model->SetAltitudeHold(true);
  Run(10);
  EXPECT_NEAR(Height(), 300, 5);
}

TEST_F(Helicopter, IdlesOnItsSkidsAndLiftsOff) {
  Fly(1.7f);
  Run(12);
  EXPECT_TRUE(unit->IsAlive() && model->OnSurface());
  EXPECT_NEAR(model->rotorSpeed, 0.6f, 0.01f);
  EXPECT_NEAR(model->currentLift / model->WeightLift(), 0.6f, 0.01f);
  controls->liftInput = 1;
  Run(3);
  EXPECT_GT(Height(), 10);
}

TEST_F(Helicopter, DiesOfARotorStrikeOrAHardLandingButNotOfASoftOne) {
  const struct {
    float height, bank, sinkRate;
    bool survives;
  } cases[] = {{3, 0, 5, true}, {3, 0, 20, false}, {5, 75, 1, false}};
  for (const auto [height, bank, sinkRate, survives] : cases) {
    Fly();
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
  const Vec3 place = tail->Node().LocalPosition();
  const int children = unit->Node().ChildCount();
  unit->noOnDeadEffect = true;
  unit->rigidbody->SetVelocity({0, 0, 40});
  const auto round = Add<Projectile>({0, 900, 0});
  round->damage = unit->maxHp;
  unit->ApplyProjectileHit(*round, tail->Position(), {});
  EXPECT_TRUE(!unit->IsAlive() && tail->IsDetached());
  Run(15);
  EXPECT_EQ(crashes, 1);
  EXPECT_LT(Height(), 3);
  EXPECT_LT(unit->Velocity().Length(), 0.5f);
  EXPECT_EQ(model->engineStatus, EngineStatus::OFF);

  tail->ResetForReplay();
  Step(2);
  EXPECT_EQ(tail->Node().LocalPosition(), place);
  EXPECT_EQ(unit->Node().ChildCount(), children);
  EXPECT_FALSE(tail->GetComponent<Rigidbody>());
}

TEST_F(Helicopter, HoversByItselfAndSwingsAfterThePlayersAimFromTheGunnersSeat) {
  Fly();
  unit->seatSystem->EnterFirstGunnerVehicleSeat(SeatUser::Player);
  Player::Instance->SetUnit(unit, /*deletePrevious=*/false);
  Player::Instance->SetEnabled(false);  // the test aims
  unit->seatSystem->GetPlayerSeat()->argumentedWeaponSystem->aimingAt = {1000, 0, 1000};
  Run(0.9f);
  EXPECT_FALSE(model->AutoLevelHold());
  Run(0.15f);
  EXPECT_NEAR(controls->yawInput, 0.3f, 0.01f);
  Run(6);
  EXPECT_NEAR(unit->Rotation().EulerAngles().y, 15, 3);
  controls->pitchInput = 0.1f;
  Step();
  EXPECT_FALSE(model->AutoLevelHold());
}

TEST_F(Helicopter, SplashesOnceInTheSea) {
  Spawn("maps/sea-water", {0, 90, 0});
  Fly();
  const auto splashes = [] {
    return std::ranges::count_if(Stage::Instance->Node().Children(),
                                 [](auto child) { return child->Name().starts_with("crash-splash"); });
  };
  Run(0.5f);
  EXPECT_EQ(splashes(), 0);
  for (const float height : {90.0f, 100.0f, 90.0f}) {
    unit->PlaceAt({0, height, 0}, {});
    Run(0.3f);
  }
  EXPECT_EQ(splashes(), 1);
}

}  // namespace
}  // namespace velkor
