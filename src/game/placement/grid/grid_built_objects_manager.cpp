/*
 * Keeps a list of built objects in step with two events, one for placing and one for destroying.
 * Start empties the list and launches LateStart, which connects the handlers at the end of the
 * frame; OnDestroy cuts both connections. AddBuiltObject and RemoveBuiltObject change the same
 * list directly.
 */
#include "game/placement/grid/grid_built_objects_manager.h"

#include <algorithm>

#include "engine/scene/register.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {
namespace {

const RegisterTypes<GridBuiltObjectsManager> registered;

}  // namespace

void GridBuiltObjectsManager::Start() {
  builtObjectList.clear();
  StartTask(LateStart());
}

// The hub and the destroyer are bound once every start of the first frame has run.
Task<> GridBuiltObjectsManager::LateStart() {
  co_await EndOfFrame();
  const Ref<GridManager> hub = GridManager::Instance;
  // Without a hub nothing is connected, and the list then changes only through AddBuiltObject and
  // RemoveBuiltObject.
  if (!hub) co_return;
  // The handlers capture `this`, so their connections are stored for OnDestroy to cut.
  _placed = hub->OnBuildableObjectPlaced.Connect(
      [this](Ref<Tessarel>, Ref<BuildableObject> object) { builtObjectList.push_back(object); });
  Ref<BuildableObjectDestroyer> destroyer;
  if (hub->TryGetBuildableObjectDestroyer(destroyer)) {
    _destroyed =
        destroyer->OnBuildableObjectDestroyedInternal.Connect([this](Ref<Tessarel>, Ref<BuildableObject> object) {
          if (const auto found = std::find(builtObjectList.begin(), builtObjectList.end(), object);
              found != builtObjectList.end()) {
            // Erasing shifts the later entries down, which keeps the list in its order.
            builtObjectList.erase(found);
          }
        });
  }
}

void GridBuiltObjectsManager::AddBuiltObject(const Ref<BuildableObject>& object) {
  // The null test and the search apply only here; the placement handler appends without either.
  if (object && std::find(builtObjectList.begin(), builtObjectList.end(), object) == builtObjectList.end())
    builtObjectList.push_back(object);
}

void GridBuiltObjectsManager::RemoveBuiltObject(const Ref<BuildableObject>& object) {
  if (const auto found = std::find(builtObjectList.begin(), builtObjectList.end(), object);
      found != builtObjectList.end()) {
    builtObjectList.erase(found);
  }
}

void GridBuiltObjectsManager::OnDestroy() {
  _placed.Disconnect();
  _destroyed.Disconnect();
}

}  // namespace velkor
