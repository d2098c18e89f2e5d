#pragma once

#include "engine/scene/component.h"
#include "game/core/settings/setting.h"

namespace velkor {

/// Keeps its object in step with one of the player's options, also while a slider is being dragged.
class OptionFollower : public Component {
 private:
  virtual Setting<float>& Option() const = 0;
  virtual void Apply(float value) = 0;

  void Awake() override;
};

/// Scales its object about its pivot by the UI scale.
class UIScaler final : public OptionFollower {
 private:
  Setting<float>& Option() const override;
  void Apply(float scale) override;
};

/// Gives its object's `CanvasGroup` the opacity of the on-screen controls.
class UIOpacity final : public OptionFollower {
 private:
  Setting<float>& Option() const override;
  void Apply(float opacity) override;
};

/// Gives it the opacity of the HUD.
class HudOpacityCanvasGroup final : public OptionFollower {
 private:
  Setting<float>& Option() const override;
  void Apply(float opacity) override;
};

/// Moves its object out of the way of the thumbs when the game is played by touch.
class TouchPlacement final : public Component {
 public:
  Vec2 pos;

  void Describe(Fields& fields);

 private:
  void OnEnable() override;
};

}  // namespace velkor
