/*
 * Gives the UI tests a world with one canvas and helpers to fill, measure and work it. Show comes
 * first, since the lookups search the canvas it spawns. Input is queued and then taken in by a
 * step of the world, so a test can check the result at once.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_rect.h"
#include "tests/support/test_world.h"

namespace velkor {

/// A canvas on a 1920x1080 screen, so that a unit is a pixel, and devices to work it with.
class UiTest : public testing::Test {
 protected:
  UiTest() { Screen::SetSize(1920, 1080); }

  void Show(std::string_view children) {
    // Doubled braces are literal ones to fmt; children is the inside of a JSON object, without its
    // own braces.
    canvas = world.SpawnJson(fmt::format(R"({{"components": {{"Canvas": {{}}}}, "children": {{{}}}}})", children));
    world.Step();
  }

  template <class T = UiRect>
  Ref<T> Find(std::string_view name) {
    return canvas->FindDescendant(name)->GetComponent<T>();
  }

  Vec2 CenterOf(std::string_view name) { return Find(name)->ScreenRect().Center(); }

  void ExpectAt(std::string_view name, const Rect& expected) {
    const Rect rect = Find(name)->ScreenRect();
    EXPECT_LT(Distance(rect.Min(), expected.Min()) + Distance(rect.Size(), expected.Size()), 0.1f)
        << name << " is at " << rect.x << ", " << rect.y << ", " << rect.width << " by " << rect.height;
  }

  void Send(DeviceEvent event) {
    Input::Queue(std::move(event));
    world.Step();
  }

  void Finger(int finger, TouchPhase phase, Vec2 position) { Send(TouchEvent{finger, phase, position}); }

  void ClickAt(Vec2 position) {
    Send(MouseMoveEvent{position});
    // Press and release arrive in the same step here, while Tap gives each a step of its own.
    Input::Queue(MouseButtonEvent{MouseButton::Left, true});
    Send(MouseButtonEvent{MouseButton::Left, false});
  }

  void Tap(Key key) {
    Send(KeyEvent{key, true});
    Send(KeyEvent{key, false});
  }

  void Tap(PadButton button) {
    Send(PadButtonEvent{button, true});
    Send(PadButtonEvent{button, false});
  }

  TestWorld world;
  Ref<SceneObject> canvas;
};

}  // namespace velkor
