#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/editor/grid/editor_mission_grid.h"

namespace velkor {

class BuildableObject;
class Tessarel;

/// Keeps what the editor set on a unit or spawner that is taken off the grid, and gives it back when the history
/// brings the object back under the same id: an undone removal, a redone placement, a move. The history stamps the
/// old id on the object after it is announced, so the record is given back late in the frame.
class MissionPlacementSnapshots final : public Component {
 public:
  void Describe(Fields&) {}

  void Clear() {
    _destroyed.clear();
    _placedThisFrame.clear();
  }
  bool Holds(const std::string& uniqueID) const { return _destroyed.contains(uniqueID); }

 private:
  void Start() override;
  void OnDestroy() override;
  void LateUpdate() override;
  Task<> LateStart();
  void OnPlaced(const Ref<BuildableObject>& object);
  void OnDestroyed(const Ref<BuildableObject>& object);

  std::map<std::string, MissionPlacementData::Record> _destroyed;  ///< by unique id
  std::vector<Ref<BuildableObject>> _placedThisFrame;
  Connection _placed;
  Connection _destroyedConnection;
};

}  // namespace velkor
