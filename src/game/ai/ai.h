#pragma once

#include "engine/scene/component.h"

namespace velkor {

class IUnit;
class VehicleSeat;

enum class AiState {
  Idle,
  Approaching,  ///< the turrets follow the target
  Attacking,    ///< and fire
  Distancing,
  EmergencyIntercept,  ///< at a bomb or a missile
};

/// An artificial gunner. It has an object of its own below the unit, which its seat activates while no player sits
/// there.
class Ai : public Component {
 public:
  Ref<IUnit> parent;  ///< unless set, the nearest unit above it

  void Describe(Fields& fields);

  Ref<VehicleSeat> currentSeat;
  Ref<IUnit> attackTarget;

  AiState State() const { return _state; }

 protected:
  void Awake() override;

  AiState _state = AiState::Idle;
};

/// An aircraft is fought by its pilot, so this gunner only fills the seat.
class AiAirUnit final : public Ai {};

}  // namespace velkor
