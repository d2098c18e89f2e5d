/*
 * Drives the UI widgets through simulated touch, mouse, keyboard and gamepad input, then checks
 * the state they end in. Each test builds a small scene from JSON, mostly through a helper that
 * also hooks the scene's buttons, so that clicks gather in one string shared by the whole test.
 * Later checks on that string therefore cover earlier steps too: an unchanged value shows that
 * nothing in between was clicked. Input aimed at a control takes its screen position from a lookup
 * made at that moment, since scrolling moves it.
 */
#include "engine/input/action_map.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/choice.h"
#include "engine/ui/widgets/scroll_view.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/text_field.h"
#include "engine/ui/widgets/toggle.h"
#include "engine/ui/widgets/touch_controls.h"
#include "tests/engine/ui/ui_fixture.h"

namespace velkor {
namespace {

class UiWidgets : public UiTest {
 protected:
  // `children` is a list of JSON members without outer braces, because it is spliced into the
  // column's own object; the doubled braces are fmt's escapes for single ones. Buttons are hooked
  // once, after the scene is shown, so one added later would not be recorded.
  void ShowColumn(std::string_view children) {
    Show(fmt::format(R"("Column": {{"components": {{"UiRect": {{"size": [600, 900]}}, "ColumnLayout": {{}}}},
                                    "children": {{{}}}}},
                        "Scrim": {{"extends": "ui/kit/scrim", "active": false}})",
                     children));
    for (const auto& button : canvas->GetComponentsInChildren<Button>()) {
      button->Listen(button->clicked, [this, button] { clicks += button->Name(); });
    }
  }

  // Four buttons in a list 200 high do not all fit: D starts out of reach, which the scrolling and
  // gamepad tests rely on.
  static constexpr std::string_view LIST = R"("List": {
    "extends": "ui/kit/scroll-view", "components": {"UiRect": {"size": [0, 200]}},
    "nodes": {"Content": {"children": {"A": {"extends": "ui/kit/button"}, "B": {"extends": "ui/kit/button"},
                                       "C": {"extends": "ui/kit/button"}, "D": {"extends": "ui/kit/button"}}}}})";

  // Names are appended without a separator, so a second click on Go would read "GoGo".
  std::string clicks;
};

TEST_F(UiWidgets, OnlyAnUncoveredEnabledButtonIsClicked) {
  ShowColumn(R"("Go": {"extends": "ui/kit/button", "components": {"Button": {"text": "Take off"}}})");
  ClickAt(Ui::LocateControl("Take off"));
  EXPECT_EQ(clicks, "Go");
  EXPECT_THROW(Ui::LocateControl("Land"), std::runtime_error);

  // Two presses that must not click: one is released away from the button, the other is cut short
  // by the loss of focus, which must also clear the pressed state.
  Finger(0, TouchPhase::Began, CenterOf("Go"));
  Finger(0, TouchPhase::Ended, {5, 5});
  Finger(0, TouchPhase::Began, CenterOf("Go"));
  Send(FocusLostEvent{});
  EXPECT_FALSE(Find<Button>("Go")->IsPressed());

  // The group sits on the parent, so this shows that a disabled ancestor blocks the button. It is
  // enabled again so that only the scrim can explain the misses that follow.
  const auto group = Find("Column")->Node().AddComponent<CanvasGroup>();
  group->interactable = false;
  ClickAt(CenterOf("Go"));
  group->interactable = true;

  // With the scrim active, neither the pointer nor the gamepad may reach Go, and locating it
  // throws just as it does for a label that does not exist. The last check covers every attempt
  // since the first click.
  canvas->FindChild("Scrim")->SetActive(true);
  ClickAt(CenterOf("Go"));
  EXPECT_THROW(Ui::LocateControl("Go"), std::runtime_error);
  Tap(PadButton::South);
  Tap(PadButton::South);
  EXPECT_EQ(clicks, "Go");
}

TEST_F(UiWidgets, DraggingAListScrollsItInsteadOfClicking) {
  ShowColumn(LIST);
  EXPECT_THROW(Ui::LocateControl("D"), std::runtime_error);
  // Kept from before the scroll, because CenterOf("B") gives another place once the content has
  // moved. A shift of 5 between press and release still counts as a click; one of 60 is a drag.
  const Vec2 start = CenterOf("B");
  Finger(0, TouchPhase::Began, start);
  Finger(0, TouchPhase::Ended, start + Vec2{0, 5});
  EXPECT_EQ(clicks, "B");

  Finger(0, TouchPhase::Began, start);
  Finger(0, TouchPhase::Moved, start + Vec2{0, 60});
  EXPECT_NEAR(CenterOf("B").y, start.y + 60, 0.1f);
  Finger(0, TouchPhase::Ended, start + Vec2{0, 60});
  // The offset is compared only after the world has run on from the release, since the list must
  // have come to rest exactly at the end of its range.
  world.Run(2);
  EXPECT_EQ(clicks, "B");
  EXPECT_EQ(Find<ScrollView>("List")->Offset(), Find<ScrollView>("List")->Range());
  EXPECT_NO_THROW(Ui::LocateControl("D"));
}

