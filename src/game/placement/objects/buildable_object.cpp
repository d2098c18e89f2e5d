/*
 * Carries a buildable object from waking up to standing on a grid: it gets an identity, listens to
 * the destroyer, selector and mover, and, when it was laid out in the scene by hand, has itself
 * replaced by a placed copy. The base class does the ray casts, the final positioning, the layers
 * and the bounds. The grid, edge, corner and free kinds add their own definition, rotation and
 * placement request. Both tasks started here wait for the end of a frame before they look up the
 * hub. The free functions at the end hold the rules for surface heights, names and identities.
 */
#include "game/placement/objects/buildable_object.h"

#include <cmath>
#include <random>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/modes/buildable_object_mover.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/objects/buildable_free_object_snapper.h"

namespace velkor {
namespace {

const RegisterTypes<BuildableGridObject, BuildableEdgeObject, BuildableCornerObject, BuildableFreeObject,
                    BuildableObjectConfigurator, BuildableFreeObjectSnapper>
    registered;

/// Identities must not repeat across runs, since saves keep them: they come from a stream of their own, seeded by the
/// system rather than by the run's seed, and so draw nothing from the simulation's.
WorldLocal<std::optional<RandomStream>> identityStream;

// The stream is made on first use. Two draws from the system's device are joined, one as the upper
// half, to fill a 64-bit seed.
RandomStream& IdentityStream() {
  std::optional<RandomStream>& stream = *identityStream;
  if (!stream) {
    std::random_device device;
    stream.emplace((static_cast<std::uint64_t>(device()) << 32) ^ device());
  }
  return stream.value();
}

/// Its size in its plane: (x, z) on the ground, (x, y) on a wall; zero when no grid system decides.
Vec2 TrueScaleOn(const Ref<Tessarel>& gridSystem, Vec3 objectScale) {
  if (!gridSystem) return {};
  if (gridSystem.Is<TessarelXZ>()) return {objectScale.x, objectScale.z};
  return {objectScale.x, objectScale.y};
}

// A placed object is measured on its own grid system and one not yet placed on the hub's active
// one. With neither, the result is zero.
Vec2 TrueScale(const BuildableObject& object) {
  Ref<Tessarel> decides = object.GetOccupiedGridSystem();
  if (!decides && GridManager::Instance) decides = GridManager::Instance->GetActiveTessarel();
  return TrueScaleOn(decides, object.GetObjectScale());
}

/// The point on its own axis where the surface lies, added to its coordinate across the plane.
Vec3 RaisedBy(GridAxis axis, Vec3 position, float height) {
  return axis == GridAxis::XZ ? position + Vec3{0, height, 0} : position + Vec3{0, 0, height};
}

// The scene rotation of the kinds that turn a quarter at a time (grid and edge objects), or by any of the three
// rotation types (corner and free objects).

template <class Kind>
void ReadFourDirectionalSceneRotation(const Kind& kind, FourDirectionalRotation& fourDirectional,
                                      EightDirectionalRotation& eightDirectional, float& free) {
  // These kinds have only one rotation, so the other two outputs are set to neutral values rather
  // than left as the caller had them.
  fourDirectional = kind.objectRotation;
  eightDirectional = EightDirectionalRotation::North;
  free = 0;
}

template <class Kind>
void ReadSceneRotation(const Kind& kind, FourDirectionalRotation& fourDirectional,
                       EightDirectionalRotation& eightDirectional, float& free) {
  fourDirectional = kind.sceneObjectFourDirectionalRotation;
  eightDirectional = kind.sceneObjectEightDirectionalRotation;
  free = kind.sceneObjectFreeRotation;
}

template <class Kind>
void WriteSceneRotation(Kind& kind, FourDirectionalRotation fourDirectional, EightDirectionalRotation eightDirectional,
                        float free) {
  kind.sceneObjectFourDirectionalRotation = fourDirectional;
  kind.sceneObjectEightDirectionalRotation = eightDirectional;
  kind.sceneObjectFreeRotation = free;
}

/// Asks the grid system for a placed copy of a corner or free scene object, on the surface under it and turned as it
/// is turned.
template <class Kind>
void PlaceTurnedSceneObject(const Kind& kind, const Ref<Tessarel>& gridSystem, Ref<BuildableObjectSO> definition,
                            Vec3 worldPosition, float height) {
  // Without a grid system there is nobody to ask, and no copy is made.
  if (!gridSystem) return;
  gridSystem->SetInputBuildableObjectPlacement(
      true, false, std::move(definition), RaisedBy(kind.gridAxis, worldPosition, height),
      kind.sceneObjectFourDirectionalRotation, kind.sceneObjectEightDirectionalRotation, kind.sceneObjectFreeRotation,
      false, kind.verticalGridIndex, false, false);
}

}  // namespace

// The four kinds call this first and then add fields of their own. The identity and the occupied
// grid system are not among the described fields.
void BuildableObject::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, enableBoundEvents, gridAxis, activateGizmos, lockAutoGenerationAndValues, objectScale,
                objectCenter, objectCustomPivot, activeSceneObject, verticalGridIndex);
}

