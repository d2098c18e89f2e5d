/*
 * Shows and hides the quads that mark grid cells, by blending the colours of the shared material
 * over several frames. For an area, Start builds quads and material, a task then connects to the
 * manager, selector and mover, and their events pass through small filters into StartFade, which
 * runs one fade at a time. The fades and Update share `objectsActiveSelf`, so hidden quads are not
 * bent onto the ground. The cell indicator has no fades: it rebuilds its quads when the active
 * grid system changes.
 */
#include "game/placement/visuals/grid_area_visual_generator.h"

#include <algorithm>
#include <cmath>

#include "engine/render/material.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/modes/buildable_object_mover.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {
namespace {

const RegisterTypes<GridAreaVisualGenerator, GridCellIndicatorVisualGenerator> registered;

// A blend by a fraction of the remaining distance comes ever closer without landing on the target,
// so a fade ends once within this margin.
constexpr float FADE_DONE = 0.01f;  ///< on every channel

// Moves by the fraction k of what is left: from 1 to 0 with k = 0.25 gives 0.75, then 0.5625. The
// steps shrink as the target nears.
Color Towards(Color from, Color to, float k) {
  return {from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k,
          from.a + (to.a - from.a) * k};
}

bool Reached(Color a, Color b) {
  return std::abs(a.r - b.r) < FADE_DONE && std::abs(a.g - b.g) < FADE_DONE && std::abs(a.b - b.b) < FADE_DONE &&
         std::abs(a.a - b.a) < FADE_DONE;
}

}  // namespace

// The area visual.

void GridAreaVisualGenerator::Describe(Fields& fields) {
  GridQuadVisual::Describe(fields);
  // `isInstantiatedByGhostObject` is not listed, as Start reads it from the placed object.
  VELKOR_FIELDS(fields, gridAxis, updateOnPositionChange, isAttachedToABuildableObject, buildableObject,
                deactivateOnGhostMode, deactivateAfterBuild, toggleOnSelect, toggleOnMove, activateOnDefaultMode,
                activateOnBuildMode, activateOnDestroyMode, activateOnSelectMode, activateOnMoveMode);
}

void GridAreaVisualGenerator::Start() {
  previousTransformPosition = Position();
  const bool attached = isAttachedToABuildableObject == IsAttachedToABuildableObject::Yes;
  if (attached) {
    if (buildableObject) isInstantiatedByGhostObject = buildableObject->GetIsInstantiatedByGhostObject();
    if (isInstantiatedByGhostObject) {
      // Returning here leaves the preview without quads, material or subscriptions, so no later
      // event can start a fade on it.
      if (deactivateOnGhostMode) {
        objectsActiveSelf = false;
        return;
      }
      updateOnPositionChange = true;
    } else if (deactivateAfterBuild) {
      // The material is set up only further down; FadeOut waits for it, so starting the fade first
      // is fine.
      StartFade(FadeOut());
    }
  }
  GenerateQuads(gridAxis);
  SetupMaterials();
  StartTask(LateSubscribe());
  // An attached area ignores grid modes; it is either fading out by now or stays shown.
  if (attached) return;
  const Ref<GridManager> manager = GridManager::Instance;
  const Ref<Tessarel> active = manager ? manager->GetActiveTessarel() : Ref<Tessarel>{};
  if (!active) return;  // shown until the next change of mode
  StartFade(CanDisplayOnGridMode(active->GetActiveGridMode()) ? FadeIn() : FadeOut());
}