TEST_F(UiWidgets, GamepadReachesAndWorksEveryControl) {
  ShowColumn(R"("Toggle": {"extends": "ui/kit/toggle"}, "Slider": {"extends": "ui/kit/slider"},
                "Off": {"extends": "ui/kit/button", "components": {"Button": {"interactable": false}}},
                "Dropdown": {"extends": "ui/kit/dropdown", "components": {"Dropdown": {"options": ["a", "b"]}}},)" +
             std::string(LIST));
  using enum PadButton;
  // Down and South turn the toggle on; Down and Right raise the slider one step, from 0 to 0.05.
  // The next Down passes over the disabled button to the dropdown, where South opens the options
  // and the last three presses choose "b", index 1.
  for (const PadButton button : {DpadDown, South, DpadDown, DpadRight, DpadDown, South, DpadDown, DpadDown, South}) {
    Tap(button);
  }
  EXPECT_TRUE(Find<Toggle>("Toggle")->IsOn());
  EXPECT_FLOAT_EQ(Find<Slider>("Slider")->Value(), 0.05f);
  EXPECT_EQ(Find<Dropdown>("Dropdown")->Index(), 1);

  // South opens the dropdown again and East leaves it, so the four Downs walk through A, B and C
  // to D. Reading exactly "D" also proves that the disabled button never fired, and D can be
  // located now because moving the selection scrolled it into view.
  for (const PadButton button : {South, East, DpadDown, DpadDown, DpadDown, DpadDown, South}) Tap(button);
  EXPECT_EQ(clicks, "D");
  EXPECT_NO_THROW(Ui::LocateControl("D"));
}

TEST_F(UiWidgets, TwoFingersHoldTwoControlsAndNoneSticks) {
  ShowColumn(R"("Stick": {"extends": "ui/kit/joystick"}, "Slider": {"extends": "ui/kit/slider"})");
  world.WriteContent("flight.asset.json", R"({"type": "ActionMapAsset", "actions": {
    "Steer": {"kind": "Value", "bindings": [{"path": "<Gamepad>/leftStick"}]}}})");
  // The map is loaded by name, so its content has to be written first. Giving the joystick the
  // same control path as the binding is what lets it steer this action.
  ActionMap actions("flight");
  actions.Enable();
  const auto stick = Find<Joystick>("Stick");
  stick->control = "<Gamepad>/leftStick";
  Finger(0, TouchPhase::Began, CenterOf("Stick"));
  Finger(1, TouchPhase::Began, CenterOf("Slider"));
  // A third finger lands on the stick that finger 0 already holds. Neither its press nor its
  // release may take the stick over or let it go.
  Finger(2, TouchPhase::Began, CenterOf("Stick") + Vec2{-50, 0});
  Finger(2, TouchPhase::Ended, CenterOf("Stick"));
  // Half of the travel upwards must read as 0.5 on y. The other finger goes far beyond the
  // slider's end, where the value stops at 1.
  Finger(0, TouchPhase::Moved, CenterOf("Stick") + Vec2{0, stick->Travel() / 2});
  Finger(1, TouchPhase::Moved, {1900, 0});
  EXPECT_LT(Distance(actions["Steer"].Value(), {0, 0.5f}), 0.001f);
  EXPECT_EQ(Find<Slider>("Slider")->Value(), 1);

  // Finger 0 is still down here and no release is ever sent, so hiding the stick must itself drop
  // the hold and bring the action back to zero.
  stick->Node().SetActive(false);
  world.Step();
  EXPECT_EQ(actions["Steer"].Value(), Vec2{});
  EXPECT_FALSE(stick->IsHeld());
}

TEST_F(UiWidgets, TouchPadGivesEachFramesMovementAndCountsTaps) {
  Show(R"("Pad": {"components": {"TouchPad": {}}})");
  const auto pad = Find<TouchPad>("Pad");
  Vec2 moved;
  int doubleTaps = 0;
  // Adds up the value frame by frame. A movement reported again in a later frame would push the
  // sum past the finger's real path of (100, -20).
  pad->Listen(World::On(Phase::BeforeUpdate), [&] {
    moved += pad->Value();
    doubleTaps += pad->TapCountReached();
  });
  Finger(0, TouchPhase::Began, {500, 500});
  Finger(0, TouchPhase::Moved, {600, 480});
  world.Step(3);
  Finger(0, TouchPhase::Ended, {600, 480});
  EXPECT_LT(Distance(moved, {100, -20}), 0.01f);

  // The first tap alone is no double tap, the second completes one, and the third must not count
  // as another. The drag before them must not count as a tap either.
  for (const int expected : {0, 1, 1}) {
    Finger(0, TouchPhase::Began, {500, 500});
    Finger(0, TouchPhase::Ended, {500, 500});
    EXPECT_EQ(doubleTaps, expected);
  }
}

