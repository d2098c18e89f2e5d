/*
 * Feeds touch input to the free observer's body while that camera is current on a mobile device.
 * Update picks the body each frame and hands it to Drive, which shows or hides the controls and
 * stops the lift and sprint of the body it lets go. The listeners made in Awake write to whichever
 * body Drive stored last, while look input goes to the camera manager.
 */
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/touch_controls.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/fly_man.h"

namespace velkor {

/// The free observer's touch controls. They fade when left alone, but still take a finger.
class FlyManMobileControls final : public Component {
 public:
  Ref<CanvasGroup> controls;
  Ref<TouchControl> ascendButton;
  Ref<TouchControl> descendButton;
  Ref<Button> sprintButton;
  Ref<Joystick> joystick;
  Ref<TouchPad> lookPad;

  void Describe(Fields& fields) {
    VELKOR_FIELDS(fields, controls, ascendButton, descendButton, sprintButton, joystick, lookPad);
  }

 private:
  static constexpr float AUTO_HIDE_SECONDS = 2;

  void Awake() override {
    ListenToLift(*ascendButton, 1);
    ListenToLift(*descendButton, -1);
    Listen(sprintButton->clicked, [this] {
      RefreshAutoHideTimer();
      if (_flyMan) _flyMan->isSprinting = !_flyMan->isSprinting;
    });
    Listen(joystick->moved, [this](Vec2 value) {
      if (_flyMan) _flyMan->moveInput = value;
    });
    Listen(lookPad->moved, [](Vec2 value) { CameraManager::Instance->SetXYAxis(value); });
  }

  // A release never cancels the other button.
  void ListenToLift(TouchControl& button, float direction) {
    Listen(button.pressed, [this, direction] {
      if (_flyMan) _flyMan->verticalInput = direction;
    });
    Listen(button.released, [this, direction] {
      // Press down, then up, then let go of down: verticalInput is 1 by then, which is not -1, so
      // the climb goes on.
      if (_flyMan && _flyMan->verticalInput == direction) _flyMan->verticalInput = 0;
    });
  }

  void Update() override {
    const auto cameras = CameraManager::Instance;
    const bool active = Velkor::IsMobile() && cameras && cameras->currentGameCameraType == GameCameraType::FLY_MAN;
    Drive(active ? cameras->flyMan : nullptr);
    if (!_flyMan) return;
    if (joystick->IsHeld() || ascendButton->IsHeld() || descendButton->IsHeld()) RefreshAutoHideTimer();
    controls->alpha = Time::UnscaledNow() < _showUntilTime ? 1 : 0;
    sprintButton->SetSelected(_flyMan->isSprinting);
  }

  // Update no longer runs once this is disabled, so the body is let go here, or it would keep
  // climbing or sprinting.
  void OnDisable() override { Drive({}); }

  void Drive(Ref<FlyMan> body) {
    controls->Node().SetActive(static_cast<bool>(body));
    // Update calls this each frame, so an unchanged body must return before the resets below, or a
    // held lift and the sprint would be wiped at once.
    if (body == _flyMan) return;
    if (_flyMan) {
      _flyMan->verticalInput = 0;
      _flyMan->isSprinting = false;
    }
    _flyMan = body;
    RefreshAutoHideTimer();
  }

  void RefreshAutoHideTimer() { _showUntilTime = Time::UnscaledNow() + AUTO_HIDE_SECONDS; }

  Ref<FlyMan> _flyMan;
  float _showUntilTime = 0;
};

namespace {
const RegisterTypes<FlyManMobileControls> registered;
}  // namespace

}  // namespace velkor
