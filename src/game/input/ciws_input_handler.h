#pragma once

#include "game/input/input_handler.h"

namespace velkor {

/// A gunner: of a close-in weapon, a helicopter's turret or the gunship's cannons.
class CIWSInputHandler final : public InputHandlerInterface {
 public:
  CIWSInputHandler() : InputHandlerInterface("input/ciws") {}

  InputSeatType ControlledSeat() const override { return InputSeatType::Gunner; }
  void ChangeWeapon() override;

 private:
  void CreateInput() override;
  void ReleaseCountermeasures(IUnit& unit) override;
};

}  // namespace velkor
