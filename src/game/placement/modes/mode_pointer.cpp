/*
 * Finds the placed object under the pointer, keeps the hover on it, drags a screen rectangle over
 * several objects, and writes a detached object back into its cells. The hover and the rectangle
 * take their behaviour from callbacks that a mode hands in, and keep for themselves only the
 * hovered object, the box and the state of the drag. A drag runs through press, stretch, mark and
 * release, or is cut short by a reset. The list of marked objects belongs to the mode, so the
 * calls of one drag must be given the same list.
 */
#include "game/placement/modes/mode_pointer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/placement/grid/grid_built_objects_manager.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor::mode_pointer {

Ref<BuildableObject> Probe(LayerMask layers) {
  Ref<BuildableObject> object;
  // A miss becomes an empty reference, which `ObjectHover::Update` takes as the pointer having
  // left.
  if (!MouseInteractionUtilities::TryGetBuildableObject(layers, object, PROBE_RAY_LENGTH)) return {};
  return object;
}

bool KindRefuses(int kindFilter, const Ref<BuildableObject>& object) {
  // This test stands before the switch, so even filter 4, which takes each kind, refuses an empty
  // reference.
  if (!object) return true;
  switch (kindFilter) {
    case 0: return !object.Is<BuildableGridObject>();
    case 1: return !object.Is<BuildableEdgeObject>();
    case 2: return !object.Is<BuildableCornerObject>();
    case 3: return !object.Is<BuildableFreeObject>();
    case 4: return false;
    default: return true;
  }
}

// The flag asked for is that of the grid's current mode, not of `ownMode`: with the activation
// input off, a grid in another mode passes as long as that mode is not blocked. `isBlocked` is
// called without a check, so it must be set.
bool PassesModeGate(const Ref<Tessarel>& tessarel, GridMode ownMode, bool useActivationInput,
                    const std::function<bool(GridMode)>& isBlocked) {
  if (!tessarel) return false;
  const GridMode mode = tessarel->GetActiveGridMode();
  if (useActivationInput && mode != ownMode) return false;
  return !isBlocked(mode);
}

// An empty pointer ends the hover, a refused object leaves it as it was, a quiet one ends it
// without starting another, and any other object takes it over. When the pointer goes from A to B,
// A hears exit before B hears enter.
void ObjectHover::Update(const Ref<BuildableObject>& underPointer,
                         const std::function<bool(const Ref<BuildableObject>&)>& accept, const Notice& enter,
                         const Notice& exit, const std::function<bool(const Ref<BuildableObject>&)>& quiet) {
  const auto isQuiet = [&](const Ref<BuildableObject>& object) { return quiet && quiet(object); };
  if (!underPointer) {
    if (_previous && !isQuiet(_previous)) exit(_previous);
    _previous = {};
    return;
  }
  if (!accept(underPointer)) return;
  if (_previous && _previous != underPointer && !isQuiet(_previous)) exit(_previous);
  if (isQuiet(underPointer)) {
    // An object that turns quiet under the pointer, as a hovered object does once it is selected, leaves the hover
    // now: later it is no longer remembered, and it would keep a hover that nothing ends.
    if (_previous == underPointer) exit(_previous);
    _previous = {};
    return;
  }
  enter(underPointer);
  _previous = underPointer;
}

// Unlike `Update`, this sends exit without asking whether the object is quiet.
void ObjectHover::Reset(const Notice& exit) {
  if (_previous) exit(_previous);
  _previous = {};
}

void ScreenRectangle::Create(Ref<SceneObject> overlayTemplate, Ref<SceneObject> parent, Color color) {
  // An overlay that exists is kept, so a later call with another template or colour changes
  // nothing.
  if (_overlay || !overlayTemplate) return;
  _overlay = Instantiate(overlayTemplate, parent);
  // Without a first child `_box` stays empty, and `Stretch` and `Widened` work from `_size` and
  // `_centre` alone.
  if (!_overlay || _overlay->ChildCount() == 0) return;
  const Ref<SceneObject> box = _overlay->Child(0);
  _box = Ref<UiRect>(&UiRect::Of(*box));
  if (const auto graphic = box->GetComponent<Graphic>()) graphic->color = color;
  _overlay->SetActive(false);
}

