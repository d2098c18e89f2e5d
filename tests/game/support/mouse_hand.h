#pragma once

#include <fmt/format.h>

#include "engine/input/control.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "game/hud/camera/camera_manager.h"
#include "tests/game/support/test_game.h"

namespace velkor {

inline float Yaw(Vec3 direction) { return Atan2Deg(direction.x, direction.z); }
inline float Pitch(Vec3 direction) { return AsinDeg(direction.Normalized().y); }

/// A player's eye and hand: nothing but mouse and key events, aimed by what is seen. It writes down what it does as an
/// input file for the game, timed from when it was made, which is where the game's clock starts if that is as a match
/// begins.
class MouseHand {
 public:
  explicit MouseHand(TestGame& game) : _game(game), _start(Time::Now()) {}

  const std::string& Recorded() const { return _recorded; }

  Vec3 Sight() const { return CameraManager::Instance->mainCamera->Forward(); }
  Vec3 Eye() const { return CameraManager::Instance->mainCamera->Position(); }

  /// Degrees that a pixel turns the view by, each way.
  void Calibrate() {
    const Vec3 before = Sight();
    Move({PROBE, 0});
    _game.Step(2);
    const Vec3 across = Sight();
    Move({0, PROBE});
    _game.Step(2);
    _degreesPerPixel = {DeltaAngle(Yaw(before), Yaw(across)) / PROBE, (Pitch(Sight()) - Pitch(across)) / PROBE};
  }

  /// A share of the way there in each frame (half, unless the view lags behind the mouse), no faster than a quick
  /// wrist. The degrees still to go.
  Vec2 TurnTowards(Vec3 direction, float share = 0.5f) {
    const Vec2 error{DeltaAngle(Yaw(Sight()), Yaw(direction)), Pitch(direction) - Pitch(Sight())};
    const Vec2 pixels = Scale(error, {share / _degreesPerPixel.x, share / _degreesPerPixel.y});
    Move({Clamp(pixels.x, -MAX_PIXELS, MAX_PIXELS), Clamp(pixels.y, -MAX_PIXELS, MAX_PIXELS)});
    return error;
  }

  void Hold(bool down) {
    if (std::exchange(_held, down) == down) return;
    Input::Queue(MouseButtonEvent{MouseButton::Left, down});
    _recorded += fmt::format("{:.4f} mouse left {}\n", TakenAt(), down ? "down" : "up");
  }

  /// A key by its name in input files.
  void Press(std::string_view key, bool down) {
    Input::Queue(KeyEvent{ParseKey(key).value(), down});
    _recorded += fmt::format("{:.4f} key {} {}\n", TakenAt(), key, down ? "down" : "up");
  }

  bool Calibrated() const { return _degreesPerPixel.x != 0 && _degreesPerPixel.y != 0; }

 private:
  static constexpr float PROBE = 100;      // pixels
  static constexpr float MAX_PIXELS = 80;  // in a frame

  void Move(Vec2 delta) {
    _position += delta;
    Input::Queue(MouseMoveEvent{_position, delta});
    _recorded += fmt::format("{:.4f} mouse by {:.4f} {:.4f}\n", TakenAt(), delta.x, -delta.y);
  }

  /// An event that is queued now is taken in the next frame.
  double TakenAt() const { return Time::Now() + Time::Delta() - _start; }

  TestGame& _game;
  double _start;
  std::string _recorded;
  Vec2 _position{640, 360};
  Vec2 _degreesPerPixel;
  bool _held = false;
};

}  // namespace velkor
