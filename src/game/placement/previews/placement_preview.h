#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/signal.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/layers.h"
#include "game/placement/grid/grid_plane.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableObject;
class BuildableObjectSO;
class GridManager;
class Material;
class PlanarTessarel;
class Tessarel;
struct RandomPrefabs;

/// What a placement preview tells the object grid, whose alpha mask can follow it: the preview's visual object (the
/// copy of the active definition under the pointer) or, during a multi-placement, the holder of its copies. It also
/// holds the mechanics that every preview shares: the copies' layer, their tint and the smoothing of their motion.
class PlacementPreview : public Component {
 public:
  static constexpr float ADDITIVE_SCALE =
      0.01f;  ///< added to a copy's parent's scale, so that it shows over the object
  static constexpr std::string_view GRID_AREA_VISUAL_GENERATOR_QUAD_NAME = "GridAreaVisualGeneratorQuad";
  static constexpr float BOX_PLACEMENT_OBJECT_GRID_ALPHA_MASK_SCALE_MULTIPLIER = 1.5f;
  static constexpr std::string_view BOX_PLACEMENT_HOLDER_NAME = "Box Placement Holder";

  LayerMask ghostObjectLayer;           ///< the copies go on its highest layer
  float ghostObjectMoveSpeed = 25;      ///< rate at which the copy closes on its target, per second
  float ghostObjectRotationSpeed = 25;  ///< the same for its turn

  void Describe(Fields& fields);

  /// The visual object, and whether there is one.
  bool TryGetGhostObjectVisual(Ref<SceneObject>& ghostObjectVisual) const;
  /// The holder of a multi-placement's copies, and whether there is one.
  bool TryGetBoxPlacementHolderObject(Ref<SceneObject>& boxPlacementHolderObject) const;
  /// The size of what is shown, for the mask to widen by: during a drag, the stretch between its two ends, widened by
  /// half again and rounded to whole cells.
  Vec3 GetObjectScaleForObjectGridAlphaMask() const;
  /// Where what is shown stands: during a drag, the middle of its two ends, on whole cells.
  Vec3 GetObjectPositionForObjectGridAlphaMask() const;

  void SetGhostObjectVisual(Ref<SceneObject> visual) { ghostTransformVisual = visual; }
  void SetBoxPlacementHolderObject(Ref<SceneObject> holder) { boxPlacementHolderObject = holder; }

  /// The layer of `mask` that the copies take: its highest, or 0 for none or for the last layer of all.
  static int GhostLayerOf(LayerMask mask);
  /// The invalid material where the object may not go and the definition has one, else the valid one, else none.
  static Ref<Material> GetPlacementMaterial(const BuildableObjectSO& definition, bool placeable);
  /// Every mesh at and under `object` drawn with `material`, except under a layer of `excludedLayers` or a quad of a
  /// grid area's visual.
  static void ApplyMaterial(SceneObject& object, const Ref<Material>& material, LayerMask excludedLayers);
  /// `object` and everything under it on `layer`, except under a layer of `excludedLayers`.
  static void SetLayerRecursive(SceneObject& object, int layer, LayerMask excludedLayers);

 protected:
  PlacementPreview() = default;

  /// A copy of `prefab` at the world's origin that knows a preview made it.
  static Ref<SceneObject> InstantiateVisual(const Ref<SceneObject>& prefab);
  /// The share of the way to its target that a copy moves in this frame at `speed`.
  static float SmoothingFactor(float speed);

  // What the previews of every kind do alike.

  /// From the end of the first frame: the hub's notices that build the single copy again (a change of grid system,
  /// which `tessarel` then follows, of the pointer's being on a grid, of the definition or mode, and every placement),
  /// and the hub's grid system. A preview without a hub stays idle.
  void ListenToHub(Ref<GridManager>& hub, Ref<Tessarel>& tessarel, const std::function<void()>& refresh);
  /// What the preview listens to besides, once the hub is known.
  virtual void ListenToPlacements(GridManager& /*hub*/) {}
  void StopListening() { _connections.clear(); }
  bool IsListening() const { return _listening; }
  void KeepConnection(Connection connection) { _connections.push_back(std::move(connection)); }

