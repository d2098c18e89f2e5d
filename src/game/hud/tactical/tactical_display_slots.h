#pragma once

#include <map>

#include "engine/scene/component.h"

namespace velkor {

class TacticalUIInterfaceInterface;
class TouchControl;
class UiRect;
class VehicleSeat;

/// The two places for a tactical display. Each seat gets its own copies of its unit's displays, and the player's choice
/// among them is remembered for that unit and seat. Choice 0 is always the empty slot.
class TacticalDisplaySlots final : public Component {
 public:
  Ref<UiRect> left;
  Ref<UiRect> right;                                      ///< only for a unit with several displays that may use it
  Ref<TacticalUIInterfaceInterface> secondCameraTracker;  ///< every seat's choice 1 on the left
  Ref<TouchControl> nextRightButton;

  void Describe(Fields& fields);

  /// Shows that seat's displays, and no others.
  void SetSeat(Ref<VehicleSeat> seat);
  void SelectNextTacticalDisplay();
  void SelectNextTacticalDisplayRight();
  /// The seat's displays are made anew from its unit's present equipment.
  void InvalidateTacticalDisplays(Ref<VehicleSeat> seat);

  Ref<TacticalUIInterfaceInterface> ShownLeft() const { return _shownLeft; }
  Ref<TacticalUIInterfaceInterface> ShownRight() const { return _shownRight; }
  /// The screen y of the left display's lower edge; none while that slot is empty.
  std::optional<float> LeftTacticalDisplayBottom() const;

 private:
  using Displays = std::vector<Ref<TacticalUIInterfaceInterface>>;

  struct Choices {
    Displays left;
    Displays right;
  };

  void Awake() override;

  Choices Build() const;
  void Discard(const Choices& choices) const;
  int LeftIndex(const Displays& displays) const;
  int RightIndex(const Displays& displays) const;
  void Show(Ref<TacticalUIInterfaceInterface>& shown, Ref<TacticalUIInterfaceInterface> display) const;

  std::map<Ref<VehicleSeat>, Choices> _choices;
  Ref<VehicleSeat> _seat;
  Ref<TacticalUIInterfaceInterface> _shownLeft;
  Ref<TacticalUIInterfaceInterface> _shownRight;
};

}  // namespace velkor
