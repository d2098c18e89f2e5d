/*
 * Gives the placement previews their common machinery: it follows the hub, makes and tints copies,
 * eases them along and probes the surfaces under the pointer. ListenToHub subscribes one frame
 * late and answers the shared notices by running the caller's refresh. ShowSingleVisual makes a
 * copy, hangs it under a parent on the preview's own node, tints it and sets its layer;
 * ClearSpawnedObjects undoes that. The parent and the visual are set and cleared as a pair, and
 * the other methods take an empty visual to mean that nothing is shown.
 */
#include "game/placement/previews/placement_preview.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/task.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/planar_tessarel.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

constexpr float SECOND_RAY_LENGTH = 9999;    // metres
constexpr float POINTER_RAY_LENGTH = 99999;  // metres
constexpr float PROBE_DISTANCE = 1000;       // metres in front of the surface that a probe starts from

}  // namespace

void PlacementPreview::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, ghostObjectLayer, ghostObjectMoveSpeed, ghostObjectRotationSpeed);
}

bool PlacementPreview::TryGetGhostObjectVisual(Ref<SceneObject>& ghostObjectVisual) const {
  ghostObjectVisual = ghostTransformVisual;
  return static_cast<bool>(ghostObjectVisual);
}

bool PlacementPreview::TryGetBoxPlacementHolderObject(Ref<SceneObject>& holder) const {
  holder = boxPlacementHolderObject;
  return static_cast<bool>(holder);
}

Vec3 PlacementPreview::GetObjectScaleForObjectGridAlphaMask() const {
  if (const std::optional<DragEnds> drag = DragUnderWay()) {
    // To the nearest whole number, halves to the even one.
    const auto axis = [c = drag->cellSize](float start, float end) {
      // The extra `c` counts the start's own cell, so a drag that has not moved still measures one
      // cell. With cells of 2 and a scaled span of 5, 5 / 2 = 2.5 rounds to 2, which gives 2 + 4 =
      // 6. The cell size must not be zero.
      return c + c * std::nearbyint(std::abs(end - start) * BOX_PLACEMENT_OBJECT_GRID_ALPHA_MASK_SCALE_MULTIPLIER / c);
    };
    const auto [s, e, c] = *drag;
    return {axis(s.x, e.x), axis(s.y, e.y), axis(s.z, e.z)};
  }
  if (!ghostTransformVisual) return {};
  const Ref<BuildableObject> placed = ghostTransformVisual->GetComponentInChildren<BuildableObject>();
  return placed ? placed->GetObjectScale() : Vec3{};
}

Vec3 PlacementPreview::GetObjectPositionForObjectGridAlphaMask() const {
  if (const std::optional<DragEnds> drag = DragUnderWay()) {
    const auto axis = [c = drag->cellSize](float start, float end) {
      // The middle of the drag, rounded to a multiple of the cell size: with cells of 2, ends at 0
      // and 6 give 3 / 2 = 1.5, which rounds to 2 and lands on 4.
      return c * std::nearbyint((start + end) / 2 / c);
    };
    const auto [s, e, c] = *drag;
    return {axis(s.x, e.x), axis(s.y, e.y), axis(s.z, e.z)};
  }
  return ghostTransformVisual ? ghostTransformVisual->Position() : Vec3{};
}

int PlacementPreview::GhostLayerOf(LayerMask mask) {
  // The highest layer in the mask wins: with bits 4 and 6 set, 31 - 25 = 6. An empty mask would
  // give 31 - 32 = -1, hence the fallback to layer 0.
  if (mask.bits == 0 || mask.Has(31)) return 0;
  return 31 - std::countl_zero(mask.bits);
}

Ref<Material> PlacementPreview::GetPlacementMaterial(const BuildableObjectSO& definition, bool placeable) {
  // A definition that has no invalid material shows its valid one in both cases.
  if (!placeable && definition.invalidPlacementMaterial) return definition.invalidPlacementMaterial;
  return definition.validPlacementMaterial;
}

void PlacementPreview::ApplyMaterial(SceneObject& object, const Ref<Material>& material, LayerMask excludedLayers) {
  // An excluded layer ends the walk here, so everything below such an object keeps its materials
  // too, whatever layer it is on.
  if (excludedLayers.Has(object.Layer())) return;
  if (const Ref<MeshRenderer> mesh = object.GetComponent<MeshRenderer>()) {
    std::fill(mesh->materials.begin(), mesh->materials.end(), material);
  }
  for (const Ref<SceneObject>& child : object.Children()) {
    // The grid area quad is recognised by name alone; renaming it would let the tint overwrite its
    // material and those of its children.
    if (child && child->Name() != GRID_AREA_VISUAL_GENERATOR_QUAD_NAME) ApplyMaterial(*child, material, excludedLayers);
  }
}

