#pragma once

#include <optional>
#include <vector>

#include "game/placement/grid/free_object_spline.h"
#include "game/placement/grid/grid_types.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/previews/placement_preview.h"

namespace velkor {

class GridManager;
class PlanarTessarel;
class Tessarel;

/// Shows where a free object would go: one copy at the point under the pointer, turned by the definition's rotation
/// type or to face the surface it rests on, and tinted by whether it may go there. While a spline placement is drawn,
/// copies stand along the curve at the grid system's spacing instead, as the placement will lay them.
class BuildableFreeObjectGhost final : public PlacementPreview {
 public:
  static constexpr std::string_view RUNTIME_SPLINE_CONTAINER_NAME = "RuntimeSplineContainerGhost";

  void Describe(Fields& fields) { PlacementPreview::Describe(fields); }

  /// Whether the object may go under the pointer, or where a spline's copy stands.
  bool IsVisualObjectPlaceable(bool isSplineVisual, Vec3 splineVisualPosition);
  /// The spline's copies, in the order they stand along it.
  const std::vector<Ref<SceneObject>>& GetSplineVisuals() const { return ghostTransformVisualList; }
  const FreeObjectSpline& GetSpline() const { return buildableFreeObjectSpline; }

 private:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override { StopListening(); }
  void ListenToPlacements(GridManager& hub) override;

  void UpdateActiveBuildableObjects();
  void RefreshGhostObjectVisual(bool askedBySpline);
  void UpdateVisualMaterials() override;
  /// Turned to face the surface under it when the definition asks and there is one, else by its rotation.
  Quat TargetRotation(Vec3 surfaceNormal) const;
  /// The point under the pointer, and the normal of the surface there when the definition turns to it.
  Vec3 PointerPosition(Vec3& surfaceNormal) const;
  /// The turn that the definition's rotation type gives the active rotation, in degrees.
  float RotationAngle() const;

  void StartAndUpdateFreeObjectSplinePlacementGhost(Vec3 worldPosition);
  void UpdateFreeObjectSplinePlacementGhostObjects();
  void SpawnTemporaryGhostVisualsAlongSpline();
  void EndFreeObjectSplinePlacement();
  void DestroySplineVisuals();

  // NOLINTBEGIN(readability-identifier-naming): the names that the record gives these
  Ref<Tessarel> activeTessarel;
  Ref<GridManager> gridManager;
  Ref<BuildableFreeObjectSO> activeBuildableObjectSO;
  std::optional<RandomPrefabs> activeBuildableObjectSORandomPrefab;
  FreeObjectPlacementType activeBuildableFreeObjectSOPlacementType = FreeObjectPlacementType::SinglePlacement;
  FreeObjectSpline buildableFreeObjectSpline;
  float buildableFreeObjectSplineObjectSpacing = 0;
  bool buildableFreeObjectSplineEditing = false;
  // The copies' holder is the base's `boxPlacementHolderObject`, which the object grid's mask reads.
  std::vector<Ref<SceneObject>> ghostTransformVisualList;
  // NOLINTEND(readability-identifier-naming)
  /// What the spline's copies were laid for: they are laid again when any of it changes.
  struct SplineLayout {
    float spacing = 0;
    std::size_t knots = 0;
    float angle = 0;
    bool operator==(const SplineLayout&) const = default;
  };
  std::optional<SplineLayout> _laidOut;
  Ref<SceneObject> _runtimeSplineContainer;  ///< carries the spline, under the grid system, while one is drawn
};

}  // namespace velkor