Task<> GridAreaVisualGenerator::LateSubscribe() {
  // Start has read the current mode itself, so only changes after this frame need the
  // subscription. The selector and mover are looked up once, here; one that turns up later is not
  // heard. The handlers capture `this`, which is why OnDestroy drops the connections.
  co_await EndOfFrame();
  const Ref<GridManager> manager = GridManager::Instance;
  if (!manager) co_return;
  _connections.push_back(manager->OnActiveGridModeChanged.Connect(
      [this](Ref<Tessarel> gridSystem, GridMode mode) { OnActiveGridModeChanged(gridSystem, mode); }));
  Ref<BuildableObjectSelector> selector;
  if (manager->TryGetBuildableObjectSelector(selector)) {
    _connections.push_back(selector->OnBuildableObjectSelected.Connect(
        [this](Ref<BuildableObject> object) { OnSelectedByBuildableObjectSelectorDelegate(object); }));
    _connections.push_back(selector->OnBuildableObjectDeselected.Connect(
        [this](Ref<BuildableObject> object) { OnDeselectedByBuildableObjectSelectorDelegate(object); }));
  }
  Ref<BuildableObjectMover> mover;
  if (manager->TryGetBuildableObjectMover(mover)) {
    _connections.push_back(mover->OnBuildableObjectStartMoving.Connect(
        [this](Ref<BuildableObject> object) { OnBuildableObjectStartMovingByBuildableObjectMoverDelegate(object); }));
    _connections.push_back(mover->OnBuildableObjectEndMoving.Connect(
        [this](Ref<BuildableObject> object) { OnBuildableObjectEndMovingByBuildableObjectMoverDelegate(object); }));
  }
}

void GridAreaVisualGenerator::OnDestroy() { _connections.clear(); }

void GridAreaVisualGenerator::Update() {
  // HasMoved comes last and is asked only while the area is shown and set to follow and bend.
  if (objectsActiveSelf && updateOnPositionChange && warpAroundSurfaceBelow && HasMoved()) {
    UpdateAllQuadVertices(gridAxis);
  }
}

bool GridAreaVisualGenerator::CanDisplayOnGridMode(GridMode gridMode) const {
  switch (gridMode) {
    case GridMode::None: return activateOnDefaultMode;
    case GridMode::BuildMode: return activateOnBuildMode;
    case GridMode::DestroyMode: return activateOnDestroyMode;
    case GridMode::SelectMode: return activateOnSelectMode;
    case GridMode::MoveMode: return activateOnMoveMode;
  }
  // Reached only by a value outside the enumeration, which shows nothing.
  return false;
}

// Compares unique ids rather than references; a missing object on either side is no match.
bool GridAreaVisualGenerator::IsOwn(const Ref<BuildableObject>& object) const {
  // Without its placed object it counts as a placed one that nothing selects or moves.
  return isAttachedToABuildableObject == IsAttachedToABuildableObject::Yes && buildableObject && object &&
         object->GetUniqueID() == buildableObject->GetUniqueID();
}

void GridAreaVisualGenerator::OnActiveGridModeChanged(Ref<Tessarel>, GridMode gridMode) {
  // Only free-standing areas follow the mode, whichever grid system reports it.
  if (isAttachedToABuildableObject != IsAttachedToABuildableObject::No) return;
  StartFade(CanDisplayOnGridMode(gridMode) ? FadeIn() : FadeOut());
}

void GridAreaVisualGenerator::OnSelectedByBuildableObjectSelectorDelegate(Ref<BuildableObject> object) {
  if (toggleOnSelect && IsOwn(object)) SetInputEnableGridAreaVisual();
}

void GridAreaVisualGenerator::OnDeselectedByBuildableObjectSelectorDelegate(Ref<BuildableObject> object) {
  if (toggleOnSelect && IsOwn(object)) SetInputDisableGridAreaVisual();
}

void GridAreaVisualGenerator::OnBuildableObjectStartMovingByBuildableObjectMoverDelegate(Ref<BuildableObject> object) {
  if (toggleOnMove && IsOwn(object)) SetInputEnableGridAreaVisual();
}

void GridAreaVisualGenerator::OnBuildableObjectEndMovingByBuildableObjectMoverDelegate(Ref<BuildableObject> object) {
  if (toggleOnMove && IsOwn(object)) SetInputDisableGridAreaVisual();
}

// Fades.

void GridAreaVisualGenerator::SetInputEnableGridAreaVisual() { StartFade(FadeIn()); }

void GridAreaVisualGenerator::SetInputDisableGridAreaVisual() { StartFade(FadeOut()); }

