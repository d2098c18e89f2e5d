/*
 * Checks where the HUD's parts stand on the screen and which of them show, by running matches, or
 * a bare stage in one test, and reading rectangles, canvas orders and texts. The tests set up
 * their state first, then step the game or flush the layout, and only then measure.
 * AtEachScreenAndSize repeats a check in fresh touch matches over three screen widths and two
 * interface sizes, and TextArea narrows a text's box to its words. Screen y runs up, so a
 * rectangle's y is its lower edge and Max().y its upper one.
 */
#include <gmock/gmock.h>

#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/core/settings/game_settings.h"
#include "game/hud/camera/spectator/spectator_switch.h"
#include "game/hud/instruments/gauges.h"
#include "game/hud/stage/pause_ui.h"
#include "game/hud/stage/status_blocks.h"
#include "game/hud/stage/unit_status_text.h"
#include "game/hud/touch/toggle_or_hold_button.h"
#include "game/hud/touch/touch_layout.h"
#include "tests/game/support/test_game.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

// Takes the order from the canvas the object sits under. The result is dereferenced unchecked, so
// the object must have a Canvas among its parents.
int OrderOf(const SceneObject& object) { return object.GetComponentInParent<Canvas>()->order; }

TEST(PauseScreen, CoversTheMissionsOwnTextsAsTheSpectatorDoes) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Classic_Air2Ground, .vehicle = "a-10"});
  game.Run(2);
  const auto missionHud = SceneObject::Find("MissionHUD");
  ASSERT_TRUE(missionHud) << "the mission counts its targets on the screen";
  ASSERT_TRUE(std::ranges::any_of(missionHud->GetComponentsInChildren<Text>(),
                                  [](const Ref<Text>& text) { return text->GetText().starts_with("Targets: "); }));

  PauseUI::PauseGame();
  game.Step(1);
  const auto pause = FindComponent<PauseUI>();
  ASSERT_TRUE(pause);
  // Strictly greater: an equal order would leave it open which of the two canvases covers the
  // other.
  EXPECT_GT(OrderOf(pause->Node()), OrderOf(*missionHud));
  ASSERT_TRUE(SpectatorSwitch::Instance);
  EXPECT_GT(OrderOf(SpectatorSwitch::Instance->Node()), OrderOf(*missionHud));
}

// The warning switches govern an aircraft's receiver, dispensers and voice: on foot or in a tank they mean nothing.
TEST(PauseScreen, OffersOnlyTheWarningsThatTheSeatHas) {
  struct Case {
    GamePlayMode mode;
    const char* vehicle;
    bool warned;
  };
  for (const auto [mode, vehicle, warned] :
       {Case{GamePlayMode::Classic_Air2Ground, "a-10", true}, Case{GamePlayMode::DroneDefense, "", false},
        Case{GamePlayMode::TankBattle, "t-72", false}}) {
    // A new game for each case, so that neither the pause nor the vehicle of one case carries over
    // to the next.
    TestGame game;
    game.StartMatch({.mode = mode, .vehicle = vehicle});
    game.Run(1);
    PauseUI::PauseGame();
    game.Step(1);
    const auto pause = FindComponent<PauseUI>();
    ASSERT_TRUE(pause) << vehicle;
    // The group has to be found even where it is hidden, since two of the three cases expect it to
    // be inactive.
    const auto warnings = pause->Node().FindDescendant("Warnings");
    ASSERT_TRUE(warnings) << vehicle;
    EXPECT_EQ(warnings->IsActive(), warned) << vehicle;
    // IsActiveSelf reads a switch's own flag, so a hidden group is not enough: in the tank each of
    // the four must be switched off itself.
    for (const auto name : {"LockTone", "MissileTone", "Voice", "AutoDecoys"})
      EXPECT_EQ(warnings->FindDescendant(name)->IsActiveSelf(), warned) << vehicle << " " << name;
  }
}

// The touch controls keep to the lowest 504 units and the outer 704 at either side.
TEST(FlightPanel, KeepsItsFiguresOutOfTheTouchControlsCorners) {
  TestWorld world;
  const auto stage = world.Spawn("hud/stage/stage");
  // All three panels are shown at once, so one pass over a screen size measures them all.
  for (const auto panel : {"Jet", "Helicopter", "Drone"}) stage->FindDescendant(panel)->SetActive(true);
  for (const auto [width, height] : {std::pair{1920, 1440}, {1920, 1080}, {2400, 1080}}) {
    Screen::SetSize(width, height);  // a pixel to a unit
    world.Step(2);
    for (const auto panel : {"JetCockpit", "HelicopterCockpit", "DroneOnBoard"}) {
      // Inactive texts are measured too, as they could appear later in the flight and must not
      // land in a corner then.
      for (const auto text : stage->FindDescendant(panel)->GetComponentsInChildren<Text>(Search::IncludeInactive)) {
        const Rect area = UiRect::Of(text->Node()).ScreenRect();
        // A text fails only if it is both low and far out. At 1920 wide the right corner starts at
        // 1920 - 704 = 1216: a text from x 720 to 1200 passes at any height, one reaching 1230
        // passes only from y 504 up.
        const bool inCorner = area.y < 504 && (area.x < 704 || area.Max().x > static_cast<float>(width) - 704);
        EXPECT_FALSE(inCorner) << panel << "/" << text->Name() << " at " << width << "x" << height;
      }
    }
  }
}

