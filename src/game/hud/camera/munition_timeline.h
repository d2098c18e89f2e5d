#pragma once

#include "game/core/services/service.h"

namespace velkor {

class IUnit;

/// What the bomb camera asks a replay about a bomb or missile at the playback time.
class MunitionTimeline : public Service<MunitionTimeline> {
 public:
  virtual bool IsInFlight(const IUnit& /*weapon*/) const { return false; }
  virtual bool IsBeforeLaunchOf(const IUnit& /*weapon*/) const { return false; }
};

}  // namespace velkor