void GridAreaVisualGenerator::StartFade(Task<> fade) {
  // Two fades running together would pull the same material towards opposite colours. The new one
  // starts from the colours the cancelled one left, so turning back midway makes no jump.
  _fade.Cancel();
  _fade = StartTask(std::move(fade));
}

Task<> GridAreaVisualGenerator::FadeIn() {
  // The quads go active before the first blend, or the fade would run unseen.
  for (const Ref<SceneObject>& quad : quads) {
    if (quad) quad->SetActive(true);
  }
  objectsActiveSelf = true;
  while (!visualSharedMaterial) co_await NextFrame();
  while (visualSharedMaterial) {
    Material& material = *visualSharedMaterial;
    // A quarter of FadeOut's rate: at speed 8 and a 0.02 s frame k is 0.04 here and 0.16 there.
    // The clamp keeps a long frame from overshooting the target.
    const float k = std::clamp(colorTransitionSpeed * 0.25f * Time::Delta(), 0.0f, 1.0f);
    const Color color = Towards(material.GetColor(cellColorOverrideID), cellShowColor, k);
    const Color glow = Towards(material.GetColor(hdrOverrideID), cellShowColorHDR, k);
    material.SetColor(cellColorOverrideID, color);
    material.SetColor(hdrOverrideID, glow);
    if (Reached(color, cellShowColor) && Reached(glow, cellShowColorHDR)) co_return;
    co_await NextFrame();
  }
}

Task<> GridAreaVisualGenerator::FadeOut() {
  while (!visualSharedMaterial) co_await NextFrame();
  while (visualSharedMaterial) {
    Material& material = *visualSharedMaterial;
    const float k = std::clamp(colorTransitionSpeed * Time::Delta(), 0.0f, 1.0f);
    const Color color = Towards(material.GetColor(cellColorOverrideID), cellHideColor, k);
    const Color glow = Towards(material.GetColor(hdrOverrideID), cellHideColorHDR, k);
    material.SetColor(cellColorOverrideID, color);
    material.SetColor(hdrOverrideID, glow);
    // Quads are switched off only once both colours have arrived; a fade cancelled earlier leaves
    // them active.
    if (Reached(color, cellHideColor) && Reached(glow, cellHideColorHDR)) {
      for (const Ref<SceneObject>& quad : quads) {
        if (quad) quad->SetActive(false);
      }
      objectsActiveSelf = false;
      co_return;
    }
    co_await NextFrame();
  }
}

// The cell indicator.

GridAxis GridCellIndicatorVisualGenerator::Axis() const {
  // Any grid system other than a TessarelXZ is drawn on the XY plane.
  return activeTessarel.As<TessarelXZ>() ? GridAxis::XZ : GridAxis::XY;
}

void GridCellIndicatorVisualGenerator::Start() {
  const Ref<GridManager> manager = GridManager::Instance;
  if (manager) {
    // Must be set before GenerateQuads, since Axis reads it.
    activeTessarel = manager->GetActiveTessarel();
    _activeTessarelChanged = manager->OnActiveTessarelChanged.Connect(
        [this](Ref<Tessarel> gridSystem) { OnActiveTessarelChanged(gridSystem); });
  }
  previousTransformPosition = Position();
  GenerateQuads(Axis());
  SetupMaterials();
}

void GridCellIndicatorVisualGenerator::OnActiveTessarelChanged(Ref<Tessarel> gridSystem) {
  activeTessarel = gridSystem;
  // The old quads lie on the previous plane, so they go before new ones are made, and the material
  // is set up again for the new ones.
  ClearQuads();
  GenerateQuads(Axis());
  SetupMaterials();
}

void GridCellIndicatorVisualGenerator::Update() {
  if (warpAroundSurfaceBelow && HasMoved()) UpdateAllQuadVertices(Axis());
}

void GridCellIndicatorVisualGenerator::OnDestroy() { _activeTessarelChanged.Disconnect(); }

}  // namespace velkor