// Each object that wakes draws a fresh identity, so a copy does not share that of its template.
// Code that wants to keep an older identity has to write it after this.
void BuildableObject::Awake() { uniqueID = NewUniqueID(); }

// Runs on each enabling, since `OnDisable` drops the connections that the previous run made.
void BuildableObject::OnEnable() { StartTask(LateStart()); }

void BuildableObject::OnDisable() { UnsubscribeFromEvents(); }

// Only an object laid out in the scene goes on to register itself. The second test leaves out one
// that already has a grid system, which would otherwise ask for yet another copy of itself.
void BuildableObject::Start() {
  if (activeSceneObject && !occupiedGridSystem) StartTask(RegisterSceneObject());
}

// Connects this object to whichever of the three modes the hub can give. A missing mode is passed
// over and the others are still connected. Without a hub the object hears nothing until it is
// enabled again.
Task<> BuildableObject::LateStart() {
  co_await EndOfFrame();
  const Ref<GridManager> hub = GridManager::Instance;
  if (!hub) co_return;
  // Connections left from an earlier run go first; otherwise each notice would arrive twice after
  // the object had been enabled again.
  UnsubscribeFromEvents();
  // The handler captures `this`, so its connection must not outlive the object. Keeping it in
  // `_modeConnections` is what lets `OnDisable` end it; an event connected by other means would be
  // missed there.
  auto connect = [this](auto& event, void (BuildableObject::*handler)(Ref<BuildableObject>)) {
    _modeConnections.push_back(
        event.Connect([this, handler](Ref<BuildableObject> object) { (this->*handler)(object); }));
  };
  if (hub->TryGetBuildableObjectDestroyer(buildableObjectDestroyer)) {
    connect(buildableObjectDestroyer->OnBuildableObjectHoverEnter,
            &BuildableObject::OnHoverEnterByBuildableObjectDestroyerDelegate);
    connect(buildableObjectDestroyer->OnBuildableObjectHoverExit,
            &BuildableObject::OnHoverExitByBuildableObjectDestroyerDelegate);
  }
  if (hub->TryGetBuildableObjectSelector(buildableObjectSelector)) {
    connect(buildableObjectSelector->OnBuildableObjectHoverEnter,
            &BuildableObject::OnHoverEnterByBuildableObjectSelectorDelegate);
    connect(buildableObjectSelector->OnBuildableObjectHoverExit,
            &BuildableObject::OnHoverExitByBuildableObjectSelectorDelegate);
    connect(buildableObjectSelector->OnBuildableObjectSelected,
            &BuildableObject::OnSelectedByBuildableObjectSelectorDelegate);
    connect(buildableObjectSelector->OnBuildableObjectDeselected,
            &BuildableObject::OnDeselectedByBuildableObjectSelectorDelegate);
  }
  if (hub->TryGetBuildableObjectMover(buildableObjectMover)) {
    connect(buildableObjectMover->OnBuildableObjectHoverEnter,
            &BuildableObject::OnHoverEnterByBuildableObjectMoverDelegate);
    connect(buildableObjectMover->OnBuildableObjectHoverExit,
            &BuildableObject::OnHoverExitByBuildableObjectMoverDelegate);
    connect(buildableObjectMover->OnBuildableObjectStartMoving,
            &BuildableObject::OnBuildableObjectStartMovingByBuildableObjectMoverDelegate);
    connect(buildableObjectMover->OnBuildableObjectEndMoving,
            &BuildableObject::OnBuildableObjectEndMovingByBuildableObjectMoverDelegate);
  }
}