void PlacementPreview::SetLayerRecursive(SceneObject& object, int layer, LayerMask excludedLayers) {
  // Tested before the layer is overwritten. An excluded object keeps its layer, and so do its
  // children, which lets a later ApplyMaterial still recognise and skip it.
  if (excludedLayers.Has(object.Layer())) return;
  object.SetLayer(layer);
  for (const Ref<SceneObject>& child : object.Children()) {
    if (child) SetLayerRecursive(*child, layer, excludedLayers);
  }
}

Ref<SceneObject> PlacementPreview::InstantiateVisual(const Ref<SceneObject>& prefab) {
  if (!prefab) return {};
  const Ref<SceneObject> visual = Instantiate(prefab, Vec3{}, Quat());
  if (!visual) return {};
  if (const Ref<BuildableObject> placed = visual->GetComponent<BuildableObject>()) {
    placed->SetIsInstantiatedByGhostObject(true);
  }
  return visual;
}

// The share of the remaining way to cover this frame: a speed of 10 over 0.02 s gives 0.2. A long
// frame of 0.5 s would give 5, and the upper bound of 1 keeps the copy from overshooting its
// target.
float PlacementPreview::SmoothingFactor(float speed) { return std::clamp(Time::Delta() * speed, 0.0f, 1.0f); }

// `hub` and `tessarel` must be fields that live as long as the preview's connections, because the
// task and the handlers write to them through pointers long after this call returns.
void PlacementPreview::ListenToHub(Ref<GridManager>& hub, Ref<Tessarel>& tessarel,
                                   const std::function<void()>& refresh) {
  // The hub and the grid systems settle in the first frame; the preview listens from its end.
  StartTask([](PlacementPreview* self, Ref<GridManager>* hubField, Ref<Tessarel>* tessarelField,
               std::function<void()> rebuild) -> Task<> {
    // What is used after this suspension came in as parameters, which the coroutine's frame keeps.
    // Captures would belong to the temporary lambda and be gone by now.
    co_await NextFrame();
    *hubField = GridManager::Instance;
    // Without a hub nothing is connected and `_listening` stays unset.
    if (!*hubField) co_return;
    GridManager& grids = **hubField;
    self->KeepConnection(grids.OnActiveTessarelChanged.Connect([tessarelField, rebuild](Ref<Tessarel> active) {
      *tessarelField = active;
      // Runs after the field is assigned, so that the refresh already sees the new grid.
      rebuild();
    }));
    self->KeepConnection(grids.OnIsMousePointerOnGridChanged.Connect([rebuild](bool) { rebuild(); }));
    self->KeepConnection(
        grids.OnActiveBuildableSOChanged.Connect([rebuild](Ref<Tessarel>, Ref<BuildableObjectSO>) { rebuild(); }));
    self->KeepConnection(grids.OnActiveGridModeChanged.Connect([rebuild](Ref<Tessarel>, GridMode) { rebuild(); }));
    // A definition of several templates then shows the one drawn for the next placement.
    self->KeepConnection(
        grids.OnBuildableObjectPlaced.Connect([rebuild](Ref<Tessarel>, Ref<BuildableObject>) { rebuild(); }));
    self->ListenToPlacements(grids);
    *tessarelField = grids.GetActiveTessarel();
    // Set last, once the connections stand and the field holds the grid that became active before
    // they did.
    self->_listening = true;
  }(this, &hub, &tessarel, refresh));
}

Ref<SceneObject> PlacementPreview::MakeVisual(BuildableObjectSO& definition, RandomPrefabs& entry) {
  if (!entry.ghostObjectPrefab) {
    // Filled in on the definition's own entry, so that every later preview finds it.
    for (RandomPrefabs& shared : definition.randomPrefabs) {
      if (shared == entry) shared.ghostObjectPrefab = entry.objectPrefab;
    }
    // Changed only after the loop, which compares the shared entries with this one as it was
    // passed in.
    entry.ghostObjectPrefab = entry.objectPrefab;
  }
  const Ref<SceneObject> visual = InstantiateVisual(entry.ghostObjectPrefab);
  if (!visual) return {};
  if (const Ref<BuildableObject> placed = visual->GetComponent<BuildableObject>()) placed->SetBasicGridAreaTrigger();
  return visual;
}

// Unlike MakeVisual, takes the first entry instead of a given one, and falls back to the object's
// prefab without writing that into the definition.
Ref<SceneObject> PlacementPreview::MakeFirstEntryVisual(const BuildableObjectSO& definition) {
  if (definition.randomPrefabs.empty()) return {};
  const RandomPrefabs& first = definition.randomPrefabs.front();
  const Ref<SceneObject> visual =
      InstantiateVisual(first.ghostObjectPrefab ? first.ghostObjectPrefab : first.objectPrefab);
  if (!visual) return {};
  if (const Ref<BuildableObject> placed = visual->GetComponent<BuildableObject>()) placed->SetBasicGridAreaTrigger();
  return visual;
}

