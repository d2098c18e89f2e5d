#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class CanvasGroup;
class Joystick;
class ToggleOrHoldButton;
struct PlayerStation;
struct TouchCommand;

/// Gives the `ToggleOrHoldButton` on its object the `TouchCommand` that the object is named after.
class CommandButton final : public Component {
 public:
  void Validate() const override;

  /// Shows or hides it, and lights it, as the command says.
  void Refresh(const PlayerStation& station) const;

 private:
  void Awake() override;

  const TouchCommand* _command = nullptr;
  Ref<ToggleOrHoldButton> _button;
};

/// The on-screen controls of a phone. While the player has the controls of a seat in a running match it shows the set
/// for that seat, and keeps every button's presence and light in step with the game. It needs no telling of a change of
/// seat, a pause or a cinematic.
class TouchLayout final : public Component {
 public:
  static inline Ref<TouchLayout> Instance;

  Ref<CanvasGroup> controls;                     ///< all of them
  std::map<std::string, Ref<SceneObject>> sets;  ///< by the names that `SetFor` gives
  Ref<SceneObject> realisticThrottleSlider;
  Ref<SceneObject> realisticRudderSlider;
  Ref<SceneObject> drivingTankJoystick;

  void Describe(Fields& fields);

  /// Hides the controls whatever the seat, as when the whole HUD is put away.
  void SetSuppressed(bool suppressed) { _suppressed = suppressed; }
  bool IsShown() const;

  /// Lights the buttons of that command for a moment.
  void Flash(std::string_view command) const;

 private:
  void Start() override;
  void Update() override;

  static std::string_view SetFor(const PlayerStation& station);
  void Show(const PlayerStation& station) const;
  void ApplyOptions() const;
  void ApplyScale() const;

  std::vector<Ref<CommandButton>> _buttons;
  std::vector<Ref<Joystick>> _joysticks;
  bool _suppressed = false;
};

}  // namespace velkor