void BuildableObject::UnsubscribeFromEvents() { _modeConnections.clear(); }

// The modes announce each notice to all connected objects, so each one picks out those about
// itself here. With three objects connected, a hover over one calls three handlers and fires at
// most one bound event.
void BuildableObject::PassOn(const Ref<BuildableObject>& reported, Signal<>& boundEvent) {
  if (enableBoundEvents && reported == this) boundEvent();
}

void BuildableObject::OnHoverEnterByBuildableObjectDestroyerDelegate(Ref<BuildableObject> buildableObject) {
  PassOn(buildableObject, OnHoverEnterByBuildableObjectDestroyerBoundEvent);
}
void BuildableObject::OnHoverExitByBuildableObjectDestroyerDelegate(Ref<BuildableObject> buildableObject) {
  PassOn(buildableObject, OnHoverExitByBuildableObjectDestroyerBoundEvent);
}
void BuildableObject::OnHoverEnterByBuildableObjectSelectorDelegate(Ref<BuildableObject> buildableObject) {
  PassOn(buildableObject, OnHoverEnterByBuildableObjectSelectorBoundEvent);
}
void BuildableObject::OnHoverExitByBuildableObjectSelectorDelegate(Ref<BuildableObject> buildableObject) {
  PassOn(buildableObject, OnHoverExitByBuildableObjectSelectorBoundEvent);
}
void BuildableObject::OnSelectedByBuildableObjectSelectorDelegate(Ref<BuildableObject> buildableObject) {
  PassOn(buildableObject, OnSelectedByBuildableObjectSelectorBoundEvent);
}
void BuildableObject::OnDeselectedByBuildableObjectSelectorDelegate(Ref<BuildableObject> buildableObject) {
  PassOn(buildableObject, OnDeselectedByBuildableObjectSelectorBoundEvent);
}
void BuildableObject::OnHoverEnterByBuildableObjectMoverDelegate(Ref<BuildableObject> buildableObject) {
  PassOn(buildableObject, OnHoverEnterByBuildableObjectMoverBoundEvent);
}
void BuildableObject::OnHoverExitByBuildableObjectMoverDelegate(Ref<BuildableObject> buildableObject) {
  PassOn(buildableObject, OnHoverExitByBuildableObjectMoverBoundEvent);
}
void BuildableObject::OnBuildableObjectStartMovingByBuildableObjectMoverDelegate(Ref<BuildableObject> buildableObject) {
  PassOn(buildableObject, OnStartMovingByBuildableObjectMoverBoundEvent);
}
void BuildableObject::OnBuildableObjectEndMovingByBuildableObjectMoverDelegate(Ref<BuildableObject> buildableObject) {
  PassOn(buildableObject, OnEndMovingByBuildableObjectMoverBoundEvent);
}

// A scene object finds the grid system under it at the end of its first frame and makes its level the active one;
// at the end of the next it asks that grid system for a placed copy of its definition, then makes way for it.
Task<> BuildableObject::RegisterSceneObject() {
  co_await EndOfFrame();
  const Ref<GridManager> hub = GridManager::Instance;
  // Without a hub the scene object stays where it is, neither placed nor destroyed.
  if (!hub) co_return;
  Ref<BuildableObjectSO> definition;
  // Only the definition is wanted here; the returned flag was already tested in `Start`.
  GetIsActiveSceneObject(definition);
  const LayerMask gridLayers = hub->GetGridSystemLayerMask();
  // A definition may name further surfaces to stand on, such as a floor above the grid. The first
  // cast below looks for the grid alone, the second for whatever lies nearest among both.
  const LayerMask combined = definition ? gridLayers | definition->customSurfaceLayerMask : gridLayers;
  // Taken once, so a move of the object during the second wait does not change where the copy
  // goes.
  const Vec3 position = Position();

  RayHit hit;
  if (TryGetHit(position, gridLayers, hit) && hit.collider) {
    if (const Ref<Tessarel> gridSystem = hit.collider->GetComponent<Tessarel>()) {
      // Levels count from zero: with three levels, 0 to 2 are valid. A bad index ends the task
      // here, so the object stays in the scene instead of being destroyed.
      if (verticalGridIndex < 0 || verticalGridIndex >= gridSystem->GetVerticalGridsCount()) {
        Log::Warning("{}{}: <color=red><b>Invalid Vertical Grid Index! Scene Object Spawn Terminated!</b></color>",
                     LogPrefix(), Name());
        co_return;
      }
      gridSystem->SetActiveVerticalGrid(verticalGridIndex);
    }
  }

  co_await EndOfFrame();
  // `hit` is filled anew here, so what the first cast found plays no part in the placement.
  if (TryGetHit(position, combined, hit) && hit.collider) {
    Ref<Tessarel> gridSystem = hit.collider->GetComponent<Tessarel>();
    // The ray met a custom surface that carries no grid system, so a second ray goes on from that
    // point to find the grid behind it.
    if (!gridSystem) {
      RayHit below;
      if (TryGetHit(hit.point, gridLayers, below) && below.collider)
        gridSystem = below.collider->GetComponent<Tessarel>();
    }
    if (gridSystem) {
      // The surface that was met first gives the height, even when the grid system was found
      // further on. On a wall the coordinate across the plane is z.
      InvokeBuildableObjectPlacement(gridSystem, position, gridAxis == GridAxis::XZ ? hit.point.y : hit.point.z);
    }
  }
  // Reached whether or not a copy was asked for: a scene object with no grid system under it
  // disappears as well.
  Destroy(Ref<SceneObject>(Node()));
}

