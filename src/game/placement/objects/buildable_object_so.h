#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/asset.h"
#include "engine/scene/fields.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableCornerObjectSO;
class Item;
class Material;
class RandomStream;
class SceneObject;
class Tessarel;
class Sprite;

// What can be placed on a grid: one definition asset per placeable thing, shared by every grid system, preview and
// placed copy. It names the thing, says which templates make the placed object and its preview, how the preview is
// coloured, which surfaces and layers matter, what a player may do with a placed copy and what happens to the ground
// under it. Definitions are shared, so per-placement state lives on the placed object; only the grid system's
// switches of the active definition and the previews' filling of a missing preview template ever write one.

/// A category keys placed objects in the cells: a cell holds one object per category of each kind. Categories are
/// compared by identity alone.
class BuildableGridObjectCategorySO final : public Asset {
 public:
  void Describe(Fields&) {}
};
class BuildableEdgeObjectCategorySO final : public Asset {
 public:
  void Describe(Fields&) {}
};
class BuildableCornerObjectCategorySO final : public Asset {
 public:
  void Describe(Fields&) {}
};
class BuildableFreeObjectCategorySO final : public Asset {
 public:
  void Describe(Fields&) {}
};

/// A tab of the placement panels and of the mission editor's object browser.
class BuildableObjectUICategorySO final : public Asset {
 public:
  std::string categoryName;
  Ref<Sprite> categoryIcon;

  void Describe(Fields& fields);
};

/// The edge of a terrain brush.
enum class BrushType : std::int32_t { Soft = 0, Hard = 1 };

/// How the tangents of a free-object placement spline are made.
enum class SplineTangetMode : std::int32_t { AutoSmooth = 0, Linear = 1 };

/// One template among which a placement draws, by weight.
struct RandomPrefabs {
  Ref<SceneObject> objectPrefab;       ///< its root carries the placed-object component of the definition's kind
  Ref<SceneObject> ghostObjectPrefab;  ///< the preview's; the previews fill in the object's own when none
  float probability = 0;               ///< relative weight

  void Describe(Fields& fields);
  bool operator==(const RandomPrefabs&) const = default;
};

/// Draws an entry by weight: a point in [0, total] and the first entry whose running sum reaches it. None from an
/// empty list; with every weight 0 a point of 0 still takes the first.
std::optional<RandomPrefabs> ChooseRandomPrefab(const std::vector<RandomPrefabs>& randomPrefabs, RandomStream& random);
/// The same walk for a point that is already drawn.
std::optional<RandomPrefabs> RandomPrefabAt(const std::vector<RandomPrefabs>& randomPrefabs, float point);

/// The base of the four kinds of definition.
class BuildableObjectSO : public Asset {
 public:
  std::string objectName;  ///< shown by the editor's hierarchy and inspector
  Ref<Sprite> objectIcon;  ///< on its button in the browsers and on the selection portrait
  Ref<BuildableObjectUICategorySO> buildableObjectUICategorySO;
  std::vector<RandomPrefabs> randomPrefabs;
  bool eachPlacementUseRandomPrefab = true;  ///< draw a new entry after every placement
  Ref<Material> validPlacementMaterial;      ///< the preview's where it may be placed
  Ref<Material> invalidPlacementMaterial;
  LayerMask excludedMaterialChangeLayers = LayerMask::Of(9);  ///< keep their own materials and stay out of bounds
  bool setSpawnedObjectLayer = false;
  LayerMask spawnedObjectLayer;  ///< its highest layer is the one used
  bool setGridSystemAsParent = false;
  bool useObjectGridCustomAlphaMaskScale = false;
  Vec2 objectGridCustomAlphaMaskScale;  ///< metres the object grid's mask widens by, in place of the preview's size
  LayerMask customSurfaceLayerMask;     ///< surfaces it may rest on besides the grid; empty: no height snapping
  bool raiseObjectWithVerticalGrids = true;
  bool enablePlaceAndDeselect = false;  ///< finishing a placement also clears the active definition and mode
  bool affectByBasicAreaDisablers = true;
  bool affectByAreaDisablers = true;
  bool affectByBasicAreaEnablers = true;
  bool affectByAreaEnablers = true;
  bool isObjectReplacable = false;  ///< a placement onto it destroys it instead of being refused
  bool replacingObjectIgnoreCustomConditions = true;
  bool isObjectSelectable = true;
  bool isSelectedObjectRotatable = true;
  bool isObjectDestructable = true;
  bool isObjectMovable = true;
  bool enableTerrainInteractions = false;  ///< on the ground plane only, where the placement ray hit a terrain
  bool flattenTerrain = false;
  float flattenerSize = 0;  ///< metres, radius
  bool removeTerrainDetails = false;
  float detailsRemoverSize = 0;  ///< metres, radius
  bool paintTerrainTexture = false;
  int terrainTextureIndex = 0;
  float painterBrushSize = 0;  ///< metres, radius
  BrushType painterBrushType = BrushType::Hard;
  float painterBrushOpacity = 1;  ///< 0..1
  float painterBrushFallOff = 0;