Ref<SceneObject> PlacementPreview::ParentOf(const Ref<SceneObject>& visual, std::string_view name,
                                            const Ref<SceneObject>& under) {
  const Ref<SceneObject> parent = SceneObject::Create(name);
  if (under) parent->SetParent(under, Keep::LocalPose);
  parent->SetLocalPosition({});
  parent->SetLocalRotation(Quat());
  visual->SetParent(parent, Keep::LocalPose);
  visual->SetLocalPosition({});
  visual->SetLocalRotation(Quat());
  // The increase goes on the parent, so the visual's own local scale stays as its template has it.
  parent->SetLocalScale(parent->LocalScale() + Vec3{ADDITIVE_SCALE, ADDITIVE_SCALE, ADDITIVE_SCALE});
  return parent;
}

void PlacementPreview::AttachSingleVisual(const Ref<SceneObject>& visual, const BuildableObjectSO& definition) {
  // Hanging it under the preview's node lets MoveTowards and TurnTowards carry the copy along. The
  // old parent is overwritten, not destroyed, so ClearSpawnedObjects has to run first or the
  // earlier copy stays in the scene.
  parentTransform = ParentOf(visual, definition.objectName, Ref<SceneObject>(Node()));
  ghostTransformVisual = visual;
}

bool PlacementPreview::ShowSingleVisual(BuildableObjectSO& definition, RandomPrefabs& entry) {
  const Ref<SceneObject> visual = MakeVisual(definition, entry);
  if (!visual) return false;
  AttachSingleVisual(visual, definition);
  UpdateVisualMaterials();
  SetLayerRecursive(*parentTransform, GhostLayerOf(ghostObjectLayer), definition.excludedMaterialChangeLayers);
  return true;
}

void PlacementPreview::KeepSingleVisualToBuildMode(Tessarel& tessarel) {
  if (tessarel.GetActiveGridMode() != GridMode::BuildMode || !tessarel.GetActiveBuildableObjectSO()) {
    ClearSpawnedObjects();
  }
  // Runs even when the copy has just been cleared, so each override has to cope with an empty
  // visual.
  UpdateVisualMaterials();
}

void PlacementPreview::ClearSpawnedObjects() {
  // The visual is the parent's child and goes with it; both references are then emptied, since
  // other methods test them.
  if (parentTransform) Destroy(parentTransform);
  parentTransform = {};
  ghostTransformVisual = {};
}

void PlacementPreview::MoveTowards(Vec3 position) {
  const Vec3 current = Position();
  // Covers a share of what is left, so the copy slows as it nears: with a factor of 0.2, a way
  // from 0 to 10 goes to 2, then to 3.6.
  Node().SetPosition(current + (position - current) * SmoothingFactor(ghostObjectMoveSpeed));
}

void PlacementPreview::TurnTowards(Quat rotation) {
  Node().SetRotation(Lerp(Node().Rotation(), rotation, SmoothingFactor(ghostObjectRotationSpeed)));
}

PlacementPreview::PointerOnGrid PlacementPreview::PointAtGrid(GridPlane plane, LayerMask customSurfaces,
                                                              const GridManager& hub) {
  PointerOnGrid pointer;
  pointer.position = MouseInteractionUtilities::GetMouseWorldPositionWithCustomSurface(
      customSurfaces, hub.gridSystemLayerMask, grid_plane::TowardsFirstLevel(plane, SECOND_RAY_LENGTH), pointer.direct,
      pointer.firstHit, POINTER_RAY_LENGTH);
  return pointer;
}

GridPlane PlacementPreview::PlaneOf(const Ref<Tessarel>& tessarel) {
  const auto planar = tessarel.As<PlanarTessarel>();
  // A grid that is not a PlanarTessarel is treated as lying on the ground.
  return planar ? planar->Plane() : GridPlane::XZ;
}

Quat PlacementPreview::PlaneTurn(GridPlane plane, float degrees, float wallSign) {
  // `wallSign` counts only on a wall, where 90 degrees with a sign of -1 becomes -90 about z.
  return plane == GridPlane::XZ ? Quat::Euler(0, degrees, 0) : Quat::Euler(0, 0, wallSign * degrees);
}