// On a miss `hit` keeps its former value, so callers must go by the result. The ray runs down for
// an object on the ground and towards +z for one on a wall.
bool BuildableObject::TryGetHit(Vec3 origin, LayerMask layerMask, RayHit& hit) const {
  const bool onGround = gridAxis == GridAxis::XZ;
  const Vec3 start = origin + Vec3{0, onGround ? objectCenter.y : objectCenter.z, 0};
  const Vec3 direction = onGround ? Vec3{0, -1, 0} : Vec3{0, 0, 1};
  const auto found = Physics::Raycast({start, direction}, SCENE_RAY_LENGTH, {.layers = layerMask});
  if (!found) return false;
  hit = *found;
  return true;
}

// Lowers the position when the definition does not raise objects with their level, and hands the
// lowered value back through `position`.
void BuildableObject::StandAt(Vec3& position, const BuildableObjectSO* definition, bool onGround) {
  if (definition && occupiedGridSystem) {
    position = LoweredToFirstLevel(definition->raiseObjectWithVerticalGrids, onGround, position,
                                   occupiedGridSystem->GetVerticalGridHeight(), occupiedVerticalGridIndex);
  }
  Node().SetLocalPosition(position);
  // The parent is set after the position, and the world pose is kept, so that joining the grid
  // system does not move the object. In the reverse order the position would be read in the grid
  // system's space.
  if (definition && definition->setGridSystemAsParent && occupiedGridSystem) {
    Node().SetParent(Ref<SceneObject>(occupiedGridSystem->Node()), Keep::WorldPose);
  }
}

// The definition gives a mask but an object has a single layer, so the highest layer in the mask
// is used, for the children too.
void BuildableObject::ApplyLayerIfNeeded() {
  const Ref<BuildableObjectSO> definition = GetBuildableObjectSO();
  if (!definition || !definition->setSpawnedObjectLayer) return;
  SetLayerRecursive(Node(), GetHighestLayerSet(definition->spawnedObjectLayer));
}

void BuildableObject::SetLayerRecursive(SceneObject& object, int layer) {
  object.SetLayer(layer);
  for (const Ref<SceneObject>& child : object.Children()) {
    // The layer is handed down to each level of descendants; an empty child entry is skipped.
    if (child) SetLayerRecursive(*child, layer);
  }
}

// Returns the number of the highest layer in the mask, and 0 when the value is below 1, which a
// caller cannot tell from a mask that holds only layer 0.
int BuildableObject::GetHighestLayerSet(LayerMask layerMask) {
  // The mask's value as a signed number: with the last bit set it is below 1, as is an empty one.
  const auto value = static_cast<std::int32_t>(layerMask.bits);
  if (value < 1) return 0;
  int layer = -1;
  // Counts the halvings until nothing is left. With layers 3 and 6 set the value is 72, which goes
  // 72, 36, 18, 9, 4, 2, 1: seven steps from -1 give 6.
  for (std::int32_t rest = value; rest >= 1; rest /= 2) ++layer;
  return layer;
}

