#pragma once

#include "game/input/input_handler.h"

namespace velkor {

class GuidedMissile;

/// The player flying a missile by hand. The stick is eased in, so that a key can make a small correction.
class GuidedMissileInputHandler final : public InputHandlerInterface {
 public:
  static constexpr float INPUT_RAMP_PER_SECOND = 2;

  GuidedMissileInputHandler() : InputHandlerInterface("input/aircraft-realistic") {}

  void SetFire(bool) override {}
  void SetFire2(bool) override {}
  void SetFlare(bool) override {}

 private:
  void Awake() override;
  void Update() override;
  void CreateInput() override;
  void ResetControls() override;
  void CenterStick();

  Ref<GuidedMissile> _missile;
  Vec2 _rampedPitchYawInput;
};

/// One step toward `target`. An axis that is reversed starts again from the centre.
Vec2 RampStick(Vec2 ramped, Vec2 target, float maxStep);

}  // namespace velkor