// The altitude box holds the rolling drums in place of a figure, so the height is read once, in one place.
TEST(FlightPanel, AHelicoptersAltitudeIsReadOnTheDrumsInItsBox) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Classic_Air2Ground, .vehicle = "ah-64"});
  game.Run(1.5f);
  Layout::Flush();
  std::vector<Ref<Text>> boxes;
  for (const auto text : FindComponents<Text>()) {
    if (text->Name() == "Altitude") boxes.push_back(text);
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->GetText(), "") << "the drums show the height";
  const Rect box = UiRect::Of(boxes[0]->Node()).ScreenRect();
  const auto turning = FindComponents<RollDigitIndicator>();
  ASSERT_FALSE(turning.empty());
  // The drums are taken as siblings in child order, which has to run from the thousands to the
  // ones: the last child is used as the ones below, and the digits are compared from the left.
  const auto drums = turning.front()->Node().Parent()->Children();
  ASSERT_EQ(drums.size(), 4u) << "the ones, tens, hundreds and thousands";
  for (const auto& drum : drums) {
    const Rect face = UiRect::Of(*drum).ScreenRect();
    // Sideways a drum must lie wholly within the box, while up and down it is enough that the two
    // overlap.
    EXPECT_GE(face.x, box.x) << drum->Name();
    EXPECT_LE(face.Max().x, box.Max().x) << drum->Name();
    EXPECT_TRUE(face.Overlaps(box)) << drum->Name();
  }

  // At a steady height each drum rests on a whole digit, the same digit showing the same face.
  const auto ones = drums.back()->GetComponent<RollDigitIndicator>();
  ASSERT_TRUE(ones) << "the metres are a drum that turns";
  std::vector<float> faces;
  for (const float metres : {120.0f, 4037.0f}) {
    // Only the ones drum is given the height, and all four are read straight after with no game
    // step between, so this call has to turn the other three as well.
    ones->SetValue(metres);
    faces.clear();
    for (const auto& drum : drums) {
      // The texture offset counts in tenths, one per digit: 0.3 gives 3 and passes, while 0.35
      // gives 3.5, a drum halfway between two digits.
      const float face = drum->GetComponent<UiImage>()->uv.y * 10;
      EXPECT_NEAR(face, std::round(face), 0.01f) << metres << " m: " << drum->Name() << " stands between two digits";
      faces.push_back(std::round(face));
    }
    const std::string digits = metres < 1000 ? "0120" : "4037";
    for (std::size_t i = 0; i < digits.size(); ++i) {
      for (std::size_t j = 0; j < digits.size(); ++j) {
        // Compares the drums with one another, so the test needn't know which face carries which
        // digit. For 0120 the first and last drums must match and the middle two differ from them
        // and from each other; for 4037 all four must differ.
        EXPECT_EQ(digits[i] == digits[j], faces[i] == faces[j]) << metres << " m: drums " << i << " and " << j;
      }
    }
  }
}

/// A match by touch, at each shape of screen and at the default and the largest interface size.
template <class Check>
void AtEachScreenAndSize(const std::string& vehicle, Check check) {
  for (const auto [width, height] : {std::pair{1440, 1080}, {1920, 1080}, {2400, 1080}}) {
    for (const bool largest : {false, true}) {
      SCOPED_TRACE(testing::Message() << vehicle << " " << width << "x" << height << (largest ? " at 1.2" : ""));
      TestGame game;
      // Touch, screen size and interface size are set before the match starts, so the HUD comes up
      // under them.
      Device::SetTouch(true);
      Screen::SetSize(width, height);  // a pixel to a unit
      GameSettings::Instance().optionUIScale.Set(largest ? 1.2f : GameSettings::DefaultUIScale());
      game.StartMatch({.mode = GamePlayMode::Classic_Air2Ground, .vehicle = vehicle});
      game.Run(1.5f);
      Layout::Flush();
      // A failed ASSERT inside the check returns from the check alone, so the remaining screens
      // and sizes still run.
      check();
    }
  }
}

