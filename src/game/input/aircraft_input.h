#pragma once

#include <optional>
#include <vector>

#include "engine/platform/device_event.h"
#include "game/units/air/flight_script.h"

namespace velkor {

class FlashImg;
class Graphic;
class InputMobileFlight;

/// Flies a `FlightScript` straight from the keyboard, mouse, gamepad and on-screen controls, with no seat or match
/// round it.
class AircraftInput final : public Component {
 public:
  enum class MouseAxis { None, X, Y, Wheel };

  /// What drives one axis of control, and the gain of each source.
  struct AxisBinding {
    Key negativeKey{};
    Key positiveKey{};
    MouseAxis mouse = MouseAxis::None;
    std::optional<PadAxis> pad{};
    float keyFactor = 1;
    float mouseFactor = 1;
    float padFactor = 1;
    float mobileFactor = 1;

    void Describe(Fields& fields);
  };

  struct ButtonBinding {
    Key key{};
    PadButton pad{};

    void Describe(Fields& fields);
  };

  static inline Ref<AircraftInput> Current;  ///< the one enabled last

  bool isActive = true;
  Ref<FlightScript> flightScript;
  bool clampInput = true;
  Vec2 throttleClamp{0, 1};
  bool cursorStartLocked = false;  ///< the mouse steers only while it is locked
  bool useKeyboard = true;
  bool useMouse = true;
  bool useJoystick = false;
  bool useMobile = true;
  bool forceMobile = false;  ///< also on a desktop

  AxisBinding pitch{Key::S, Key::W, MouseAxis::Y, PadAxis::LeftY};
  AxisBinding roll{Key::A, Key::D, MouseAxis::X, PadAxis::LeftX};
  AxisBinding yaw{Key::Q, Key::E};
  AxisBinding throttle{Key::F, Key::R};  ///< keys and mouse move it in steps
  float throttleKeyStep = 0.25f;
  float throttleMouseStep = 0.25f;

  Key toogleCursorKey = Key::Tab;
  ButtonBinding recover{Key::Space, PadButton::East};
  ButtonBinding mode{Key::Backspace, PadButton::West};
  ButtonBinding camera{Key::C, PadButton::North};
  ButtonBinding gear{Key::G, PadButton::LeftShoulder};
  ButtonBinding brake{Key::B, PadButton::RightShoulder};
  ButtonBinding flapsUp{Key::PageUp, PadButton::Select};
  ButtonBinding flapsDown{Key::PageDown, PadButton::Start};
  MouseButton brakeMouseButton = MouseButton::Middle;

  Ref<SceneObject> mobileInputCanvas;
  std::vector<Ref<InputMobileFlight>> inputsMobile;  ///< all under the canvas unless set
  Ref<Graphic> gearButton;
  Ref<Graphic> brakeButton;
  Ref<FlashImg> recoverFlashImgBut;              ///< blinks while the aircraft is damaged
  std::vector<Ref<SceneObject>> disableExtGuis;  ///< shown only from the first camera

  void Describe(Fields& fields);

  /// Tells the current input's on-screen controls the control mode.
  static void UpdateMobile(FlightScript::ControlType controlType);

  void RecoverAttitude();
  void ToogleArcade();
  void ChangeCamera();
  void ToogleGear();
  void ToogleBrake();
  void FlapsUp();
  void FlapsDown();

 private:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  bool CanCommand() const { return isActive && flightScript; }
  void ReadButtons();
  float ReadMouse(MouseAxis axis) const;
  float ReadAnalog(const AxisBinding& binding, float onScreen) const;
  float ReadAxis(const AxisBinding& binding, float onScreen) const;
  void StepThrottle(float lever);
  void GearUpdate() const;
  void BrakeUpdate() const;
  void RecoverUpdate();

  std::vector<Connection> _feedback;
  float _keyThrottle = 0;  ///< what the steps add to the lever
  float _lastInputZ = 0;
};

}  // namespace velkor
