/*
 * Drives the input system with small text files and checks which actions are performed or
 * canceled, and in what order. InputPlayback turns the lines of a file into queued events, the
 * world's step hands them on, and the ActionMap raises signals that the fixture records by name.
 * Input itself is also read directly, for the pointer, touches and typed text. What is held stays
 * held from one Play to the next, so tests either build on that or queue a FocusLostEvent to let
 * go.
 */
#include "engine/input/input.h"

#include <gmock/gmock.h>

#include "engine/input/action_map.h"
#include "engine/input/input_playback.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Seat and Exit share one key, told apart by how long it is held. Look has the same motion twice,
// and the entry with the modifier takes the place of the plain one while the right button is down.
// Steer collects the kinds of composite, with and without normalizing.
constexpr std::string_view MAP = R"({"type": "ActionMapAsset", "actions": {
  "Fire": {"bindings": [{"path": "<Mouse>/leftButton"}, {"path": "<Gamepad>/rightTrigger"}]},
  "Seat": {"interaction": "Tap", "bindings": [{"path": "<Keyboard>/h"}]},
  "Exit": {"bindings": [{"path": "<Keyboard>/h", "interaction": "Hold"}]},
  "Look": {"kind": "Value", "bindings": [
    {"path": "<Mouse>/delta", "scale": [0.1, 0.1]},
    {"path": "<Mouse>/delta", "scale": [0.3, 0.3], "modifier": "<Mouse>/rightButton"}]},
  "Steer": {"kind": "Value", "bindings": [
    {"negative": "<Keyboard>/q", "positive": "<Keyboard>/e"},
    {"negative": "<Mouse>/scroll/down", "positive": "<Mouse>/scroll/up", "scale": [0.2, 1]},
    {"up": "<Keyboard>/w", "right": "<Keyboard>/d"},
    {"up": "<Keyboard>/upArrow", "left": "<Keyboard>/leftArrow", "normalize": false},
    {"path": "<Gamepad>/leftStick"},
    {"path": "<Gamepad>/dpad"}]},
  "Wheel": {"kind": "PassThrough", "bindings": [{"path": "<Mouse>/middleButton"}]}}})";

class Actions : public testing::Test {
 protected:
  Actions() {
    world.WriteContent("map.asset.json", MAP);
    map.emplace("map");
    for (const std::string name : {"Fire", "Seat", "Exit", "Look", "Steer", "Wheel"}) {
      connections.push_back((*map)[name].performed.Connect([this, name](const ActionContext& context) {
        heard.push_back(name);
        last = context;
      }));
      connections.push_back(
          (*map)[name].canceled.Connect([this, name](const ActionContext&) { heard.push_back("-" + name); }));
    }
    map->Enable();
  }

  /// Plays an input file, and returns what was performed and, with a minus, canceled.
  std::vector<std::string> Play(std::string_view file, int frames = 1) {
    // The 720 is the height of the view: files count y from the top, the game from the bottom. The
    // function finds a control by its label for click lines, and its answer is already in the
    // game's coordinates.
    InputPlayback playback(file, 720, [](std::string_view name) {
      return name == "Play now" ? Vec2{30, 40} : throw std::runtime_error("there is none");
    });
    for (int frame = 0; frame < frames; ++frame) {
      // The file's clock starts at 0 in every Play. An event is due in the first frame that
      // reaches its time, so one at 0.01 comes in the second frame.
      playback.AdvanceTo(frame / 60.0);
      world.Step();
    }
    // Takes the record and leaves it empty, including anything heard between two calls of Play.
    return std::exchange(heard, {});
  }

  TestWorld world;
  std::optional<ActionMap> map;
  std::vector<Connection> connections;
  std::vector<std::string> heard;
  ActionContext last;
};

TEST_F(Actions, SeeAPressAndReleaseWithinOneFrame) {
  // Both taps count although the button is up again when the frame ends. The pass-through action
  // performs on the press and on the release, and is not canceled.
  EXPECT_THAT(Play("0 mouse left tap\n0 mouse left tap\n0 mouse middle tap"),
              ElementsAre("Fire", "-Fire", "Fire", "-Fire", "Wheel", "Wheel"));
  EXPECT_TRUE(Input::WasPressed(MouseButton::Left) && Input::WasReleased(MouseButton::Left));
  EXPECT_FALSE(Input::IsDown(MouseButton::Left));
}

