#pragma once

#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

/// Marks a component on a unit's object as the hands of one kind of user in one kind of seat: an input handler, an
/// autopilot, a driving AI. The seat enables it while such a user sits there, and disables it otherwise.
class CrewControl {
 public:
  virtual InputSeatType ControlledSeat() const { return InputSeatType::Driver; }
  virtual SeatUser ControllingUser() const { return SeatUser::AI; }

 protected:
  ~CrewControl() = default;
};

/// A control in the player's hands. The input handlers are these; the simulation knows them by this alone.
class PlayerControl : public Component, public CrewControl {
 public:
  SeatUser ControllingUser() const override { return SeatUser::Player; }
};

/// The player's control of that kind of seat on the unit's own object, enabled or not.
Ref<PlayerControl> PlayerControlOf(const SceneObject& unit, InputSeatType seat);

/// Whose hands a component is in that kind of seat; nobody's if it is no control of it.
SeatUser UserOf(Ref<Component> component, InputSeatType seat);

/// Gives the player's hands the driver's controls of that unit, or takes them away.
void EnablePlayerDriving(const SceneObject& unit, bool enabled);

}  // namespace velkor
