/*
 * Checks the flight data recorder and the aircraft debug window, first through their static
 * calculations and then in a loaded scene. The calculations cover turn rates, the flight path and
 * the reading of typed numbers. In the scene, the logger records while the world runs and writes
 * its table when stopped, and the window must leave the aircraft's values exactly as they were.
 */
#include <gmock/gmock.h>

#include "engine/base/files.h"
#include "engine/base/text.h"
#include "engine/scene/scene.h"
#include "game/devtools/probes/aircraft_debug_gui.h"
#include "game/devtools/probes/flight_data_logger.h"
#include "game/units/air/aircraft.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using Logger = FlightDataLogger;
using Window = AircraftDebugGUI;

// Angles wrap at 360: from 359 to 1 is a turn of +2 degrees, which over 0.02 s gives 100 degrees a
// second.
TEST(FlightLogRates, YawAndRollGoTheShortWayRoundAndPitchFollowsTheNoseAboutTheWing) {
  EXPECT_FLOAT_EQ(Logger::AngleRate(359, 1, 0.02f), 100);
  EXPECT_FLOAT_EQ(Logger::AngleRate(1, 359, 0.02f), -100);
  EXPECT_FLOAT_EQ(Logger::AngleRate(10, 190, 1), 180);  // exactly half a turn counts forward
  EXPECT_FLOAT_EQ(Logger::AngleRate(0, 1, 0), 10000);   // never divided by less than 0.0001 s

  const Vec3 right = Vec3::RIGHT;
  // A negative rotation about x raises the nose, so a climbing nose has a negative pitch rate: -2
  // / 0.02 = -100.
  const Vec3 noseUp = Quat::Euler(-2, 0, 0) * Vec3::FORWARD;
  EXPECT_NEAR(Logger::PitchRate(Vec3::FORWARD, noseUp, right, 0.02f), -100, 0.01f);
  const Vec3 yawed = Quat::Euler(0, 30, 0) * Vec3::FORWARD;  // no pitch about the wing
  EXPECT_NEAR(Logger::PitchRate(Vec3::FORWARD, yawed, right, 0.02f), 0, 0.01f);
  EXPECT_EQ(Logger::PitchRate({}, noseUp, right, 0.02f), 0);  // no earlier sample
}

TEST(FlightLogPath, BelowHalfAMetreASecondThePathIsTheNose) {
  const Vec3 nose = Quat::Euler(-10, 0, 0) * Vec3::FORWARD;
  // This speed is about 0.45 m/s. Its direction points steeply down, which would give a large
  // meaningless angle for an aircraft that is almost at rest.
  const auto [slow, slowAngle] = Logger::FlightPath({0, -0.4f, 0.2f}, nose);
  EXPECT_EQ(slow, nose);
  EXPECT_EQ(slowAngle, 0);
  const auto [path, angle] = Logger::FlightPath({0, 0, 100}, nose);
  EXPECT_EQ(path, Vec3::FORWARD);
  // The aircraft moves level with its nose 10 degrees up, and the angle is the difference between
  // the two.
  EXPECT_NEAR(angle, 10, 1e-3f);
}

// The whole text must be a number, with spaces around it allowed; otherwise the current value is
// kept. The floor applies to what was typed, so "-40" becomes 0 and "0" becomes 0.0001 where that
// is the lowest value.
TEST(DebugWindowField, TakesANumberRaisedToItsFloorAndIgnoresAnythingElse) {
  struct Case {
    const char* text;
    float value, lowest, expected;
  };
  for (const Case& c : {Case{"250.5", 300, 0, 250.5f}, Case{" 12 ", 300, 0, 12}, Case{"abc", 300, 0, 300},
                        Case{"", 300, 0, 300}, Case{"1.2.3", 300, 0, 300}, Case{"-40", 300, 0, 0},
                        Case{"0", 0.05f, 0.0001f, 0.0001f}, Case{"0.0001", 0.05f, 0.0001f, 0.0001f}}) {
    EXPECT_EQ(Window::FloatField(c.text, c.value, c.lowest), c.expected) << '"' << c.text << '"';
  }
  EXPECT_EQ(Window::FieldText(0.012f), "0.0120");
}

// Loads the scene and steps it once, so its objects have started before a test reads them.
class FlightLogScene : public testing::Test {
 protected:
  void SetUp() override {
    Scenes::Load("scenes/dev/flight-log");
    world.Step();
    logger = FindComponent<Logger>();
    aircraft = FindComponent<Aircraft>();
  }

  TestWorld world;
  Ref<Logger> logger;
  Ref<Aircraft> aircraft;
};

TEST_F(FlightLogScene, ShowingTheDebugWindowLeavesTheFlightModelAsItIs) {
  ASSERT_TRUE(aircraft);
  ASSERT_TRUE(FindComponent<Window>());
  // Values that four decimals cannot hold.
  aircraft->maxSpeed = 380.123456f;
  // Shown with four decimals this is 16.0000, so writing the displayed text back without an edit
  // would change the value. That is why the checks below compare exactly.
  aircraft->maxAOA = 16.000049f;
  aircraft->minDrag = 0.01234567f;
  aircraft->dragFactorAOA = 0.98765432f;
  world.Run(1);
  EXPECT_EQ(aircraft->maxSpeed, 380.123456f);
  EXPECT_EQ(aircraft->maxAOA, 16.000049f);
  EXPECT_EQ(aircraft->minDrag, 0.01234567f);
  EXPECT_EQ(aircraft->dragFactorAOA, 0.98765432f);
}

TEST_F(FlightLogScene, StoppingWritesTheHeaderAndARowForEachPhysicsStep) {
  ASSERT_TRUE(logger);
  ASSERT_TRUE(logger->recording);  // it starts by itself
  logger->StopRecording();         // before any step
  // Stopping with nothing recorded still leaves a file, holding just the header. Its 125
  // characters include the line feed.
  EXPECT_EQ(Files::Read(logger->outPath), std::string(Logger::HEADER));
  EXPECT_EQ(Logger::HEADER.size(), 125);
  EXPECT_TRUE(world.Logged(fmt::format("[FlightDataLogger] STOP. Saved 125 chars to {}", logger->outPath.string())));
  // The file lies exactly one folder below the data folder.
  EXPECT_EQ(logger->outPath.parent_path().parent_path(), Files::DataFolder());

  logger->StartRecording();
  world.Run(1);
  logger->StopRecording();
  // A missing file becomes an empty table, which then fails on the line count.
  const std::string table = Files::Read(logger->outPath).value_or("");
  const auto lines = Split(table, '\n');
  // The count includes the header and the empty piece after the last line feed, so this asks for
  // at least 48 rows.
  ASSERT_GE(lines.size(), 50);
  EXPECT_EQ(std::string(lines.front()) + '\n', Logger::HEADER);
  // Skips the header and that empty last piece; each row between them has 19 columns.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(Split(lines[i], ',').size(), 19) << lines[i];
  EXPECT_EQ(lines.back(), "");  // each row ends with a line feed
  EXPECT_FALSE(logger->recording);
}

}  // namespace
}  // namespace velkor
