#pragma once

#include <vector>

#include "game/core/services/service.h"
#include "game/mission/spawn_data.h"
#include "game/mission/text/mission_draft.h"

namespace velkor {

/// The mission editor's grid, as the mission-script converter sees it: what is placed on it as a mission, and a spawn
/// list laid out on it again. Without an editor there is no grid: nothing is placed, and nothing can be laid out.
class MissionGrid : public Service<MissionGrid> {
 public:
  /// The mission as it stands on the grid, with what the editor sets beside it.
  virtual MissionDraft Draft() { return {}; }
  /// Clears the grid and lays the units out on it, and puts the objects down beside them, with a fresh history. False
  /// when there is no grid to take them.
  virtual bool SpawnFromDataList(const std::vector<SpawnData>& /*units*/, const std::vector<ObjectData>& /*objects*/) {
    return false;
  }
};

}  // namespace velkor