  /// The copy of the entry's preview template, told that it may trip basic area volumes. An entry without a preview
  /// template takes its object's, on the definition too, so that every later preview finds it.
  static Ref<SceneObject> MakeVisual(BuildableObjectSO& definition, RandomPrefabs& entry);
  /// The first entry's preview template, else its object's, without writing it back: what the copies of a drag show.
  static Ref<SceneObject> MakeFirstEntryVisual(const BuildableObjectSO& definition);
  /// A parent of `name` for a copy, under `under` with no offset or turn, grown by the additive scale; the copy stands
  /// at its pivot.
  static Ref<SceneObject> ParentOf(const Ref<SceneObject>& visual, std::string_view name,
                                   const Ref<SceneObject>& under);
  /// Puts the single copy under a parent of the definition's name under this preview's object.
  void AttachSingleVisual(const Ref<SceneObject>& visual, const BuildableObjectSO& definition);
  /// The single copy of the entry made and attached, tinted and put on the preview layer; false when there is none.
  bool ShowSingleVisual(BuildableObjectSO& definition, RandomPrefabs& entry);
  /// What every frame does: the single copy goes outside build mode or without a definition, and every copy is
  /// tinted anew.
  void KeepSingleVisualToBuildMode(Tessarel& tessarel);
  /// The tint of every copy, by whether its object may go where it stands.
  virtual void UpdateVisualMaterials() {}
  /// Takes the single copy away.
  void ClearSpawnedObjects();
  /// Eases this preview's object towards a place, and towards a turn, each at its speed.
  void MoveTowards(Vec3 position);
  void TurnTowards(Quat rotation);

  /// Where the pointer meets a grid of the hub: through the custom surfaces it first lands on (`firstHit`), then on
  /// to the grid; `direct` when it met the grid itself.
  struct PointerOnGrid {
    Vec3 position;
    Vec3 firstHit;
    bool direct = false;
  };
  static PointerOnGrid PointAtGrid(GridPlane plane, LayerMask customSurfaces, const GridManager& hub);

  static GridPlane PlaneOf(const Ref<Tessarel>& tessarel);
  /// A turn of `degrees` in a grid's plane: about up on the ground, about depth on a wall, `wallSign` telling which
  /// way the wall turns.
  static Quat PlaneTurn(GridPlane plane, float degrees, float wallSign);
  /// Back to level 0 for a definition that is not raised with the levels: down on the ground, forwards on a wall.
  static Vec3 LevelCorrected(Vec3 target, const BuildableObjectSO& definition, Tessarel& tessarel, GridPlane plane);
  /// How a definition of the cell kinds sets its object on the surfaces under it, among the levels.
  struct SurfaceSnapping {
    LayerMask customSurfaceLayerMask;
    bool snapToTheClosestVerticalGridHeight = false;
    float minimumHeightThresholdPercentage = 0;

    template <class Definition>
    static SurfaceSnapping Of(const Definition& definition) {
      return {definition.customSurfaceLayerMask, definition.snapToTheClosestVerticalGridHeight,
              definition.minimumHeightThresholdPercentage};
    }
    /// The height (depth on a wall) that a surface at `height` snaps to, over a grid at `gridHeight`.
    float Height(Tessarel& tessarel, float height, float gridHeight) const;
  };
  /// The corner point nearest to the pointer of the cell it points at, set on the surface under it: what edge and
  /// corner previews stand on. `corner` is the corner that won.
  static Vec3 SnapToNearestCorner(PlanarTessarel& tessarel, const SurfaceSnapping& snapping, const GridManager& hub,
                                  CornerObjectCellDirection& corner);
  /// Whether an object that holds a place may give way to a placement there, as the placement judges it.
  static bool OccupantGivesWay(Tessarel& tessarel, const GridManager& hub, const Ref<BuildableObject>& occupant);
  /// What the areas say of a place, each kind as the definition listens to it: basic enablers or the enablers of the
  /// definition's kind enable it, whatever the disablers say; else basic disablers or those of its kind disable it.
  enum class AreaVerdict { Enabled, Disabled, Silent };
  static AreaVerdict AreasSay(Tessarel& tessarel, const BuildableObjectSO& definition,
                              const std::function<bool()>& enabled, const std::function<bool()>& disabled);
  static bool AllowedByAreas(Tessarel& tessarel, const BuildableObjectSO& definition,
                             const std::function<bool()>& enabled, const std::function<bool()>& disabled) {
    return AreasSay(tessarel, definition, enabled, disabled) != AreaVerdict::Disabled;
  }
  /// The two ends of a multi-placement under way, in the cells of its grid, which the object grid's mask then covers.
  struct DragEnds {
    Vec3 start;
    Vec3 end;
    float cellSize = 0;
  };
  virtual std::optional<DragEnds> DragUnderWay() const { return std::nullopt; }
  /// In third person any place goes; else the grid system's distance rule.
  static bool WithinReach(Tessarel& tessarel, const GridManager& hub, Vec3 worldPosition);

  Ref<SceneObject> ghostTransformVisual;
  Ref<SceneObject> parentTransform;
  Ref<SceneObject> boxPlacementHolderObject;

 private:
  std::vector<Connection> _connections;
  bool _listening = false;
};

}  // namespace velkor