void ScreenRectangle::Show(bool shown) {
  if (_overlay && _overlay->IsActiveSelf() != shown) _overlay->SetActive(shown);
}

// The drag may go in any direction. A press at (100, 300) with the pointer now at (40, 340) gives
// the size (60, 40) and the centre (70, 320).
void ScreenRectangle::Stretch(Vec3 pointer) {
  _size = {std::abs(pointer.x - start.x), std::abs(pointer.y - start.y)};
  _centre = {(pointer.x + start.x) / 2, (pointer.y + start.y) / 2};
  if (_box) {
    _box->SetSizeDelta(_size);
    _box->SetAnchoredPosition(_centre);
  }
}

// Turns centre and size into a corner and a size. The centre (70, 320) and size (60, 40) with a
// margin of 5 give x 35, y 295, width 70 and height 50.
Rect ScreenRectangle::Widened(float margin) const {
  Vec2 centre = _centre;
  Vec2 size = _size;
  if (_box) {
    centre = _box->AnchoredPosition();
    size = _box->SizeDelta();
  }
  return {centre.x - size.x / 2 - margin, centre.y - size.y / 2 - margin, size.x + 2 * margin, size.y + 2 * margin};
}

bool ScreenRectangle::Contains(const Rect& rect, const Ref<BuildableObject>& object) {
  const auto camera = Camera::Main();
  // Without a main camera nothing counts as inside, so `Mark` then takes marks away and adds none.
  if (!object || !camera) return false;
  const Vec3 screen = camera->WorldToScreenPoint(object->Position());
  return screen.x > rect.x && screen.x < rect.x + rect.width && screen.y > rect.y && screen.y < rect.y + rect.height;
}

namespace {

// Leaves z out, so that only movement across the screen counts against the dead zone.
float PlanarDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// A copy of the hub's built objects: the notices may make their listeners change the list.
std::vector<Ref<BuildableObject>> BuiltObjects(const Ref<GridManager>& hub) {
  Ref<GridBuiltObjectsManager> built;
  // With no list to walk, `Mark` changes nothing, while `Release` still acts on what was marked
  // before.
  if (!hub || !hub->TryGetGridBuiltObjectsManager(built)) return {};
  return built->GetBuiltObjectsList();
}

}  // namespace

bool ScreenRectangle::IsDragged(Vec3 pointer) const {
  return PlanarDistance(pointer, start) > RECTANGLE_DEAD_ZONE && !resetSinceStart;
}

void ScreenRectangle::Mark(const Ref<GridManager>& hub, const Rules& rules,
                           std::vector<Ref<BuildableObject>>& marked) const {
  const Rect rect = Widened(rules.margin);
  for (const Ref<BuildableObject>& object : BuiltObjects(hub)) {
    // A skipped object keeps the mark it has, whether or not the box still holds it.
    if (!rules.takes(object) || (rules.quiet && rules.quiet(object))) continue;
    const bool inside = Contains(rect, object);
    const auto found = std::find(marked.begin(), marked.end(), object);
    // The list is changed before the notice goes out, so a listener sees it up to date, and
    // `found` is not used after a listener may have changed the list.
    if (inside && found == marked.end()) {
      marked.push_back(object);
      rules.enter(object);
    } else if (!inside && found != marked.end()) {
      marked.erase(found);
      rules.exit(object);
    }
  }
}

