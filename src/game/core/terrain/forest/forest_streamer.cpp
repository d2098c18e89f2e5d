/*
 * Keeps tree chunks in memory round the eye and, when zoomed, along the view. `Tick` compares the
 * observer with the one last planned for; on enough change `Plan` retires cells no longer needed
 * and queues the missing ones. `Tick` then builds from the back of that queue until its time is
 * spent, and the rest waits for later calls. Building and retiring keep the chunks, their far
 * blocks and the tree count in step, and clear a block's `built` flag because its list points into
 * the chunks' trees.
 */
#include "game/core/terrain/forest/forest_streamer.h"

#include <chrono>

#include "engine/render/camera.h"
#include "engine/render/render_view.h"
#include "game/core/terrain/forest/streamed_terrain_forest.h"

namespace velkor {
namespace {

constexpr std::chrono::milliseconds STREAM_BUDGET{2};
constexpr float LOAD_MARGIN = 500;  // metres
constexpr float VIEW_MARGIN_SHARE = 0.5f;
constexpr float MIN_VIEW_MARGIN = 3;  // degrees
constexpr float WIDEST_HALF_ANGLE = 85;
constexpr float KEEP_MARGINS = 3;
constexpr float RESORT_TURN = 30;    // degrees
constexpr float RESORT_ZOOM = 0.1f;  // natural logarithm of the change in reach
constexpr float OUT_OF_VIEW_PRIORITY = 2;
constexpr float CELL_RELIEF = 150;  // metres that the ground may lie above or below a cell's centre
constexpr float TREE_TOP = 60;
constexpr float RANKS_PER_METER = 8;

float ReachOf(const std::optional<ForestView>& view) { return view ? view->ZoomReach() : 1; }

}  // namespace

std::optional<ForestView> ForestView::Of(const Camera& camera) {
  if (camera.orthographic) return {};
  return ForestView{camera.Rotation(), camera.fieldOfView, camera.Aspect()};
}

float ForestView::ZoomReach() const { return std::sqrt(DetailZoomOf(fov)); }
float ForestView::ViewMargin() const { return Max(fov * VIEW_MARGIN_SHARE, MIN_VIEW_MARGIN); }

Frustum ForestView::ViewPlanes(Vec3 eye, float margin, float far) const {
  // The normals face inward, so a point in view lies in front of all six planes. The cap holds
  // each half-angle under 90 degrees, since two half-spaces can't enclose a wedge wider than 180.
  const float up = Min(fov / 2 + margin, WIDEST_HALF_ANGLE);
  const float side = Min(Atan2Deg(TanDeg(fov / 2) * aspect, 1) + margin, WIDEST_HALF_ANGLE);
  const auto facing = [&](Vec3 normal) { return Plane::Through(eye, rotation * normal); };
  return {{facing({CosDeg(side), 0, SinDeg(side)}), facing({-CosDeg(side), 0, SinDeg(side)}),
           facing({0, CosDeg(up), SinDeg(up)}), facing({0, -CosDeg(up), SinDeg(up)}), facing(Vec3::FORWARD),
           Plane::Through(eye + rotation.Forward() * far, -rotation.Forward())}};
}

void ForestStreamer::Tick(Vec3 localEye, const std::optional<ForestView>& view, bool unlimited) {
  // So high up, even the farthest ring falls short of the ground. With a draw distance of 800, no
  // zoom and the highest ground at 1000, that starts above 1000 + 2400 = 3400, and `Plan` then
  // retires every chunk.
  const bool aboveMap =
      FarDistance() <= 0 || localEye.y > _forest.HighestGroundLocalY() + ReachOf(view) * FarDistance();
  if (const Observer now{ForestCell::At(localEye.XZ()), aboveMap, view}; NeedsPlan(now)) {
    _planned = now;
    Plan(localEye);
  }
  const auto deadline = std::chrono::steady_clock::now() + STREAM_BUDGET;
  while (!_pending.empty()) {
    BuildChunk(_pending.back().cell);
    _pending.pop_back();
    // Checked after a build, so each call with work left builds at least one chunk, however slow,
    // and the queue always shrinks.
    if (!unlimited && std::chrono::steady_clock::now() >= deadline) break;
  }
}

float ForestStreamer::FarDistance() const { return _forest.drawDistance * FAR_RING2_SCALE; }

bool ForestStreamer::NeedsPlan(const Observer& now) const {
  if (!_planned || now.cell != _planned->cell || now.aboveMap != _planned->aboveMap) return true;
  if (!now.view || !_planned->view) return now.view.has_value() != _planned->view.has_value();
  const ForestView& planned = *_planned->view;
  // Unzoomed, a turn only changes the build order, as the disc round the eye is loaded anyway.
  // Zoomed, far cells depend on direction: a planned field of 10 degrees has a margin of 5, so a
  // turn of over 2.5 plans again before the margin is used up.
  const float turnLimit = now.view->ZoomReach() > 1 ? Min(RESORT_TURN, planned.ViewMargin() / 2) : RESORT_TURN;
  return std::abs(std::log(now.view->ZoomReach() / planned.ZoomReach())) > RESORT_ZOOM ||
         Angle(now.view->rotation, planned.rotation) > turnLimit;
}

void ForestStreamer::Plan(Vec3 eye) {
  const auto& view = _planned->view;
  const float reach = ReachOf(view);
  // Distances go to cell centres, which may lie 0.71 of a side beyond the cell's nearest corner;
  // the added cell size covers that. -INF makes no cell pass.
  const float loadRadius = _planned->aboveMap ? -INF : FarDistance() + LOAD_MARGIN + ForestCell::SIZE;
  const float viewFar = FarDistance() * reach + LOAD_MARGIN;
  const float zoomRadius = reach > 1 && !_planned->aboveMap ? viewFar + ForestCell::SIZE : -INF;
  const Frustum loadPlanes = view ? view->ViewPlanes(eye, view->ViewMargin(), viewFar) : Frustum{};
  // Three times the loading margin, so that small turns back and forth don't retire cells and
  // build them again.
  const Frustum keepPlanes = view ? view->ViewPlanes(eye, view->ViewMargin() * KEEP_MARGINS, viewFar) : Frustum{};
  const auto distanceTo = [&](ForestCell cell) { return Distance(cell.Center(), eye.XZ()); };
  const auto isNeeded = [&](ForestCell cell, const Frustum& planes) {
    return distanceTo(cell) <= loadRadius || (distanceTo(cell) <= zoomRadius && CellInView(cell, planes));
  };

  _retired.clear();
  for (const auto& [cell, chunk] : _chunks) {
    if (!isNeeded(cell, keepPlanes)) _retired.push_back(cell);
  }
  // Done after the loop above, since `Retire` takes the cell out of the map being walked.
  for (const ForestCell cell : _retired) Retire(cell);

  _pending.clear();
  if (_planned->aboveMap) return;
  ForEachForestCell(eye.XZ(), eye.XZ(), Max(loadRadius, zoomRadius), [&](ForestCell cell) {
    if (!isNeeded(cell, loadPlanes) || _chunks.contains(cell)) return;
    // Lower is sooner. At a reach of 4, a cell in view 2000 metres off counts as 500 and beats one
    // out of view at 400, which counts as 800.
    const float weight = !view ? 1 : CellInView(cell, loadPlanes) ? 1 / reach : OUT_OF_VIEW_PRIORITY;
    _pending.push_back({cell, distanceTo(cell) * weight});
  });
  std::ranges::sort(_pending, std::greater{}, &PendingCell::priority);
}

bool ForestStreamer::CellInView(ForestCell cell, const Frustum& planes) const {
  const auto column = [&](float bottom, float top) {
    const Vec2 corner = cell.Corner();
    return Bounds{{corner.x, bottom, corner.y},
                  {corner.x + ForestCell::SIZE, top + TREE_TOP, corner.y + ForestCell::SIZE}};
  };
  // Tries the height range of the whole map first, so that most of the work for a cell outside the
  // planes, the ground lookup, is spared. The second column is tighter: ground at 300 gives 150 to
  // 510, tree tops included.
  if (!planes.Intersects(column(_forest.LowestGroundLocalY(), _forest.HighestGroundLocalY()))) return false;
  const float ground = _forest.GroundHeight(cell.Center());
  return planes.Intersects(column(ground - CELL_RELIEF, ground + CELL_RELIEF));
}

void ForestStreamer::BuildChunk(ForestCell cell) {
  ForestChunk& chunk = _chunks[cell];
  if (!_pool.empty()) {
    chunk.trees = std::move(_pool.back());
    _pool.pop_back();
  }
  _forest.CollectCell(cell, _buildingTrees);
  for (const TreeSpot& spot : _buildingTrees) {
    const Mat4 matrix = spot.Placement();
    const Bounds bounds = _forest.Prototypes()[spot.prototype].bounds.Transformed(matrix);
    // The rank comes from the spot itself, in steps of 1/8 metre, so a tree built again at the
    // same place keeps its rank and doesn't appear or vanish in the far rings.
    const Vec2 rankAt = spot.position.XZ() * RANKS_PER_METER;
    // The reach is the foot's distance to the centre of the bounds plus their half-diagonal, so a
    // sphere of that radius round the foot holds the whole tree.
    chunk.trees.push_back({matrix, Distance(bounds.Center(), spot.position) + bounds.Extents().Length(),
                           Random01(FloorToInt(rankAt.x), FloorToInt(rankAt.y), TreeSalt::Thinning), spot.prototype});
    chunk.bounds.Include(bounds);
  }
  std::ranges::sort(chunk.trees, {}, &TreeDraw::thin);
  _residentTreeCount += static_cast<int>(chunk.trees.size());

  FarBlock& block = _blocks[FarBlock::KeyOf(cell)];
  ++block.members;
  block.built = false;
  block.bounds.Include(chunk.bounds);
}

void ForestStreamer::Retire(ForestCell cell) {
  // The emptied vector goes to the pool with its capacity, for `BuildChunk` to fill again without
  // allocating.
  std::vector<TreeDraw>& trees = _pool.emplace_back(std::move(_chunks.extract(cell).mapped().trees));
  _residentTreeCount -= static_cast<int>(trees.size());
  trees.clear();

  const auto block = _blocks.find(FarBlock::KeyOf(cell));
  // The block's pointers lead to trees just cleared, so its list must not be used again before a
  // rebuild. Its bounds may stay too wide until then, which costs culling but loses no tree.
  block->second.built = false;
  if (--block->second.members == 0) _blocks.erase(block);
}

}  // namespace velkor