TEST_F(Actions, TellATapFromAHoldOnOneKey) {
  // A tap may last 0.2 seconds and a hold needs 0.4. The order shows when each one gave up: at
  // 0.21 both are canceled by the release, at 0.39 the tap ran out earlier by itself, and from
  // 0.41 the hold performs before the release cancels it.
  const std::pair<double, std::vector<std::string>> cases[] = {
      {0, {"-Exit", "Seat"}},     {0.2, {"-Exit", "Seat"}},           {0.21, {"-Exit", "-Seat"}},
      {0.39, {"-Seat", "-Exit"}}, {0.41, {"-Seat", "Exit", "-Exit"}}, {0.9, {"-Seat", "Exit", "-Exit"}}};
  for (const auto& [seconds, expected] : cases) {
    EXPECT_EQ(Play(fmt::format("0 key H down\n{} key H up", seconds), 60), expected) << seconds;
  }
}

TEST_F(Actions, ComposeAxesAndVectors) {
  // Opposite keys cancel out, and W with D is scaled to length 1, while the arrows keep -1 and 1
  // because they do not normalize. A stick at 0.1 lies in the dead zone, and the rest is rescaled,
  // so 0.525 reads 0.5. Bindings are not added: the pad's full press beats the weaker stick.
  const std::pair<std::string_view, Vec2> cases[] = {
      {"0 key Q down", {-1, 0}},
      {"0 key Q down\n0 key E down", {0, 0}},
      {"0 scroll -2", {-0.4f, 0}},
      {"0 key W down\n0 key D down", {0.707f, 0.707f}},
      {"0 key upArrow down\n0 key leftArrow down", {-1, 1}},
      {"0 pad leftx 0.1", {0, 0}},
      {"0 pad lefty -0.525", {0, -0.5f}},
      {"0 pad leftx 0.4\n0 pad dpaddown down", {0, -1}},
  };
  for (const auto& [file, expected] : cases) {
    // Lets go of the keys that the case before left down.
    Input::Queue(FocusLostEvent{});
    Play(file);
    EXPECT_LT(Distance((*map)["Steer"].Value(), expected), 0.001f) << file;
  }
}

TEST_F(Actions, ReportEachFramesMouseMovementOnce) {
  // The first two movements fall into one frame and are heard once, as 10 * 0.1 = 1. The third
  // comes a frame later, and the frame without any cancels.
  EXPECT_THAT(Play("0 mouse by 4 0\n0 mouse by 6 0\n0.01 mouse by 10 0", 3), ElementsAre("Look", "Look", "-Look"));
  EXPECT_FLOAT_EQ(last.value.x, 1);
  Play("0 mouse right down\n0 mouse by 0 -10");
  // With the right button down only the scale of 0.3 applies. Up is negative in the file and
  // positive in the action, so -10 gives 3.
  EXPECT_FLOAT_EQ(last.value.y, 3);
}

TEST_F(Actions, DisablingCancelsAndOnlyValuesResume) {
  Play("0 mouse left down\n0 key E down");
  map->Disable();
  EXPECT_THAT(Play(""), ElementsAre("-Fire", "-Steer"));
  map->Enable();
  // The mouse button is still down as well, but a button needs a new press, while a value is
  // picked up again from what is held.
  EXPECT_THAT(Play(""), ElementsAre("Steer"));
  EXPECT_THAT(Play("0 mouse left up\n0 mouse left down"), ElementsAre("Fire"));
}

TEST_F(Actions, AMapMayWaitForWhatIsHeldToBeReleased) {
  Play("0 key E down\n0 key W down");
  map->Disable();
  Play("");
  map->Enable(ActionMap::Held::WaitForRelease);
  // W and E are still down from before, and Steer must stay silent until both have been let go.
  EXPECT_THAT(Play("0 mouse by 4 0"), ElementsAre("Look")) << "a motion is never held";
  EXPECT_THAT(Play("0 key W up"), ElementsAre("-Look")) << "E is still held";
  EXPECT_EQ((*map)["Steer"].Value(), Vec2{});
  EXPECT_THAT(Play("0 key E up\n0.01 key E down", 2), ElementsAre("Steer"));
  EXPECT_FLOAT_EQ((*map)["Steer"].Axis(), 1);
}

