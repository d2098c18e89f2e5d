#pragma once

#include "game/input/input_handler.h"

namespace velkor {

class CharacterKel;
class FlyMan;

/// Somebody on foot: the soldier on its object, or the free observer, who climbs with jump and sinks with crouch.
class CharacterInputHandler final : public InputHandlerInterface {
 public:
  static constexpr float TOUCH_STICK_SPRINT_DEFLECTION = 0.9f;
  static constexpr float SOLDIER_ZOOM_LEVEL = 2.5f;

  CharacterInputHandler() : InputHandlerInterface("input/character") {}

  /// A soldier zooms for as long as the button is held.
  static void HoldZoom(bool held);

  void SetFire(bool held) override;
  bool IsFiring() const override;
  void ChangeWeapon() override;

 private:
  void Awake() override;
  void CreateInput() override;
  void ResetControls() override;
  void Update() override;

  void Move(Vec2 stick) const;
  void Sprint(bool held) const;
  void Zoom(bool held) const;
  /// +1 is the jump key, and -1 the crouch key.
  void PressVertical(float direction, bool held) const;

  Ref<CharacterKel> _soldier;
  Ref<FlyMan> _flyMan;
  /// The soldier's trigger, passed on once a frame so that a click within one frame still fires.
  Trigger _trigger;
  bool _pulled = false;
};

}  // namespace velkor
