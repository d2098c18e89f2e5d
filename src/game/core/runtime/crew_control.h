#pragma once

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

}  // namespace velkor
