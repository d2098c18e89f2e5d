/*
 * Runs a demonstration scene for placement grids: it colours chosen cells, steps a camera through
 * a list of views and puts frames under objects that are hovered or selected. Start sets up the
 * panel and camera at once but leaves the grids and placement modes to a task one frame later,
 * when they are ready. From then on the modes' events drive the frames through Mark and Unmark,
 * which share one record of what was made for which object. Keys and the view button drive the
 * colours and the camera.
 */
#include "game/devtools/placement/placement_grids_showcase.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/touch_controls.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/planar_tessarel.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/modes/buildable_object_mover.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {
namespace {

const RegisterTypes<PlacementGridsShowcase> registered;

constexpr float MARKER_MARGIN = 0.4f;  // metres beyond the object's outline on each side

}  // namespace

void PlacementGridsShowcase::CellTint::Describe(Fields& fields) {
  fields.Add("x", cell.x);
  fields.Add("y", cell.y);
  fields.Add("color", color);
}

void PlacementGridsShowcase::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, grids, tints, tintAtStart, startMode, touchPanel, hoverMarker, destroyMarker, selectedMarker,
                viewCamera, viewButton, views);
}

void PlacementGridsShowcase::Start() {
  if (touchPanel) touchPanel->SetActive(Device::IsTouch());
  if (viewCamera && !views.empty() && views.front())
    viewCamera->SetPose(views.front()->Position(), views.front()->Rotation());
  if (viewButton) _viewPressed = viewButton->pressed.Connect([this] { NextView(); });
  // The grids build their visuals when they start, in this same frame or the next; the modes bind to the hub at the
  // end of their first frame.
  StartTask([](PlacementGridsShowcase* self) -> Task<> {
    // The object comes in as a parameter and not as a capture, because a coroutine copies its
    // parameters into its frame, while captures would be lost with the temporary lambda once it is
    // suspended here.
    co_await NextFrame();
    if (self->startMode != GridMode::None && GridManager::Instance) {
      GridManager::Instance->SetActiveGridModeInAllGrids(self->startMode, false);
    }
    if (self->tintAtStart) self->Tint();
    self->FollowModes();
  }(this));
}

// Connects the hover and selection events of whichever modes the hub has; a missing mode is
// skipped. Each call adds a further set of connections to `_modes`, so it is meant to run once.
void PlacementGridsShowcase::FollowModes() {
  const Ref<GridManager> hub = GridManager::Instance;
  if (!hub) return;
  const auto follow = [this](auto& event, const Ref<SceneObject>& marker, bool shown) {
    // The marker and the flag are captured by value because the handler outlives this call; the
    // kept connection goes into `_modes`.
    _modes.push_back(
        event.Connect([this, marker, shown](Ref<BuildableObject> object) { Mark(object, marker, shown); }));
  };
  Ref<BuildableObjectDestroyer> destroyer;
  if (hub->TryGetBuildableObjectDestroyer(destroyer)) {
    follow(destroyer->OnBuildableObjectHoverEnter, destroyMarker, true);
    follow(destroyer->OnBuildableObjectHoverExit, destroyMarker, false);
    // This event also passes the grid, so it does not fit `follow`. It clears every frame of the
    // object, not just the destroyer's.
    _modes.push_back(destroyer->OnBuildableObjectDestroyedInternal.Connect(
        [this](Ref<Tessarel>, Ref<BuildableObject> object) { Unmark(object); }));
  }
  Ref<BuildableObjectMover> mover;
  if (hub->TryGetBuildableObjectMover(mover)) {
    // The mover and the selector share one hover marker, so an object has a single hover frame for
    // both. Selection has a marker of its own and can show beside it.
    follow(mover->OnBuildableObjectHoverEnter, hoverMarker, true);
    follow(mover->OnBuildableObjectHoverExit, hoverMarker, false);
  }
  Ref<BuildableObjectSelector> selector;
  if (hub->TryGetBuildableObjectSelector(selector)) {
    follow(selector->OnBuildableObjectHoverEnter, hoverMarker, true);
    follow(selector->OnBuildableObjectHoverExit, hoverMarker, false);
    follow(selector->OnBuildableObjectSelected, selectedMarker, true);
    follow(selector->OnBuildableObjectDeselected, selectedMarker, false);
  }
}