TEST_F(Actions, ASubscriberMayDisableTheMap) {
  const Connection leave = (*map)["Fire"].started.Connect([this](const ActionContext&) { map->Disable(); });
  // Fire had started but not yet performed when the map went off, so it is only canceled. The E
  // that follows in the same frame is no longer heard.
  EXPECT_THAT(Play("0 mouse left down\n0 key E down"), ElementsAre("-Fire"));
}

TEST_F(Actions, NothingSticksWhenFocusOrAGamepadGoes) {
  Play("0 pad righttrigger 1\n0 pad leftx 1");
  Input::Queue(PadCountEvent{0});
  // The two may be canceled in either order.
  EXPECT_THAT(Play(""), testing::UnorderedElementsAre("-Fire", "-Steer"));
  EXPECT_FALSE(Input::HasGamepad());

  Play("0 key H down\n0 mouse left down\n0 touch 1 down 5 5");
  Input::Queue(FocusLostEvent{});
  // Neither H action had performed yet, but both had started, so both are canceled.
  EXPECT_THAT(Play(""), ElementsAre("-Exit", "-Seat", "-Fire"));
  ASSERT_EQ(Input::Touches().size(), 1u);
  // The touch stays in the list for this frame, so that its end can be seen.
  EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Canceled);
}

TEST_F(Actions, AHeldKeyOutlastsRepeatsOtherKeysAndAQuickPressAgain) {
  // None of these may let go of the arrow for good: taps and releases of other keys, some in the
  // same composite, and a release with a new press in one frame.
  const std::string_view cases[] = {
      "0 key Q tap",
      "0 key leftArrow down\n0.02 key leftArrow up",
      "0 key H tap\n0 mouse by 4 0\n0 mouse left tap",
      "0 key upArrow up\n0 key upArrow down",
      "0 key D up",
  };
  for (const std::string_view file : cases) {
    Input::Queue(FocusLostEvent{});
    Play("0 key upArrow down");
    Play(file, 3);
    for (int frame = 0; frame < 3; ++frame) {
      // The last true marks the event as a repeat, as a keyboard sends while a key is held.
      Input::Queue(KeyEvent{Key::UpArrow, true, true});
      world.Step();
      EXPECT_FALSE(Input::WasPressed(Key::UpArrow)) << file << ": a repeat is no new press";
    }
    EXPECT_TRUE(Input::IsDown(Key::UpArrow)) << file;
    EXPECT_EQ((*map)["Steer"].Value(), (Vec2{0, 1})) << file;
  }
}

TEST_F(Actions, HearOnScreenControlsButNotTyping) {
  // Pressed and released before a frame has run, and still both must be heard.
  Input::SetOnScreen("<Gamepad>/rightTrigger", 1);
  Input::SetOnScreen("<Gamepad>/rightTrigger", 0);
  EXPECT_THAT(Play(""), ElementsAre("Fire", "-Fire"));
  EXPECT_TRUE(last.onScreen);

  Input::SetTextEntry(true);
  // While text is being entered the map ignores the keys, but Input still reports the press. The
  // two spaces in the text must survive.
  EXPECT_THAT(Play("0 key E tap\n0 text Ace  one"), IsEmpty());
  EXPECT_EQ(Input::TypedText(), "Ace  one");
  EXPECT_TRUE(Input::WasPressed(Key::E));
}

TEST_F(Actions, AShortTouchBeginsInOneFrameAndEndsInTheNext) {
  // Down and up arrive together. The end is held back for a frame, so that code which looks once a
  // frame sees both phases. The y of 600 from the top becomes 720 - 600 = 120.
  Play("0 touch 3 down 200 600\n0 touch 3 up");
  for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
    ASSERT_EQ(Input::Touches().size(), 1u);
    EXPECT_EQ(Input::Touches()[0].phase, phase);
    EXPECT_EQ(Input::Touches()[0].position, (Vec2{200, 120}));
    world.Step();
  }
  EXPECT_THAT(Input::Touches(), IsEmpty());
}