Vec3 PlacementPreview::LevelCorrected(Vec3 target, const BuildableObjectSO& definition, Tessarel& tessarel,
                                      GridPlane plane) {
  if (definition.raiseObjectWithVerticalGrids) return target;
  // A wall's levels stand towards -z.
  const float offset = tessarel.GetVerticalGridHeight() * static_cast<float>(tessarel.GetActiveVerticalGridIndex());
  // With levels 3 apart and index 2 active the offset is 6: a ground target at y = 6 comes down to
  // 0, and a wall target at z = -6 comes back to 0.
  if (plane == GridPlane::XZ) {
    target.y -= offset;
  } else {
    target.z += offset;
  }
  return target;
}

float PlacementPreview::SurfaceSnapping::Height(Tessarel& tessarel, float height, float gridHeight) const {
  // The helper takes the grid's height before the measured one, the reverse of this method's
  // order. Both are floats, so a mix-up would compile.
  return GetClosestVerticalGridSnappingHeight(snapToTheClosestVerticalGridHeight, minimumHeightThresholdPercentage,
                                              customSurfaceLayerMask, gridHeight, height,
                                              tessarel.GetVerticalGridHeight());
}

Vec3 PlacementPreview::SnapToNearestCorner(PlanarTessarel& tessarel, const SurfaceSnapping& snapping,
                                           const GridManager& hub, CornerObjectCellDirection& corner) {
  const GridPlane plane = tessarel.Plane();
  // These names bind by the order of PointerOnGrid's members, so reordering the struct would
  // change what each one holds.
  const auto [pointer, firstHit, direct] = PointAtGrid(plane, snapping.customSurfaceLayerMask, hub);
  const Vec3 cell = tessarel.GetActiveGridCellWorldPosition(tessarel.GetActiveGridCellPosition(pointer));
  Vec3 point = tessarel.GetClosestCorner(pointer, cell, corner);
  const LayerMask layers = snapping.customSurfaceLayerMask | hub.gridSystemLayerMask;
  if (plane == GridPlane::XZ) {
    // The corner settles only the place within the plane. The depth comes from the pointer or the
    // first hit, and stays so if the probe below meets nothing.
    point.y = direct ? pointer.y : firstHit.y;
    const auto hit = Physics::Raycast({point + Vec3{0, PROBE_DISTANCE, 0}, {0, -1, 0}}, INF, {.layers = layers});
    if (hit) point.y = snapping.Height(tessarel, hit->point.y, tessarel.Position().y);
  } else {
    point.z = direct ? pointer.z : firstHit.z;
    // The same probe turned for a wall: it starts 1000 in front, at smaller z, and looks along +z,
    // so z plays the part of the height.
    const auto hit = Physics::Raycast({point - Vec3{0, 0, PROBE_DISTANCE}, {0, 0, 1}}, INF, {.layers = layers});
    if (hit) point.z = snapping.Height(tessarel, hit->point.z, tessarel.Position().z);
  }
  return point;
}

bool PlacementPreview::OccupantGivesWay(Tessarel& tessarel, const GridManager& hub,
                                        const Ref<BuildableObject>& occupant) {
  // An empty cell has nothing in the way.
  if (!occupant) return true;
  const Ref<BuildableObjectSO> definition = occupant->GetBuildableObjectSO();
  // Only whether the hub has a destroyer matters here; the one it hands back is not used.
  Ref<BuildableObjectDestroyer> destroyer;
  // As the placement judges it: only an occupant that a placement can take away gives way.
  return !tessarel.GetIsObjectMoving() && definition && definition->isObjectReplacable &&
         definition->isObjectDestructable && hub.TryGetBuildableObjectDestroyer(destroyer);
}

PlacementPreview::AreaVerdict PlacementPreview::AreasSay(Tessarel& tessarel, const BuildableObjectSO& definition,
                                                         const std::function<bool()>& enabled,
                                                         const std::function<bool()>& disabled) {
  // Enablers are asked first, so where both kinds apply the enabler wins. The callbacks run only
  // if the definition heeds such areas and the basic check has not already settled the matter.
  if ((definition.affectByBasicAreaEnablers && tessarel.IsBuildableObjectEnabledByBasicGridAreaEnablers()) ||
      (definition.affectByAreaEnablers && enabled())) {
    return AreaVerdict::Enabled;
  }
  if ((definition.affectByBasicAreaDisablers && tessarel.IsBuildableObjectDisabledByBasicGridAreaDisablers()) ||
      (definition.affectByAreaDisablers && disabled())) {
    return AreaVerdict::Disabled;
  }
  return AreaVerdict::Silent;
}

bool PlacementPreview::WithinReach(Tessarel& tessarel, const GridManager& hub, Vec3 worldPosition) {
  // In third person the grid's distance check is skipped, so every position counts as within
  // reach.
  return hub.GetActiveCameraMode() == CameraMode::ThirdPerson ||
         tessarel.CheckPlacementDistanceForGhostObject(worldPosition);
}

}  // namespace velkor