void ScreenRectangle::Release(Vec3 pointer, const Ref<GridManager>& hub, const Rules& rules,
                              std::vector<Ref<BuildableObject>>& marked, const std::function<void()>& click,
                              const ObjectHover::Notice& act) {
  // The release that ends a reset drag is swallowed here. This is where the flag is cleared;
  // `Press` leaves it set.
  if (resetSinceStart) {
    resetSinceStart = false;
    return;
  }
  end = pointer;
  Show(false);
  // A click leaves `marked` untouched.
  if (PlanarDistance(end, start) < RECTANGLE_DEAD_ZONE) {
    click();
    return;
  }
  const Rect rect = Widened(rules.margin);
  // `quiet` is not asked here, so an object that `Mark` passed over because it was quiet still
  // joins the list. Objects marked earlier stay in it without another test.
  for (const Ref<BuildableObject>& object : BuiltObjects(hub)) {
    if (!rules.takes(object) || !Contains(rect, object)) continue;
    if (std::find(marked.begin(), marked.end(), object) == marked.end()) marked.push_back(object);
  }
  // Each object is taken off before `act` runs, so `act` may destroy it or change the list; the
  // local reference keeps hold of it meanwhile.
  while (!marked.empty()) {
    const Ref<BuildableObject> object = marked.back();
    marked.pop_back();
    act(object);
  }
}

void ScreenRectangle::Reset(std::vector<Ref<BuildableObject>>& marked, const ObjectHover::Notice& exit) {
  Show(false);
  resetSinceStart = true;
  while (!marked.empty()) {
    const Ref<BuildableObject> object = marked.back();
    marked.pop_back();
    if (object) exit(object);
  }
}

// The object's own record says which grid system, level and cells it goes back to. Without a grid
// system in that record nothing is written and nothing announced.
void Reattach(const Ref<BuildableObject>& object, const Ref<GridManager>& hub) {
  if (!object) return;
  const Ref<Tessarel> tessarel = object->GetOccupiedGridSystem();
  if (!tessarel) return;
  const int level = object->GetOccupiedVerticalGridIndex();
  const Ref<BuildableObjectSO> definition = object->GetBuildableObjectSO();
  // A cell that something else has taken meanwhile keeps it.
  if (const auto grid = definition.As<BuildableGridObjectSO>()) {
    for (const Int2 cell : object->GetObjectCellPositionList()) {
      // `data` is a local copy of the cell, so a change reaches the grid only through
      // `SetCellData`.
      GridCellData data = tessarel->GetCellData(cell, level);
      auto& objects = data.GetBuildableGridObjectData();
      // Only an object of the same category blocks the cell; one of another category shares it.
      // Writing without this test would replace the one already there.
      if (objects.contains(grid->buildableGridObjectCategorySO)) continue;
      objects[grid->buildableGridObjectCategorySO] = object.As<BuildableGridObject>();
      tessarel->SetCellData(cell, level, data);
    }
  } else if (const auto edge = definition.As<BuildableEdgeObjectSO>()) {
    for (const auto& [cell, side] : object.As<BuildableEdgeObject>()->objectCellPositionDictionary) {
      GridCellData data = tessarel->GetCellData(cell, level);
      auto& objects = data.GetBuildableEdgeObjectData(side);
      if (objects.contains(edge->buildableEdgeObjectCategorySO)) continue;
      objects[edge->buildableEdgeObjectCategorySO] = object.As<BuildableEdgeObject>();
      tessarel->SetCellData(cell, level, data);
    }
  } else if (const auto corner = definition.As<BuildableCornerObjectSO>()) {
    for (const auto& [cell, side] : object.As<BuildableCornerObject>()->objectCellPositionsDictionary) {
      GridCellData data = tessarel->GetCellData(cell, level);
      auto& objects = data.GetBuildableCornerObjectData(side);
      if (objects.contains(corner->buildableCornerObjectCategorySO)) continue;
      objects[corner->buildableCornerObjectCategorySO] = object.As<BuildableCornerObject>();
      tessarel->SetCellData(cell, level, data);
    }
  } else if (definition.Is<BuildableFreeObjectSO>()) {
    // Free objects are kept in a list without categories, so nothing can block them, and only the
    // first cell of the record is written.
    const std::vector<Int2> cells = object->GetObjectCellPositionList();
    if (!cells.empty()) {
      GridCellData data = tessarel->GetCellData(cells.front(), level);
      data.GetBuildableFreeObjectData().push_back(object.As<BuildableFreeObject>());
      tessarel->SetCellData(cells.front(), level, data);
    }
  }
  // Listed again among the built objects, as any placement would.
  if (hub) hub->RaiseOnBuildableObjectPlaced(tessarel, object);
}

}  // namespace velkor::mode_pointer
