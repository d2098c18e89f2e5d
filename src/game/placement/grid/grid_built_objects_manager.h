#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class BuildableObject;
class BuildableObjectDestroyer;

/// Keeps every object placed on the scene's grids in one list, in the order they were announced, by following the
/// hub's placement notice and the destroyer's take-off notice. It sits beside the hub, which hands it out. Nothing is
/// checked for duplicates: an object announced twice is listed twice, and one take-off removes one entry.
class GridBuiltObjectsManager final : public Component {
 public:
  void Describe(Fields&) {}

  /// The list itself, which later changes show through; the destroy-all walks it from the end.
  const std::vector<Ref<BuildableObject>>& GetBuiltObjectsList() const { return builtObjectList; }
  /// Lists an object that was put down without the grid, unless it is listed already.
  void AddBuiltObject(const Ref<BuildableObject>& object);
  void RemoveBuiltObject(const Ref<BuildableObject>& object);  ///< its first entry

 private:
  void Start() override;
  void OnDestroy() override;
  Task<> LateStart();

  // NOLINTNEXTLINE(readability-identifier-naming)
  std::vector<Ref<BuildableObject>> builtObjectList;
  Connection _placed;
  Connection _destroyed;
};

}  // namespace velkor
