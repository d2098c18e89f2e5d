#pragma once

#include "engine/ui/widgets/touch_controls.h"

namespace velkor {

/// Makes a click on the `Button` of its object a tap of a device's control, for whatever action is bound to that.
class UIButtonOnScreenControl final : public Component {
 public:
  std::string controlPath;

  void Describe(Fields& fields);
  void Press() const;

 private:
  void Awake() override;
};

/// A finger that drags from here turns the camera. On a fire button, it lets one thumb both shoot and aim.
class TouchLookButton final : public TouchControl {
 public:
  static constexpr Vec2 SENSITIVITY{576, 144};  ///< look units for a drag across the screen
  static constexpr float GRAVITY = 0.5f;        ///< share of the way to the finger's speed that a frame goes

 private:
  void Move(const PointerEvent& event) override { _pendingDelta += event.delta; }
  void Release() override;
  void Update() override;
  void Write(Vec2 look);

  Vec2 _pendingDelta;  ///< pixels
  Vec2 _value;
  bool _writing = false;
};

/// Lets the `Joystick` of its object drive with one thumb: forward is the throttle, and back the brake and reverse.
class StickPedals final : public Component {
 public:
  std::string throttle;  ///< control paths
  std::string brake;
  float deadZone = 0.15f;
  float fullAt = 0.7f;  ///< so that a diagonal is full throttle too

  void Describe(Fields& fields);

 private:
  void Awake() override;
};

}  // namespace velkor