  void Describe(Fields& fields);

 protected:
  BuildableObjectSO() = default;
};

/// A thing of a rectangular footprint of whole cells.
class BuildableGridObjectSO : public BuildableObjectSO {
 public:
  Ref<Item> unitItem;    ///< the game unit that it stands for in the mission editor
  std::string objectId;  ///< or the mission object, when it is none: a building's or a spawner's id in the script
  Ref<BuildableGridObjectCategorySO> buildableGridObjectCategorySO;
  bool snapToTheClosestVerticalGridHeight = false;
  float minimumHeightThresholdPercentage = 25;  ///< of a level's height
  bool freezeRotation = false;                  ///< every placement uses the rotation below
  FourDirectionalRotation fourDirectionalRotation = FourDirectionalRotation::North;
  GridObjectPlacementType placementType = GridObjectPlacementType::SinglePlacement;
  float intervalBetweenEachPlacement = 0;  ///< seconds between the copies of one multi-placement
  bool spawnOnlyAtEndPoints = false;

  void Describe(Fields& fields);

  static FourDirectionalRotation GetNextDirectionClockwise(FourDirectionalRotation direction);
  static FourDirectionalRotation GetNextDirectionCounterClockwise(FourDirectionalRotation direction);
  /// Degrees: North 0, East 90, South 180, West 270.
  static int GetRotationAngle(FourDirectionalRotation direction);

  /// The footprint in cells before rotation: the template's size in its plane over the cell size, rounded up.
  /// Measured in the plane of `placingGrid` when one is given, as a placement gives it.
  Int2 GetObjectSizeRelativeToCellSize(float cellSize, const RandomPrefabs& randomPrefab,
                                       const Ref<Tessarel>& placingGrid = {}) const;
  /// From the origin cell to the corner of the turned footprint where the object's pivot stands.
  Int2 GetObjectRotationOffset(FourDirectionalRotation direction, float cellSize, const RandomPrefabs& randomPrefab,
                               const Ref<Tessarel>& placingGrid = {}) const;
  /// The cells that the turned footprint covers from `start`, the width's cells in the outer loop.
  std::vector<Int2> GetObjectCellPositionsList(Int2 start, FourDirectionalRotation direction, float cellSize,
                                               const RandomPrefabs& randomPrefab,
                                               const Ref<Tessarel>& placingGrid = {}) const;
  /// The unit item's id, or the object's name without one.
  std::string GetUnitId() const;
};

/// A thing along cell edges: walls, fences.
class BuildableEdgeObjectSO final : public BuildableObjectSO {
 public:
  Ref<BuildableEdgeObjectCategorySO> buildableEdgeObjectCategorySO;
  bool snapToTheClosestVerticalGridHeight = false;
  float minimumHeightThresholdPercentage = 25;
  EdgeObjectPlacementType placementType = EdgeObjectPlacementType::FourDirectionWirePlacement;
  float intervalBetweenEachPlacement = 0;
  bool freezeRotation = false;
  FourDirectionalRotation fourDirectionalRotation = FourDirectionalRotation::North;
  bool isObjectFlipped = false;
  bool mergeWithBuildableCornerObject = false;  ///< each edge brings a corner object at its start
  Ref<BuildableCornerObjectSO> buildableCornerObjectSO;
  bool onlyUsedWithGhostObject = false;  ///< the merged corner is shown with the preview but not placed alone

