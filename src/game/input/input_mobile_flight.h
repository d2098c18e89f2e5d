#pragma once

#include <optional>

#include "engine/ui/pointer_handler.h"
#include "game/units/air/flight_script.h"

namespace velkor {

/// An on-screen stick, slider or free-touch area, on the object of its knob. Each frame it publishes its two axes to
/// the values that all controls of its kind share.
class MobileFlightControl : public PointerHandler {
 public:
  enum class AxisInput { None, Pitch, Roll, Yaw, Throttle, ThrustForward, ThrustLateral };
  enum class AxisReturnTo { None, Center, Bottom, Top };
  enum class AxisStartPos { Center, Bottom, Top };

  struct Travel {
    bool allow = true;
    float factor = 1;
    AxisInput input = AxisInput::None;
    AxisReturnTo returnTo = AxisReturnTo::Center;
    AxisStartPos start = AxisStartPos::Center;  ///< of one that does not return
    bool normalize = false;                     ///< publishes 0..1 in place of -1..1

    void Describe(Fields& fields);
  };

  struct Published {
    float pitchInput = 0;
    float rollInput = 0;
    float yawInput = 0;
    float throttleInput = 0;
    float thrustForwardInput = 0;
    float thrustLateralInput = 0;

    void Set(AxisInput input, float value);
  };

  Travel x;
  Travel y;
  bool freeTouchMode = false;         ///< it follows a finger that is on no other control, and gives its pixels a frame
  bool hatMode = true;                ///< the knob jumps to the finger
  bool allowDrag = true;              ///< the knob is seen to move
  float maxDelta = 15;                ///< half the knob's travel, in units of the length of its scale
  Ref<SceneObject> centerBackground;  ///< marks the centre; unless set, that is where the knob first lies
  bool printInputTarget = false;

  void Describe(Fields& fields);

  Vec2 InputTarget() const { return _inputTarget; }

  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

 protected:
  struct Shared {
    Published values;
    int total = 0;  ///< pointers that are pressed on controls of the kind
  };

 private:
  virtual Shared& Kind() const = 0;
  virtual std::string_view LogName() const = 0;

  Drags TakesDrags() const override { return Drags::AtOnce; }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  Task<> TakeStartPosition();
  Vec2 Center() const;
  float Reach() const;
  Vec2 PointerAt(const PointerEvent& event) const;
  void RestAxis(int axis, float share);
  void ReturnToRest();
  void CalculateInput(Vec2 pointer);
  void FollowFreeTouch();
  void PrintTarget() const;

  Vec2 _inputTarget;
  Vec2 _offSet;                      ///< of the finger from the knob when it came down
  std::optional<Vec3> _home;         ///< the knob's local position before it was first moved
  std::optional<int> _touchDragger;  ///< the free finger that it follows
};

/// The control for aeroplanes, which `AircraftInput` reads. It can be kept to some of the control modes.
class InputMobileFlight final : public MobileFlightControl {
 public:
  bool ignoreModes = true;
  bool allowAll = true;
  bool allowManual = false;
  bool allowFlyByWire = false;
  bool allowNavigation = false;
  bool allowTargeting = false;

  void Describe(Fields& fields);

  static const Published& Values() { return State().values; }

  /// Shows or hides the knob's parent.
  void CheckMode(FlightScript::ControlType mode) const;

 private:
  static Shared& State();
  Shared& Kind() const override { return State(); }
  std::string_view LogName() const override { return "Mobile"; }
};

/// The control for drones.
class DroneInputMobile final : public MobileFlightControl {
 public:
  DroneInputMobile() { hatMode = allowDrag = false; }

  static const Published& Values() { return State().values; }

 private:
  static Shared& State();
  Shared& Kind() const override { return State(); }
  std::string_view LogName() const override { return "Android"; }
};

}  // namespace velkor
