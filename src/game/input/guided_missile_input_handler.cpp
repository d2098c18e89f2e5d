/*
 * Steers a missile with a stick that is polled and ramped every frame, while roll follows the
 * rudder action directly.
 */
#include "game/input/guided_missile_input_handler.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/settings/game_settings.h"
#include "game/weapons/missiles/guided_missile.h"

namespace velkor {
namespace {
const RegisterTypes<GuidedMissileInputHandler> registered;
}  // namespace

Vec2 RampStick(Vec2 ramped, Vec2 target, float maxStep) {
  // With x at 0.5, a target of (-1, 0) and a step of 0.1, x drops to 0 and then moves to -0.1 in
  // the same call.
  if (ramped.x * target.x < 0) ramped.x = 0;
  if (ramped.y * target.y < 0) ramped.y = 0;
  return MoveTowards(ramped, target, maxStep);
}

void GuidedMissileInputHandler::Awake() { _missile = GetComponent<GuidedMissile>(); }

void GuidedMissileInputHandler::CreateInput() {
  BindCommonActions({"Look", "Reset Camera", "BombCam", "FlybyCam", "Change Weapon", "Change Weapon Mode",
                     "Change Target Left", "Change Target Right"});
  // Letting go snaps to the centre at once instead of ramping down.
  Listen(Action("Pitch Roll").canceled, &GuidedMissileInputHandler::CenterStick);
  Follow("Rudder", [this](const ActionContext& input) { _missile->rollInput = input.Axis(); });
}

void GuidedMissileInputHandler::CenterStick() { _missile->pitchYawInput = _rampedPitchYawInput = {}; }

void GuidedMissileInputHandler::ResetControls() {
  CenterStick();
  _missile->rollInput = 0;
}

void GuidedMissileInputHandler::Update() {
  const Vec2 stick = Action("Pitch Roll").Value();
  _rampedPitchYawInput = RampStick(_rampedPitchYawInput, stick, INPUT_RAMP_PER_SECOND * Time::Delta());
  _missile->pitchYawInput = _rampedPitchYawInput;
  // Only the output is inverted. Flipping the ramped value itself would make the next step see a
  // reversal and start from the centre again.
  if (GameSettings::Instance().optionAircraftInvertY) _missile->pitchYawInput.y *= -1;
}

}  // namespace velkor
