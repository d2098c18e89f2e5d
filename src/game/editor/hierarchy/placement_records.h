#pragma once

#include <variant>

#include "engine/scene/scene_object.h"
#include "game/editor/grid/editor_mission_grid.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {

/// The record of one kind that the editor keeps on a placed object, or none when it has another kind or none at all.
template <class Record>
Record* PlacementRecordOf(const Ref<BuildableObject>& object) {
  if (!object) return nullptr;
  const Ref<MissionPlacementData> holder = object->GetComponent<MissionPlacementData>();
  return holder ? std::get_if<Record>(&holder->data) : nullptr;
}

}  // namespace velkor