void BuildableObject::SetBasicGridAreaTrigger() {
  // A trigger that is already there is left alone and not invoked a second time.
  if (GetComponent<BasicGridAreaTrigger>()) return;
  Node().AddComponent<BasicGridAreaTrigger>()->InvokeBasicGridAreaTrigger(TriggerInvokerType());
}

// The base leaves out no layer; the grid kind passes a mask of its own.
Bounds BuildableObject::CalculateBounds() const { return RenderedBounds({}); }

// The box around the rendered children in world space, inactive ones included. When nothing is
// rendered it stays a box of zero size at the world origin.
Bounds BuildableObject::RenderedBounds(LayerMask excluded) const {
  Bounds bounds{Vec3{}, Vec3{}};
  for (const Ref<Renderer>& renderer : Node().GetComponentsInChildren<Renderer>(Search::IncludeInactive)) {
    if (excluded.Has(renderer->Node().Layer())) continue;
    const Bounds own = renderer->WorldBounds();
    if (own.IsEmpty()) continue;
    // A size of zero means that nothing has been taken in yet. The first real box replaces the
    // start value, because including it would stretch the result to the world origin: an object
    // spanning 50 to 52 in x would come out as 0 to 52.
    if (bounds.Size() == Vec3{}) {
      bounds = own;
    } else {
      bounds.Include(own);
    }
  }
  return bounds;
}

// A box collider already on the node is reused, so calling this again reshapes it rather than
// adding another.
void BuildableObject::AddBoxCollider(const Bounds& bounds) {
  const Ref<BoxCollider> box = Node().GetOrAddComponent<BoxCollider>();
  box->SetTrigger(true);
  box->SetShape(bounds.Center(), bounds.Size());
}

// An empty definition is accepted whatever its kind. One of the wrong kind is logged and refused.
bool BuildableObject::AcceptsDefinition(const Ref<BuildableObjectSO>& definition, bool isOfKind) const {
  if (!definition || isOfKind) return true;
  Log::Error("{}{}: <color=red><b>Refused a definition of another kind!</b></color> {}", LogPrefix(), Name(),
             definition->Name());
  return false;
}

// The collider is left out, since it is found or added when the snapper starts.
void BuildableFreeObjectSnapper::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, snapAllFreeObjects, snapFreeObjectCategoriesList);
}

// The grid object.

void BuildableGridObject::Describe(Fields& fields) {
  BuildableObject::Describe(fields);
  VELKOR_FIELDS(fields, debugCellSize, sceneObjectBuildableGridObjectSO, objectRotation);
}

Vec2 BuildableGridObject::GetObjectTrueScale() const { return TrueScale(*this); }

// Measures the object as if it stood on the given grid system, whichever one it occupies.
Vec2 BuildableGridObject::GetObjectTrueScaleOn(const Ref<Tessarel>& gridSystem) const {
  return TrueScaleOn(gridSystem, objectScale);
}

// The definition is written even when the answer is false, so a filled definition does not mean an
// active scene object.
bool BuildableGridObject::GetIsActiveSceneObject(Ref<BuildableObjectSO>& definition) const {
  definition = sceneObjectBuildableGridObjectSO;
  return activeSceneObject;
}

void BuildableGridObject::GetSceneObjectRotation(FourDirectionalRotation& fourDirectional,
                                                 EightDirectionalRotation& eightDirectional, float& free) const {
  ReadFourDirectionalSceneRotation(*this, fourDirectional, eightDirectional, free);
}

// This kind stores its origin cell apart from the list, so the origin need not be the first cell
// listed.
Int2 BuildableGridObject::GetObjectOriginCellPosition(std::optional<std::vector<Int2>>& cells) const {
  cells = objectCellPositionList;
  return objectOriginCellPosition;
}

void BuildableGridObject::SetSceneObjectBuildableObjectSO(Ref<BuildableObjectSO> definition) {
  StoreDefinition(sceneObjectBuildableGridObjectSO, definition);
}

// A grid object turns only by quarters; the other two rotations are accepted for the common
// interface and ignored.
void BuildableGridObject::SetSceneObjectRotation(FourDirectionalRotation fourDirectional, EightDirectionalRotation,
                                                 float) {
  objectRotation = fourDirectional;
}