TEST_F(UiWidgets, AWorldCanvasIsHitThroughTheCamera) {
  world.Add<Camera>({0, 0, -10});
  // At a scale of 0.01 the 400 by 88 canvas covers 4 by 0.88 world units. It stands off to the
  // side and turned, so the first click misses it and only the projected point hits.
  canvas = world.SpawnJson(R"({"scale": [0.01, 0.01, 0.01],
    "components": {"Canvas": {"mode": "World"}, "UiRect": {"size": [400, 88]}},
    "children": {"Toggle": {"extends": "ui/kit/toggle"}}})",
                           {4, 2, 0}, Quat::Euler(0, 30, 0));
  ClickAt({960, 540});
  EXPECT_FALSE(Find<Toggle>("Toggle")->IsOn());
  ClickAt(Camera::Main()->WorldToScreenPoint({4, 2, 0}).XY());
  EXPECT_TRUE(Find<Toggle>("Toggle")->IsOn());
}

TEST_F(UiWidgets, TextFieldEditsByCharacterAndCanBeCancelled) {
  ShowColumn(
      R"("Name": {"extends": "ui/kit/text-field", "components": {"TextField": {"value": "old", "maxLength": 4}}})");
  const auto field = Find<TextField>("Name");
  ClickAt(CenterOf("Name"));
  // Typing replaces "old", and the limit of 4 characters drops the "!", leaving "Ёжик". Left puts
  // the caret before "к" and Backspace removes "и". These letters take two bytes each in UTF-8, so
  // counting bytes would fail here.
  Send(TextEvent{"Ёжик!"});
  for (const Key key : {Key::LeftArrow, Key::Backspace, Key::Enter}) Tap(key);
  EXPECT_EQ(field->Value(), "Ёжк");
  EXPECT_FALSE(Input::IsTextEntry());

  ClickAt(CenterOf("Name"));
  Send(TextEvent{"x"});
  // Escape throws the typed "x" away and restores the value from before this edit.
  Tap(Key::Escape);
  EXPECT_EQ(field->Value(), "Ёжк");
}

TEST_F(UiWidgets, WhatIsTypedBeforeAPressStaysInTheFieldThatHadTheCaret) {
  ShowColumn(R"("Name": {"extends": "ui/kit/text-field"}, "Motto": {"extends": "ui/kit/text-field"})");
  ClickAt(CenterOf("Name"));
  // One slow frame holds a word and then the press on the next field.
  Input::Queue(TextEvent{"Iron Wolves"});
  Input::Queue(MouseMoveEvent{CenterOf("Motto")});
  Input::Queue(MouseButtonEvent{MouseButton::Left, true});
  // The three queued events are handled in this one step and in their order. Taking the press
  // first would put the words into Motto.
  world.Step();
  Send(MouseButtonEvent{MouseButton::Left, false});
  Send(TextEvent{"At dawn"});
  EXPECT_EQ(Find<TextField>("Name")->Value(), "Iron Wolves");
  EXPECT_EQ(Find<TextField>("Motto")->Value(), "At dawn");
}

TEST_F(UiWidgets, TabsKeepExactlyOnePageOpen) {
  ShowColumn(R"("Tabs": {"extends": "ui/kit/tabs", "components": {"ToggleGroup": {"pages": ["#Jets", "#Tanks"]}},
                         "children": {"Air": {"extends": "ui/kit/tab"}, "Ground": {"extends": "ui/kit/tab"}}},
                "Jets": {}, "Tanks": {})");
  std::vector<int> heard;
  const auto tabs = Find<ToggleGroup>("Tabs");
  tabs->Listen(tabs->changed, [&](int index) { heard.push_back(index); });
  ClickAt(CenterOf("Ground"));
  // Clicking the open tab again must neither close it nor report a change, so `heard` gets a
  // single 1.
  ClickAt(CenterOf("Ground"));
  EXPECT_FALSE(canvas->FindDescendant("Jets")->IsActive());
  EXPECT_TRUE(canvas->FindDescendant("Tanks")->IsActive());

  // Index 0 is Air, so Ground goes off, yet the listener hears nothing because notification is
  // declined.
  tabs->Select(0, Notify::No);
  EXPECT_FALSE(Find<Toggle>("Ground")->IsOn());
  EXPECT_EQ(heard, std::vector{1});
}

}  // namespace
}  // namespace velkor