TEST_F(Actions, AClickIsARealPressOnTheControl) {
  // Nothing is found for Quit, so that line is logged as an error and the playback goes on without
  // throwing.
  EXPECT_THAT(Play("0 click Play now\n0 click Quit", 3), ElementsAre("Fire", "-Fire"));
  EXPECT_EQ(Input::MousePosition(), (Vec2{30, 40}));
  EXPECT_THAT(world.TakeErrors(), ElementsAre(HasSubstr("Quit")));
}

TEST_F(Actions, AfterAClickAnAbsoluteMoveOnlyPlacesThePointer) {
  // Seven frames end at 0.1 seconds, so the last movement falls into the last frame and its delta
  // is the one read below.
  Play("0 mouse 600 300\n0.02 click Play now\n0.1 mouse 640 360", 7);
  EXPECT_EQ(Input::MousePosition(), (Vec2{640, 360}));
  EXPECT_EQ(Input::MouseDelta(), (Vec2{})) << "the view does not swing from the button";
  // Only the first absolute move after a click is free of delta; the next one counts from it, 640
  // to 650.
  Play("0 click Play now\n0.05 mouse 640 360\n0.1 mouse 650 360", 7);
  EXPECT_EQ(Input::MouseDelta(), (Vec2{10, 0}));
  // A relative move starts from the place of the click, 30 + 5.
  Play("0 click Play now\n0.1 mouse by 5 0", 7);
  EXPECT_EQ(Input::MousePosition(), (Vec2{35, 40}));
}

TEST_F(Actions, FaultyFilesAreRefusedWithThePlace) {
  for (const char* line : {"1 key", "x key W down", "1 key Banana down", "1 key W sideways", "1 mouse 5",
                           "1 mouse by 1", "1 pad leftx nan", "1 touch 0 down 5", "1 wheel 3"}) {
    // The good first line is there to show that comments are counted when a place is named.
    EXPECT_THAT([&] { Play(fmt::format("# fine\n{}", line)); },
                testing::ThrowsMessage<InputFileError>(HasSubstr("line 2")))
        << line;
  }
  world.WriteContent("bad.asset.json",
                     R"({"type": "ActionMapAsset", "actions": {"A": {"bindings": [{"path": "<Mouse>/tail"}]}}})");
  // The bad path is logged by name, and the map as a whole is refused by the exception.
  EXPECT_THROW(ActionMap("bad"), ContentError);
  EXPECT_THAT(world.TakeErrors(), ElementsAre(HasSubstr("<Mouse>/tail")));
}

// A name that the file gets wrong is refused with those that it could have written, in the case that the file uses.
TEST_F(Actions, AWrongNameIsRefusedWithTheNamesThereAre) {
  const struct {
    const char* line;
    std::vector<const char*> listed;
  } cases[] = {{"1 key Banana down", {"\"Banana\"", "leftShift", "upArrow", "f12", "backquote"}},
               {"1 pad trigger 1", {"\"trigger\"", "south", "dpadLeft", "leftX", "rightTrigger"}},
               {"1 mouse lft down", {"\"lft\"", "left", "middle"}}};
  for (const auto& [line, listed] : cases) {
    SCOPED_TRACE(line);
    // Caught by hand, so that each expected name is checked and reported separately.
    try {
      Play(line);
      ADD_FAILURE() << "accepted";
    } catch (const InputFileError& error) {
      for (const char* name : listed) EXPECT_THAT(error.what(), HasSubstr(name));
    }
  }
  Play("0 key LEFTSHIFT down\n0 pad leftTrigger 1\n0 mouse Middle tap");  // as the list writes them, in any case
  // A file that is not text at all is refused without its bytes.
  EXPECT_THAT([&] { Play("1 key \x01\xff\x1b[2J down"); },
              testing::ThrowsMessage<InputFileError>(HasSubstr(R"("\x01\xff\x1b[2J")")));
}

}  // namespace
}  // namespace velkor