void BuildableGridObject::SetBuildableObjectSO(Ref<BuildableObjectSO> definition) {
  StoreDefinition(buildableGridObjectSO, definition);
}

// The scene object stands at the middle of its footprint, while the request names the middle of
// one cell at its edge. With cells of 2 and a width of 5 it takes 3 cells; standing at x 10 it
// covers 7 to 13, and the request goes to 10 - 3 + 1 = 8, the middle of the first cell.
void BuildableGridObject::InvokeBuildableObjectPlacement(Ref<Tessarel> gridSystem, Vec3 worldPosition, float height) {
  if (!gridSystem) return;
  const float cell = gridSystem->GetCellSize();
  // A cell size that is not positive gives zero cells instead of a division by zero.
  const auto cellsOf = [cell](float length) { return cell > 0 ? std::ceil(length / cell) : 0.0f; };
  const float across = worldPosition.x - cell * cellsOf(objectScale.x) / 2 + cell / 2;
  const float along = cell * cellsOf(objectScale.z) / 2 - cell / 2;
  const Vec3 position = gridAxis == GridAxis::XZ ? Vec3{across, height, worldPosition.z - along}
                                                 : Vec3{across, worldPosition.y - along, height};
  gridSystem->SetInputBuildableObjectPlacement(true, false, sceneObjectBuildableGridObjectSO, position, objectRotation,
                                               EightDirectionalRotation::North, 0, false, verticalGridIndex, false,
                                               false);
}

// The edge object.

void BuildableEdgeObject::Describe(Fields& fields) {
  BuildableObject::Describe(fields);
  VELKOR_FIELDS(fields, debugCellSize, sceneObjectBuildableEdgeObjectSO, objectRotation, flipEdgeObject);
}

Vec2 BuildableEdgeObject::GetObjectTrueScale() const { return TrueScale(*this); }

Vec2 BuildableEdgeObject::GetObjectTrueScaleOn(const Ref<Tessarel>& gridSystem) const {
  return TrueScaleOn(gridSystem, objectScale);
}

bool BuildableEdgeObject::GetIsActiveSceneObject(Ref<BuildableObjectSO>& definition) const {
  definition = sceneObjectBuildableEdgeObjectSO;
  return activeSceneObject;
}

void BuildableEdgeObject::GetSceneObjectRotation(FourDirectionalRotation& fourDirectional,
                                                 EightDirectionalRotation& eightDirectional, float& free) const {
  ReadFourDirectionalSceneRotation(*this, fourDirectional, eightDirectional, free);
}

// This kind has no origin of its own, so the first cell listed serves as one. An empty list gives
// cell (0, 0), which may also be a real origin; the list that is handed out tells the two apart.
Int2 BuildableEdgeObject::GetObjectOriginCellPosition(std::optional<std::vector<Int2>>& cells) const {
  cells = objectCellPositionList;
  return objectCellPositionList.empty() ? Int2{} : objectCellPositionList.front();
}

void BuildableEdgeObject::SetSceneObjectBuildableObjectSO(Ref<BuildableObjectSO> definition) {
  StoreDefinition(sceneObjectBuildableEdgeObjectSO, definition);
}

void BuildableEdgeObject::SetSceneObjectRotation(FourDirectionalRotation fourDirectional, EightDirectionalRotation,
                                                 float) {
  objectRotation = fourDirectional;
}

void BuildableEdgeObject::SetBuildableObjectSO(Ref<BuildableObjectSO> definition) {
  StoreDefinition(buildableEdgeObjectSO, definition);
}

// The flip set in the scene is passed along with the quarter rotation; the other two rotations go
// in as neutral values.
void BuildableEdgeObject::InvokeBuildableObjectPlacement(Ref<Tessarel> gridSystem, Vec3 worldPosition, float height) {
  if (!gridSystem) return;
  gridSystem->SetInputBuildableObjectPlacement(
      true, false, sceneObjectBuildableEdgeObjectSO, RaisedBy(gridAxis, worldPosition, height), objectRotation,
      EightDirectionalRotation::North, 0, flipEdgeObject, verticalGridIndex, false, false);
}

// The corner object.

