#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/base/geometry.h"
#include "game/core/terrain/forest/planted_forest.h"

namespace velkor {

class Camera;
class StreamedTerrainForest;

// Beyond the draw distance the wood is thinned out: in each ring only the trees below a rank are left.
inline constexpr float FAR_RING_SCALE = 2;  ///< times the draw distance
inline constexpr float FAR_RING_DENSITY = 0.5f;
inline constexpr float FAR_RING2_SCALE = 3;
inline constexpr float FAR_RING2_DENSITY = 1.0f / 9;

/// Which way a camera looks, and how wide.
struct ForestView {
  Quat rotation;
  float fov = 60;  ///< degrees, vertical
  float aspect = 1;

  /// None for an orthographic camera.
  static std::optional<ForestView> Of(const Camera& camera);

  /// How many times farther it sees for being zoomed in.
  float ZoomReach() const;

  /// Degrees by which it may turn and still find its trees.
  float ViewMargin() const;
  Frustum ViewPlanes(Vec3 eye, float margin, float far) const;
};

struct TreeDraw {
  Mat4 matrix;  ///< local
  float reach;  ///< of the tree, from its foot
  float thin;   ///< its rank, 0..1: the higher, the sooner it is left out
  int prototype;

  Vec3 Position() const { return matrix.Translation(); }
};

/// The trees of one cell, by rank.
struct ForestChunk {
  std::vector<TreeDraw> trees;
  Bounds bounds;
};

/// A square kilometre of chunks, which from afar is drawn as one.
struct FarBlock {
  static constexpr int SHIFT = 2;
  static constexpr int CELLS = 1 << SHIFT;  ///< to a side

  static ForestCell KeyOf(ForestCell cell) { return {cell.x >> SHIFT, cell.z >> SHIFT}; }

  int members = 0;
  Bounds bounds;
  bool built = false;
  std::vector<const TreeDraw*> trees;  ///< those of the far rings, by rank; good while `built`
  bool far = false;                    ///< drawn as a block in this pass
};

/// Keeps the trees round an observer in memory, and those farther off that a zoomed camera looks at. It plans again
/// only when the observer changes cell, turns or zooms, and builds the most needed cells first, a few in each frame.
class ForestStreamer {
 public:
  explicit ForestStreamer(const StreamedTerrainForest& forest) : _forest(forest) {}

  void Tick(Vec3 localEye, const std::optional<ForestView>& view, bool unlimited);

  const std::map<ForestCell, ForestChunk>& Chunks() const { return _chunks; }
  std::map<ForestCell, FarBlock>& Blocks() { return _blocks; }

  int ResidentChunkCount() const { return static_cast<int>(_chunks.size()); }
  int PendingChunkCount() const { return static_cast<int>(_pending.size()); }
  int ResidentTreeCount() const { return _residentTreeCount; }

 private:
  struct Observer {
    ForestCell cell;
    bool aboveMap = false;
    std::optional<ForestView> view;
  };

  struct PendingCell {
    ForestCell cell;
    float priority;  ///< lowest first
  };

  float FarDistance() const;
  bool NeedsPlan(const Observer& now) const;
  void Plan(Vec3 eye);
  bool CellInView(ForestCell cell, const Frustum& planes) const;
  void BuildChunk(ForestCell cell);
  void Retire(ForestCell cell);

  const StreamedTerrainForest& _forest;
  std::optional<Observer> _planned;
  std::map<ForestCell, ForestChunk> _chunks;
  std::map<ForestCell, FarBlock> _blocks;
  std::vector<std::vector<TreeDraw>> _pool;
  std::vector<PendingCell> _pending;  ///< the next to be built is last
  std::vector<ForestCell> _retired;
  std::vector<TreeSpot> _buildingTrees;
  int _residentTreeCount = 0;
};

}  // namespace velkor
