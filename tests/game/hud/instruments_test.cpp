/*
 * Drives the flight HUD, single gauges, a tank sight and the warning messages directly in a small
 * test world and checks what they read or show. The flight tests move a plain object by hand,
 * frame by frame, so speed and load must come from its changing pose. The gauge and message tests
 * wire the parts together themselves, then set values and compare the result.
 */
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "game/hud/instruments/gauges.h"
#include "game/hud/instruments/hud_advanced_script.h"
#include "game/hud/sights/ew_messages.h"
#include "game/hud/sights/sight_reticles.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

class FlightHudTest : public testing::Test {
 protected:
  FlightHudTest() { hud->aircraft = jet; }

  /// Along its nose at 200 m/s, in frames of uneven length.
  void Fly(float seconds, float pullUpRate = 0) {
    // Four frames make 0.06 s, one of them three times as long as the others, so a reading that
    // assumed a steady frame time would jump.
    for (int frame = 0; seconds > 0; ++frame) {
      const float dt = frame % 4 == 0 ? 0.03f : 0.01f;
      // Half the turn goes before the move and half after, so the jet travels along its mean
      // direction for the frame and the path stays a smooth arc. The minus sign makes a positive
      // rate raise the nose.
      const Quat halfTurn = Quat::Euler(-pullUpRate * dt / 2, 0, 0);
      jet->SetRotation(jet->Rotation() * halfTurn);
      jet->SetPosition(jet->Position() + jet->Forward() * (200 * dt));
      jet->SetRotation(jet->Rotation() * halfTurn);
      world.GetWorld().Step(dt);
      seconds -= dt;
    }
  }

  TestWorld world;
  Ref<SceneObject> jet = SceneObject::Create("Jet");
  Ref<HudAdvancedScript> hud = SceneObject::Create("Hud")->AddComponent<HudAdvancedScript>();
};

TEST_F(FlightHudTest, LevelFlightReadsOneGOnAnyHeadingAndThroughAShiftOfTheWorld) {
  jet->SetPosition({0, 900, 0});
  jet->SetRotation(Quat::Euler(0, 250, 0));
  Fly(4);
  // The shift is a jump of over a kilometre in coordinates; taken for motion it would spoil the
  // speed and load, and taken for a climb it would change the altitude of 900.
  World::Shift({1000, -500, 300});
  Fly(0.1f);

  EXPECT_NEAR(hud->speed.value, 200, 1);
  EXPECT_NEAR(hud->altitude.value, 900, 1);
  EXPECT_NEAR(hud->gForce.value, 1, 0.05f);
  EXPECT_NEAR(Repeat(hud->heading.value, 360), 250, 1);
}

TEST_F(FlightHudTest, APullUpAddsItsLoadOnAnyHeading) {
  for (const float heading : {0, 90, 225}) {
    jet->SetRotation(Quat::Euler(0, heading, 0));
    // The jet has just been turned by hand, so the history is dropped lest that jump count as
    // load.
    hud->ResetHud();
    Fly(1);
    Fly(1.5f, /*pullUpRate=*/10);
    // After 1.5 s at 10 degrees a second the nose is 15 degrees up: gravity gives 0.97 and the
    // curved path 200 * 0.175 / 9.81 = 3.56, about 4.5 in all.
    const float expected = CosDeg(15) + 200 * 10 * DEG_TO_RAD / 9.81f;
    EXPECT_NEAR(hud->gForce.value, expected, 0.2f) << heading;
  }
}

TEST(Gauges, ADrumPushesTheNextOnOnlyInItsLastTenth) {
  TestWorld world;
  const auto ones = SceneObject::Create("Ones")->AddComponent<RollDigitIndicator>();
  const auto tens = SceneObject::Create("Tens")->AddComponent<RollDigitIndicator>();
  ones->continuousMode = ones->sendRaw = true;
  ones->nextDigit = tens;
  tens->factor = 0.1f;

  // At 38 the tens drum rests on 3; at 39.5 the ones drum is halfway from 9 to 0 and has pushed it
  // half over; at 41 it rests on 4.
  for (const auto [input, digit, push] : {std::tuple{38.0f, 3, 0.0f}, {39.5f, 3, 0.5f}, {41.0f, 4, 0.0f}}) {
    ones->SetValue(input);
    EXPECT_EQ(tens->Value(), digit) << input;
    EXPECT_NEAR(tens->rollOverFactor, push, 0.01f) << input;
  }
}

TEST(Gauges, HandsAndArrowsMoveOnlyAlongWhatTheyMeasure) {
  TestWorld world;
  const auto needle = SceneObject::Create("Needle")->AddComponent<NeedleIndicator>();
  needle->needle = SceneObject::Create("Hand");
  needle->needle->SetLocalRotation(Quat::Euler(20, 0, 0));
  needle->valueOffSet = 10;
  needle->SetValue(0.5f);
  const Vec3 angles = needle->needle->LocalRotation().EulerAngles();
  EXPECT_NEAR(angles.x, 20, 0.01f) << "the hand keeps its tilt";
  EXPECT_NEAR(angles.z, 55, 0.01f) << "10 of offset and half of the 90 to the right";

  const auto arrow = SceneObject::Create("Arrow")->AddComponent<ArrowIndicator>();
  arrow->arrow = SceneObject::Create("Head");
  arrow->arrow->SetLocalPosition({0, 7, 3});
  arrow->SetValue(150);
  EXPECT_EQ(arrow->arrow->LocalPosition(), Vec3(115, 7, 3));
  // With both ends equal, the share of the scale would be zero divided by zero, so the arrow must
  // stay at the 115 it had.
  arrow->minValue = arrow->maxValue = 0;
  arrow->SetValue(0);
  EXPECT_EQ(arrow->arrow->LocalPosition(), Vec3(115, 7, 3)) << "a scale of no width moves nothing";
}

TEST(TankSightReticle, TicksLieWhereTheRoundHasDropped) {
  EXPECT_NEAR(TankSightReticle::TickOffset(1000, 300, 40, 1080), 74.2f, 0.1f);
}

TEST(EwMessages, TheSameTextWaitsOutItsCooldownUnlessCleared) {
  TestWorld world;
  const auto messages = SceneObject::Create("Messages")->AddComponent<EwMessages>();
  const auto line = messages->ewMessageText = SceneObject::Create("Line")->AddComponent<Text>();

  // The second A is refused although B came between, so the cooldown belongs to each text and not
  // just to the last one shown.
  for (const char* message : {"A", "B", "A"}) messages->ShowEwMessage(message);
  EXPECT_EQ(line->GetText(), "B");

  messages->ClearEwMessage("A");
  messages->ShowEwMessage("A");
  EXPECT_EQ(line->GetText(), "A");

  // B has not been cleared, so it is the elapsed time that lets it show again.
  world.Run(EwMessages::EW_MESSAGE_COOLDOWN + 0.1f);
  messages->ShowEwMessage("B");
  EXPECT_EQ(line->GetText(), "B");
}

}  // namespace
}  // namespace velkor
