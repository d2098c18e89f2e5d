#pragma once

#include <vector>

#include "game/core/terrain/forest/forest_horizon.h"
#include "game/core/terrain/forest/forest_streamer.h"

namespace velkor {

struct RenderView;

/// Draws the streamed trees for one camera after another. Whole blocks and chunks are thrown away before any single
/// tree is looked at, and what is left goes out as one instanced draw for each kind of tree, level of detail and use.
class ForestPainter {
 public:
  ForestPainter(const StreamedTerrainForest& forest, ForestStreamer& streamer);

  void Paint(RenderView& view);

  // Of the last camera.
  int LastVisibleTreeCount() const { return _visibleTrees; }
  int LastFarTreeCount() const { return _farTrees; }
  int LastDrawCount() const { return _draws; }

 private:
  enum class Sight { Outside, Crossing, Inside };
  enum Use { SEEN, SEEN_WITH_SHADOW, SHADOW_ONLY, USE_COUNT };
  enum Detail { FULL, LOWER, DETAIL_COUNT };

  /// What holds for one camera, in the forest's own frame.
  struct Pass {
    const RenderView* view = nullptr;
    Vec3 offset;  ///< from local to scene
    Vec3 eye;
    Frustum frustum;
    float viewDraw = 0;
    float shadowLimit = 0;
    float detailReaches = 0;  ///< a tree is drawn in full within so many times its own reach
  };

  void BeginPass(const RenderView& view);
  Sight Classify(const Bounds& box);
  float DistanceTo(const Bounds& box) const { return Distance(box.ClosestPoint(_pass.eye), _pass.eye); }
  float RangeOfRank(float thin) const;
  bool IsInView(const TreeDraw& tree, Sight chunk) const;

  void RenderFarBlocks();
  void BuildBlock(ForestCell key, FarBlock& block) const;
  void AppendBlock(ForestCell key, const FarBlock& block);
  void AppendChunk(const ForestChunk& chunk);
  void AppendNear(const TreeDraw& tree, float distance, Sight chunk);
  void AppendFar(const TreeDraw& tree);
  void Append(const TreeDraw& tree, Use use, Detail detail);
  void Submit(RenderView& view);

  const StreamedTerrainForest& _forest;
  ForestStreamer& _streamer;
  ForestHorizon _horizon;
  Pass _pass;
  std::vector<std::array<std::array<std::vector<Mat4>, DETAIL_COUNT>, USE_COUNT>> _batches;  ///< by prototype
  int _visibleTrees = 0;
  int _farTrees = 0;
  int _draws = 0;
};

}  // namespace velkor
