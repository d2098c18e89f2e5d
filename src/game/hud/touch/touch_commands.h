#pragma once

#include <string_view>

#include "engine/scene/ref.h"

namespace velkor {

class InputHandlerInterface;
class IUnit;
class Sprite;
class VehicleSeat;

/// Where the player is, for the controls to judge by.
struct PlayerStation {
  IUnit& unit;
  VehicleSeat& seat;
  InputHandlerInterface& handler;
};

/// What an on-screen button does, when it is offered and when it is lit. Any but the name may be missing.
struct TouchCommand {
  std::string_view name;
  void (*press)() = nullptr;
  void (*hold)(bool held) = nullptr;
  bool (*shown)(const PlayerStation&) = nullptr;
  bool (*lit)(const PlayerStation&) = nullptr;
  Ref<Sprite> (*icon)(const PlayerStation&) = nullptr;  ///< in place of the button's own

  static const TouchCommand* Find(std::string_view name);
};

}  // namespace velkor
