#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/component.h"
#include "game/core/terrain/forest/planted_forest.h"

namespace velkor {

class ForestPainter;
class ForestStreamer;
class HeightMap;
class MeshRenderer;
class Terrain;
struct RenderView;

/// The solid part of a tree, at scale 1. A tree without one stops nothing.
class TreeTrunk final : public Component {
 public:
  float height = 3;  ///< metres; never less than most of the tree
  float radius = 0.3f;
  float crownBase = 0;  ///< metres up to the lowest leaves; 0: a crown that stops nothing

  void Describe(Fields& fields);
};

/// A map's trees. None of them is a scene object: the picture, the trunk colliders and the spotters each ask for the
/// cells that they need, and all get the same trees.
class StreamedTerrainForest final : public Component {
 public:
  static inline Ref<StreamedTerrainForest> Active;

  struct Prototype {
    Ref<MeshRenderer> renderer;
    Bounds bounds;
    float trunkHeight = 0;
    float trunkRadius = 0;
    float crownBase = 0;
    float crownTop = 0;     ///< of its solid part, which may stop short of the tip of a slender crown
    float crownRadius = 0;  ///< 0: none
  };

  /// A crown is an upright capsule within the leaves, from `crownLow` to `crownTop` above the base.
  struct Trunk {
    int id;
    Vec3 localBase;
    float height;
    float radius;
    float crownLow = 0;
    float crownTop = 0;
    float crownRadius = 0;  ///< 0: none
  };

  std::vector<Ref<Terrain>> surfaces;  ///< nested squares about its origin, smallest first
  std::vector<Ref<SceneObject>> treePrefabs;
  Ref<PlantedForest> plantedTrees;
  float drawDistance = 600;  ///< metres within which every tree is drawn

  StreamedTerrainForest();
  ~StreamedTerrainForest() override;
  void Describe(Fields& fields);
  void Validate() const override;

  std::span<const Prototype> Prototypes() const { return _prototypes; }
  float TallestTrunk() const { return _tallestTrunk; }
  float LowestGroundLocalY() const { return _lowestGround; }
  float HighestGroundLocalY() const { return _highestGround; }
  /// Grows whenever the heights of a surface change.
  int GroundChanges() const { return _groundChanges; }
  float GroundHeight(Vec2 local) const;
  /// At least as high as `GroundHeight` anywhere in the rectangle, and far cheaper to ask where the ground is not
  /// close. It learns the heights of a region as it is first asked about it, so ask only on the main thread.
  float GroundCeiling(Vec2 min, Vec2 max) const;
  /// The same, from the corners of the cells themselves: as close over the ground as a bound can be, for a rectangle
  /// a few cells across. A larger one is given `GroundCeiling`.
  float CloseGroundCeiling(Vec2 min, Vec2 max) const;
  /// The same, from a grid of square cells over the smallest surface, each as close over its ground as the corners
  /// under it make it: a few reads for a small rectangle over the middle of the map, which rounds ask about in nearly
  /// every step. None for a rectangle that is not wholly within the grid.
  std::optional<float> CoarseGroundCeiling(Vec2 min, Vec2 max) const;

  // These replace what the list held.
  void CollectCell(ForestCell cell, std::vector<TreeSpot>& spots) const;
  void CellTrunks(ForestCell cell, std::vector<Trunk>& trunks) const;
  /// The trunk, and its crown, of a tree planted at a spot.
  Trunk TrunkAt(const TreeSpot& spot, int id) const;

  /// The trunks within `corridor` metres of a segment of the scene, seen from above.
  std::vector<Trunk> CollectTrunks(Vec3 from, Vec3 to, float corridor) const;

  /// The boxes, in the scene, of the trees that stand within a circle.
  std::vector<Bounds> CollectTrees(Vec3 center, float radius) const;

  /// Has all the trees round a place of the scene ready to be drawn at once.
  void PreviewAt(Vec3 position);

  const ForestStreamer& Streamer() const { return *_streamer; }
  const ForestPainter& Painter() const { return *_painter; }

 private:
  struct Surface {
    Ref<HeightMap> heights;
    Vec3 origin;
    Vec3 size;
  };
  /// Of a surface: the highest corner of each square tile of its cells, in metres, or NaN until asked about.
  struct Ceilings {
    int cells = 0;  ///< to a side; -1 for a surface of one height
    int tilesPerSide = 0;
    Vec2 cellsPerMetre;
    std::vector<float> tiles;
  };

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void SnapshotSurfaces();
  template <class CeilingOf>
  float HighestOfChosenSurfaces(Vec2 min, Vec2 max, const CeilingOf& ceilingOf) const;
  const Ceilings& CeilingsOf(std::size_t surface) const;
  static std::pair<int, int> CellsAlong(const Ceilings& ceilings, float low, float high, float origin,
                                        float cellsPerMetre);
  float CeilingOn(std::size_t surface, Vec2 min, Vec2 max) const;
  float CornersCeilingOn(std::size_t surface, Vec2 min, Vec2 max) const;
  float TileCeiling(std::size_t surface, int tileX, int tileZ) const;
  float HighestCorner(std::size_t surface, int firstX, int lastX, int firstZ, int lastZ) const;
  float CoarseCellCeiling(int x, int z) const;
  void RenderTrees(RenderView& view);

  std::vector<Prototype> _prototypes;
  std::vector<Surface> _surfaces;
  mutable std::vector<Ceilings> _ceilings;  ///< by surface
  /// Over the smallest surface, rows along +z, each along +x: metres, or NaN until asked about.
  mutable std::vector<float> _coarse;
  float _tallestTrunk = 0;
  float _lowestGround = INF;
  float _highestGround = -INF;
  int _groundChanges = 0;
  mutable std::vector<TreeSpot> _spots;
  std::unique_ptr<ForestStreamer> _streamer;
  std::unique_ptr<ForestPainter> _painter;
  Connection _beginCamera;
  std::vector<Connection> _surfaceChanges;
};

}  // namespace velkor