void BuildableCornerObject::Describe(Fields& fields) {
  BuildableObject::Describe(fields);
  VELKOR_FIELDS(fields, debugCellSize, sceneObjectBuildableCornerObjectSO, sceneObjectFourDirectionalRotation,
                sceneObjectEightDirectionalRotation, sceneObjectFreeRotation);
}

bool BuildableCornerObject::GetIsActiveSceneObject(Ref<BuildableObjectSO>& definition) const {
  definition = sceneObjectBuildableCornerObjectSO;
  return activeSceneObject;
}

void BuildableCornerObject::GetSceneObjectRotation(FourDirectionalRotation& fourDirectional,
                                                   EightDirectionalRotation& eightDirectional, float& free) const {
  ReadSceneRotation(*this, fourDirectional, eightDirectional, free);
}

// As with edge objects, the first cell listed is the origin, and an empty list yields (0, 0).
Int2 BuildableCornerObject::GetObjectOriginCellPosition(std::optional<std::vector<Int2>>& cells) const {
  cells = objectCellPositionList;
  return objectCellPositionList.empty() ? Int2{} : objectCellPositionList.front();
}

void BuildableCornerObject::SetSceneObjectBuildableObjectSO(Ref<BuildableObjectSO> definition) {
  StoreDefinition(sceneObjectBuildableCornerObjectSO, definition);
}

// All three rotations are stored and later passed on together, so this function does not choose
// between them.
void BuildableCornerObject::SetSceneObjectRotation(FourDirectionalRotation fourDirectional,
                                                   EightDirectionalRotation eightDirectional, float free) {
  WriteSceneRotation(*this, fourDirectional, eightDirectional, free);
}

void BuildableCornerObject::SetBuildableObjectSO(Ref<BuildableObjectSO> definition) {
  StoreDefinition(buildableCornerObjectSO, definition);
}

void BuildableCornerObject::InvokeBuildableObjectPlacement(Ref<Tessarel> gridSystem, Vec3 worldPosition, float height) {
  PlaceTurnedSceneObject(*this, gridSystem, sceneObjectBuildableCornerObjectSO, worldPosition, height);
}

// The free object.

void BuildableFreeObject::Describe(Fields& fields) {
  BuildableObject::Describe(fields);
  VELKOR_FIELDS(fields, sceneObjectBuildableFreeObjectSO, sceneObjectFourDirectionalRotation,
                sceneObjectEightDirectionalRotation, sceneObjectFreeRotation);
}

bool BuildableFreeObject::GetIsActiveSceneObject(Ref<BuildableObjectSO>& definition) const {
  definition = sceneObjectBuildableFreeObjectSO;
  return activeSceneObject;
}

void BuildableFreeObject::GetSceneObjectRotation(FourDirectionalRotation& fourDirectional,
                                                 EightDirectionalRotation& eightDirectional, float& free) const {
  ReadSceneRotation(*this, fourDirectional, eightDirectional, free);
}

// A free object reports one cell and no list, so any list the caller passed in is cleared.
Int2 BuildableFreeObject::GetObjectOriginCellPosition(std::optional<std::vector<Int2>>& cells) const {
  cells.reset();
  return occupiedCellPosition;
}

void BuildableFreeObject::SetSceneObjectBuildableObjectSO(Ref<BuildableObjectSO> definition) {
  StoreDefinition(sceneObjectBuildableFreeObjectSO, definition);
}

void BuildableFreeObject::SetSceneObjectRotation(FourDirectionalRotation fourDirectional,
                                                 EightDirectionalRotation eightDirectional, float free) {
  WriteSceneRotation(*this, fourDirectional, eightDirectional, free);
}

void BuildableFreeObject::SetBuildableObjectSO(Ref<BuildableObjectSO> definition) {
  StoreDefinition(buildableFreeObjectSO, definition);
}

// The same request as for a corner object, with this kind's own definition.
void BuildableFreeObject::InvokeBuildableObjectPlacement(Ref<Tessarel> gridSystem, Vec3 worldPosition, float height) {
  PlaceTurnedSceneObject(*this, gridSystem, sceneObjectBuildableFreeObjectSO, worldPosition, height);
}

// Shared rules.