// Shows or removes one kind of frame for an object. Frames are filed by object and then by marker
// template, so a repeated enter makes no second frame, and an exit without an enter does nothing.
void PlacementGridsShowcase::Mark(const Ref<BuildableObject>& object, const Ref<SceneObject>& marker, bool shown) {
  if (!object || !marker) return;
  Markers& markers = _marked[object];
  const auto found = markers.find(marker.Get());
  if (!shown) {
    if (found == markers.end()) return;
    if (found->second) Destroy(found->second);
    markers.erase(found);
    return;
  }
  // An entry whose frame has since been destroyed does not count as shown; a new frame is made and
  // replaces it below.
  if (found != markers.end() && found->second) return;
  // A flat frame under the object, as wide as its outline; on a wall, behind it on the wall's face.
  const Bounds bounds = object->CalculateBounds();
  if (bounds.IsEmpty()) return;
  const Vec3 size = bounds.Size(), centre = bounds.Center();
  const auto planar = object->GetOccupiedGridSystem().As<PlanarTessarel>();
  const bool onWall = planar && planar->Plane() == GridPlane::XY;
  const Ref<SceneObject> made =
      onWall ? Instantiate(marker, Vec3{centre.x, centre.y, bounds.max.z}, Quat::Euler(-90, 0, 0))
             : Instantiate(marker, Vec3{centre.x, bounds.min.y, centre.z}, Quat());
  if (!made) return;
  // On a wall the frame is tipped by 90 degrees, so its local z runs along the object's height. An
  // object 2 wide, 1 high and 3 deep gets 2.8 by 3.8 on the floor and 2.8 by 1.8 on a wall.
  const float across = (onWall ? size.y : size.z) + 2 * MARKER_MARGIN;
  made->SetLocalScale({size.x + 2 * MARKER_MARGIN, 1, across});
  markers[marker.Get()] = made;
}

void PlacementGridsShowcase::Unmark(const Ref<BuildableObject>& object) {
  const auto found = _marked.find(object);
  if (found == _marked.end()) return;
  for (const auto& [kind, made] : found->second) {
    if (made) Destroy(made);
  }
  _marked.erase(found);
}

void PlacementGridsShowcase::Update() {
  // Ctrl+C is left out so that a copy shortcut does not colour the cells.
  if (Input::WasPressed(Key::C) && !Input::IsCtrlDown()) Tint();
  if (Input::WasPressed(Key::Backspace)) ClearTints();
  if (Input::WasPressed(Key::V)) NextView();
}

void PlacementGridsShowcase::NextView() {
  // The test for an empty list also guards the remainder below against division by zero.
  if (!viewCamera || views.empty()) return;
  // With three views, index 2 is followed by 0. An empty entry still takes its turn, but the
  // camera stays where it is.
  _view = (_view + 1) % views.size();
  if (const Ref<SceneObject>& view = views[_view]) viewCamera->SetPose(view->Position(), view->Rotation());
}

void PlacementGridsShowcase::Tint() {
  for (const Ref<Tessarel>& grid : grids) {
    if (!grid) continue;
    for (const CellTint& tint : tints)
      grid->SetRuntimeObjectGridGeneratedTextureCellColor(tint.cell, tint.color, true, 0);
  }
}

void PlacementGridsShowcase::ClearTints() {
  for (const Ref<Tessarel>& grid : grids) {
    if (grid) grid->SetAllRuntimeObjectGridGeneratedTextureToDefault();
  }
}

}  // namespace velkor
