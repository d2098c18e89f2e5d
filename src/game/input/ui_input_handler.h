#pragma once

#include "game/input/input_handler.h"

namespace velkor {

/// Works the camera on a screen where the player has no seat, such as a replay. A drag with the right button turns the
/// view while the pointer stays put, and a plain right click zooms.
class UIInputHandler final : public InputHandlerInterface {
 public:
  static constexpr float DRAG_THRESHOLD = 5;  ///< degrees of looking, below which a right click is a click
  static inline Ref<UIInputHandler> LastActive;

  UIInputHandler() : InputHandlerInterface("input/ui") {}

  void SetFire(bool) override {}
  void SetFire2(bool) override {}
  void SetFlare(bool) override {}

 private:
  void OnEnable() override;
  void Update() override;
  void CreateInput() override;

  void BeginRightDrag();
  void EndRightDrag();

  std::optional<Vec2> _rightClickStartPos;  ///< while the button is down
  float _accumulatedDelta = 0;
};

}  // namespace velkor