  void Describe(Fields& fields);

  static FourDirectionalRotation GetNextDirectionClockwise(FourDirectionalRotation direction);
  static FourDirectionalRotation GetNextDirectionCounterClockwise(FourDirectionalRotation direction);
  /// An edge template lies along its own x axis; this turns it to run towards the direction: North 270, East 0.
  static int GetRotationAngle(FourDirectionalRotation direction);
  /// How many cell edges it covers.
  int GetObjectLengthRelativeToCellSize(float cellSize, const RandomPrefabs& randomPrefab) const;
};

/// The four- and eight-way turns that corner and free objects share.
struct DirectionalRotations {
  static FourDirectionalRotation GetNextFourDirectionalDirectionClockwise(FourDirectionalRotation direction);
  static FourDirectionalRotation GetNextFourDirectionalDirectionCounterClockwise(FourDirectionalRotation direction);
  static EightDirectionalRotation GetNextEightDirectionalDirectionClockwise(EightDirectionalRotation direction);
  static EightDirectionalRotation GetNextEightDirectionalDirectionCounterClockwise(EightDirectionalRotation direction);
  static int GetFourDirectionalRotationAngle(FourDirectionalRotation direction);
  static int GetEightDirectionalRotationAngle(EightDirectionalRotation direction);
};

/// A thing on cell corners: posts, pillars.
class BuildableCornerObjectSO final : public BuildableObjectSO, public DirectionalRotations {
 public:
  Ref<BuildableCornerObjectCategorySO> buildableCornerObjectCategorySO;
  bool snapToTheClosestVerticalGridHeight = false;
  float minimumHeightThresholdPercentage = 25;
  CornerObjectRotationType rotationType = CornerObjectRotationType::FourDirectionalRotation;
  float freeRotationSpeed = 100;
  bool freezeRotation = false;
  FourDirectionalRotation fourDirectionalRotation = FourDirectionalRotation::North;
  EightDirectionalRotation eightDirectionalRotation = EightDirectionalRotation::North;
  float freeRotation = 0;  ///< degrees
  CornerObjectPlacementType placementType = CornerObjectPlacementType::SinglePlacement;
  float intervalBetweenEachPlacement = 0;
  bool spawnOnlyAtEndPoints = false;

  void Describe(Fields& fields);
};

/// A thing that stands anywhere: props, vehicles off the grid.
class BuildableFreeObjectSO final : public BuildableObjectSO, public DirectionalRotations {
 public:
  bool faceCollidingSurfaceNormalDirection = false;  ///< turned to face along the normal of what it stands on
  LayerMask surfaceNormalDirectionLayerMask;
  Ref<BuildableFreeObjectCategorySO> buildableFreeObjectCategorySO;
  FreeObjectRotationType rotationType = FreeObjectRotationType::FourDirectionalRotation;
  float freeRotationSpeed = 100;
  bool freezeRotation = false;
  FourDirectionalRotation fourDirectionalRotation = FourDirectionalRotation::North;
  EightDirectionalRotation eightDirectionalRotation = EightDirectionalRotation::North;
  float freeRotation = 0;  ///< degrees
  FreeObjectPlacementType placementType = FreeObjectPlacementType::SinglePlacement;
  float intervalBetweenEachPlacement = 0;  ///< seconds between the copies of one spline placement
  float objectBaseSpacingAlongSpline = 1;  ///< metres between copies along a spline when one starts
  float objectMinSpacingAlongSpline = 1;
  float objectMaxSpacingAlongSpline = 1;
  bool objectRotateToSplineDirection = false;
  float spacingChangeSmoothness = 1;  ///< rate of a spacing change, per second
  SplineTangetMode splineTangetMode = SplineTangetMode::AutoSmooth;
  bool closedSpline = false;
  bool affectByFreeObjectSnappers = true;

  void Describe(Fields& fields);
};

}  // namespace velkor