float GetClosestVerticalGridSnappingHeight(bool snapToTheClosestVerticalGridHeight,
                                           float minimumHeightThresholdPercentage, LayerMask customSurfaceLayerMask,
                                           float gridHeight, float height, float verticalGridHeight) {
  // Heights are left alone when there is no custom surface, when snapping is off, or when the
  // level height is not positive. The last test also keeps the division below from dividing by
  // zero.
  if (customSurfaceLayerMask.bits == 0 || !snapToTheClosestVerticalGridHeight || !(verticalGridHeight > 0)) {
    return height;
  }
  // How many levels the surface lies above the grid, as a fraction. With a grid at 0, levels 3
  // high and a surface at 7 this is 2.33, so the level below is at 6.
  const float levels = (height - gridHeight) / verticalGridHeight;
  const float lower = std::floor(levels) * verticalGridHeight + gridHeight;
  // The threshold is the share of a level that must be reached to go up. At 25 percent the surface
  // at 7 is 1 above its level, more than 0.75, and snaps to 9; at 50 percent it needs 1.5 and
  // falls back to 6. A height exactly on a level stays there, as rounding up and down then agree.
  if (height - lower >= minimumHeightThresholdPercentage / 100 * verticalGridHeight) {
    return std::ceil(levels) * verticalGridHeight + gridHeight;
  }
  return lower;
}

// Takes the level's share out of a position that should not rise with it. Levels count from zero,
// so level 0 does not move. For level 2 with levels 3 high, y drops by 6 on the ground, while z
// grows by 6 on a wall, whose front faces -z.
Vec3 LoweredToFirstLevel(bool raiseObjectWithVerticalGrids, bool onGround, Vec3 position, float verticalGridHeight,
                         int verticalGridIndex) {
  if (raiseObjectWithVerticalGrids) return position;
  const float depth = verticalGridHeight * static_cast<float>(verticalGridIndex);
  return onGround ? position - Vec3{0, depth, 0} : position + Vec3{0, 0, depth};
}

// No grid system also answers false, so callers that only branch on this treat it as a wall.
bool IsOnGroundPlane(const Ref<Tessarel>& gridSystem) { return gridSystem && gridSystem.Is<TessarelXZ>(); }

// The layers that a placement ray may hit: the definition's own surfaces and the grid systems.
// Without a hub only the former remain.
LayerMask PlacementSurfaceMask(const BuildableObjectSO& definition) {
  const LayerMask grids = GridManager::Instance ? GridManager::Instance->GetGridSystemLayerMask() : LayerMask{};
  return definition.customSurfaceLayerMask | grids;
}

// Strips the marks of copying and the white space around what is left, so " Wall (Clone)" becomes
// "Wall".
std::string CleanedObjectName(std::string_view name) {
  constexpr std::string_view CLONE = "(Clone)";
  std::string cleaned(name);
  // The search starts over after each removal, because taking one mark out can join the text
  // around it into another: "((Clone)Clone)" first becomes "(Clone)" and then nothing.
  for (auto at = cleaned.find(CLONE); at != std::string::npos; at = cleaned.find(CLONE))
    cleaned.erase(at, CLONE.size());
  const auto first = cleaned.find_first_not_of(" \t\r\n");
  // A name with nothing but white space left comes back empty; without this test `first` would not
  // be a valid position.
  if (first == std::string::npos) return {};
  const auto last = cleaned.find_last_not_of(" \t\r\n");
  return cleaned.substr(first, last - first + 1);
}

// Draws 128 random bits and lays them out as a version 4 UUID, in groups of 8, 4, 4, 4 and 12
// hexadecimal digits.
std::string NewUniqueID() {
  RandomStream& random = IdentityStream();
  std::array<std::uint32_t, 4> words{random.NextBits(), random.NextBits(), random.NextBits(), random.NextBits()};
  // The version and variant bits of a random identifier.
  words[1] = (words[1] & 0xFFFF0FFFu) | 0x00004000u;
  // Forces the top two bits to binary 10, so the fourth group begins with 8, 9, a or b.
  words[2] = (words[2] & 0x3FFFFFFFu) | 0x80000000u;
  // The two middle words are each split into halves of 16 bits, and padding with zeros keeps the
  // length fixed at 36 characters.
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:04x}{:08x}", words[0], words[1] >> 16, words[1] & 0xFFFFu,
                     words[2] >> 16, words[2] & 0xFFFFu, words[3]);
}

}  // namespace velkor
