/*
 * Carries the values set on a placed unit or spawner across its removal and return. The
 * destroyer's event files the record under the object's unique id; the hub's placed event queues
 * the object, and LateUpdate matches the queue against the filed records.
 */
#include "game/editor/grid/mission_placement_snapshots.h"

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {
namespace {

const RegisterTypes<MissionPlacementSnapshots> registered;

}  // namespace

void MissionPlacementSnapshots::Start() { StartTask(LateStart()); }

// The hub and its destroyer are bound once every start of the first frame has run.
Task<> MissionPlacementSnapshots::LateStart() {
  co_await EndOfFrame();
  const Ref<GridManager> hub = GridManager::Instance;
  if (!hub) co_return;
  _placed = hub->OnBuildableObjectPlaced.Connect([this](Ref<Tessarel>, Ref<BuildableObject> object) {
    // Queued rather than matched here, since the id that OnPlaced looks up may not be on the
    // object yet.
    if (object) _placedThisFrame.push_back(object);
  });
  Ref<BuildableObjectDestroyer> destroyer;
  if (hub->TryGetBuildableObjectDestroyer(destroyer)) {
    _destroyedConnection = destroyer->OnBuildableObjectDestroyedInternal.Connect(
        [this](Ref<Tessarel>, Ref<BuildableObject> object) { OnDestroyed(object); });
  }
}

void MissionPlacementSnapshots::OnDestroy() {
  _placed.Disconnect();
  _destroyedConnection.Disconnect();
}

void MissionPlacementSnapshots::LateUpdate() {
  // The queue is emptied before the loop, so an object placed while it runs waits for the next
  // frame.
  for (const Ref<BuildableObject>& object : std::exchange(_placedThisFrame, {})) OnPlaced(object);
}

void MissionPlacementSnapshots::OnDestroyed(const Ref<BuildableObject>& object) {
  // Objects without an id would all share one entry, so they are not filed.
  if (!object || object->GetUniqueID().empty()) return;
  // Every kind of record is kept, the spawners' too.
  if (const auto holder = object->GetComponent<MissionPlacementData>())
    _destroyed.insert_or_assign(object->GetUniqueID(), holder->data);
}

void MissionPlacementSnapshots::OnPlaced(const Ref<BuildableObject>& object) {
  if (!object) return;
  // An id with no filed record belongs to a new placement, which keeps its own values.
  const auto found = _destroyed.find(object->GetUniqueID());
  if (found == _destroyed.end()) return;
  Ref<MissionPlacementData> holder = object->GetComponent<MissionPlacementData>();
  if (!holder) holder = object->Node().AddComponent<MissionPlacementData>();
  holder->data = std::move(found->second);
  // A record is given back once; the next removal files a new one.
  _destroyed.erase(found);
}

}  // namespace velkor