// The part of a text's box that its words fill, in screen pixels. A box 300 wide locally and 360
// on the screen gives 1.2 pixels to a unit, so words 200 wide take 240; centred on x 500 they
// start at 380. The box must already be laid out, as a local width of zero would spoil the
// division.
Rect TextArea(Text& text) {
  UiRect& rect = UiRect::Of(text.Node());
  const float pixels = rect.ScreenRect().width / rect.LocalRect().width;
  const Rect area = rect.ScreenRect();
  // Words wider than their box count only up to its width.
  const float width = Min(area.width, text.PreferredWidth() * pixels);
  const float left =
      text.style.align == Align::Left || text.style.align == Align::TopLeft ? area.x : area.Center().x - width / 2;
  return {left, area.y, width, area.height};
}

// The jet has the widest figures, the helicopter all three guidance keys. Each group keeps its distance.
TEST(StatusStrip, KeepsFiguresTargetAndLampApartOnEveryScreen) {
  for (const auto vehicle : {"f-16", "ah-64"})
    AtEachScreenAndSize(vehicle, [vehicle] {
      const UnitStatusText& strip = *UnitStatusText::Instance;
      if (vehicle == std::string_view("ah-64")) ASSERT_TRUE(strip.laserButton->Node().IsActive());
      strip.missileLockIndicator->SetActive(true);
      strip.lockedTargetText->SetText("ZSU-23-4 Shilka\n12.5km");  // the longest name of the roster
      std::string widest;
      AppendAircraftBlock(widest, {.throttle = 1,
                                   .throttleDelta = 1,
                                   .speed = 688,
                                   .altitude = 12888,
                                   .aoa = -28.8f,
                                   .verticalSpeed = -288.8f,
                                   .g = -8.8f});
      // The text is put in by hand and followed by a flush alone: running the game would let the
      // strip write its own figures over it.
      strip.dataText->SetText(widest);
      Layout::Flush();
      const Rect figures = TextArea(*strip.dataText);
      const Rect name = TextArea(*strip.lockedTargetText);
      const Rect lamp = UiRect::Of(*strip.missileLockIndicator->FindDescendant("Face")).ScreenRect();
      constexpr float GAP = 16;  // two steps of the spacing grid, in units of a 1080-high screen
      // The gap turns negative when the two overlap, so this catches that as well. Figures ending
      // at 600 need a name starting at 616 or later.
      EXPECT_GE(name.x - figures.Max().x, GAP);
      EXPECT_GE(lamp.x - name.Max().x, GAP);
    });
}

// The mission's goal and status lines hang from the top, the heading tape from the middle: on a wide screen the two
// close in, and the words must not run into the tape.
TEST(MissionLines, StayAboveTheHeadingTapeOnEveryScreen) {
  AtEachScreenAndSize("f-16", [] {
    std::vector<Rect> tape;
    for (const auto name : {"HeadingTape", "Heading"}) {
      for (const auto text : FindComponents<UiRect>()) {
        // Skips the tapes of hidden panels, which would otherwise break the count of two below.
        if (text->Name() == name && text->Node().IsActive()) tape.push_back(text->ScreenRect());
      }
    }
    ASSERT_EQ(tape.size(), 2u) << "the jet's tape and its figure";
    int lines = 0;
    for (const auto text : SceneObject::Find("MissionHUD")->GetComponentsInChildren<Text>()) {
      // An empty line has no words to run into the tape.
      if (text->GetText().empty()) continue;
      const Rect words = TextArea(*text);
      for (const Rect& part : tape) EXPECT_GT(words.y, part.Max().y) << text->GetText();  // y runs up
      ++lines;
    }
    // Without the count, the loop above would pass even if no line was shown.
    EXPECT_EQ(lines, 2) << "the targets left and the goal";
  });
}

TEST(TouchControls, StayClearOfTheFlightHudsSpeedAndAltitude) {
  AtEachScreenAndSize("ah-64", [] {
    std::vector<Rect> figures;
    for (const auto text : FindComponents<Text>()) {
      // The whole boxes are compared, not their words: the helicopter's Altitude text is empty
      // because drums stand in its place, so TextArea would miss it.
      if (text->Name() == "Speed" || text->Name() == "Altitude")
        figures.push_back(UiRect::Of(text->Node()).ScreenRect());
    }
    ASSERT_EQ(figures.size(), 2u) << "the helicopter's speed and altitude boxes";
    int buttons = 0;
    for (const auto button : FindComponents<CommandButton>()) {
      const Rect face = UiRect::Of(button->Node()).ScreenRect();
      for (const Rect& figure : figures) EXPECT_FALSE(face.Overlaps(figure)) << button->Name();
      ++buttons;
    }
    // Makes sure the touch controls are really up, since with no buttons the loop would check
    // nothing.
    EXPECT_GT(buttons, 10);
  });
}

}  // namespace
}  // namespace velkor
