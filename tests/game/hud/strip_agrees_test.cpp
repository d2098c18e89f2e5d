/*
 * Flies a jet in a test match through a forced pull and, frame by frame, compares the text of the
 * status strip with the head-up display's own figures. Both are read after the same step, and the
 * strip's words are picked by position, so a changed order of columns breaks the test.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "engine/base/text.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/hud/instruments/hud_advanced_script.h"
#include "game/hud/stage/unit_status_text.h"
#include "game/units/air/aircraft_kel.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

float Figure(std::string_view text) { return std::stof(std::string(Trim(text))); }

// The status strip and the head-up display show a pilot one value of each figure in every frame, in a hard pull too.
TEST(FlightStrip, ReadsAsTheHeadUpDisplayDoes) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Air2AirBattle, .vehicle = "f-16"});
  game.Run(2);
  const auto jet = TestGame::PlayerUnit().As<AircraftKel>();
  ASSERT_TRUE(jet);
  int compared = 0;
  float mostG = 0;
  for (int frame = 0; frame < 90; ++frame) {
    // Set anew before each step, so that neither the stick nor the physics can let the pull fade.
    jet->rigidbody->SetAngularVelocity(jet->Right() * -0.25f);  // a pull, whatever the stick
    game.Step();
    const auto hud = HudAdvancedScript::ShownFor(jet->Node());
    if (!hud) continue;
    const auto lines = Split(UnitStatusText::Instance->dataText->GetText(), '\n');
    ASSERT_GE(lines.size(), 2u);
    ASSERT_THAT(std::string(lines[0]), testing::HasSubstr("AOA"));
    std::vector<std::string> figures;
    std::istringstream words{std::string(lines[1])};
    for (std::string word; words >> word;) figures.push_back(word);
    ASSERT_GE(figures.size(), 6u) << lines[1];
    const float aoa = Figure(figures[3].substr(0, figures[3].find("°"))), vs = Figure(figures[4]),
                g = Figure(figures[5]);
    SCOPED_TRACE(std::string(lines[1]));
    // A gap of 0.51 covers rounding to a whole number, 0.051 rounding to one decimal.
    EXPECT_NEAR(Figure(figures[1]), hud->Shown().speed, 0.51f);
    EXPECT_NEAR(g, Figure(hud->gForce.text->GetText()), 0.051f);
    EXPECT_NEAR(aoa, Figure(hud->alpha.text->GetText()), 0.51f);
    EXPECT_NEAR(vs, hud->Shown().verticalSpeed, 0.051f);
    mostG = Max(mostG, g);
    ++compared;
  }
  // Frames without a display are skipped above, so this keeps the test from passing with next to
  // nothing compared.
  EXPECT_GT(compared, 60) << "the display was up";
  EXPECT_GT(mostG, 2) << "and the pull was hard";
}

}  // namespace
}  // namespace velkor
