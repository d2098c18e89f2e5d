#pragma once

#include "engine/scene/component.h"

namespace velkor {

class VehicleSeat;

// TODO(ai): the base of the AI gunners.
class Ai : public Component {
 public:
  Ref<VehicleSeat> currentSeat;
};

}  // namespace velkor
