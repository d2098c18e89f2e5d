/*
 * Turns the streamer's resident trees into instanced draws for one camera. `BeginPass` brings eye
 * and frustum into the forest's local frame, which the later culling needs. `RenderFarBlocks` must
 * run before the chunk loop, because it settles each block's `far` flag, and that flag decides
 * whether the block's chunks are walked at all. Surviving trees collect in `_batches`, by
 * prototype, use and detail, until `Submit` hands them to the view and empties the lists for the
 * next camera. Tree ranks thin out the distance, and shadow casters near the eye are kept even
 * when out of sight.
 */
#include "game/core/terrain/forest/forest_painter.h"

#include "engine/render/mesh_renderer.h"
#include "engine/render/render_view.h"
#include "game/core/terrain/forest/streamed_terrain_forest.h"

namespace velkor {
namespace {

constexpr int BLOCK_BUILDS_PER_RENDER = 4;
constexpr float PLANE_TOLERANCE = 0.05f;      // metres
constexpr float FULL_DETAIL_PIXELS = 90;      // that a tree's reach must cover
constexpr float UNSEEN_DETAIL_SHARE = 0.35f;  // of that range, for a tree of which only the shadow shows

void ForEachChunkOf(ForestCell key, const std::map<ForestCell, ForestChunk>& chunks, auto visit) {
  for (int row = 0; row < FarBlock::CELLS; ++row) {
    for (int column = 0; column < FarBlock::CELLS; ++column) {
      const auto found = chunks.find({key.x * FarBlock::CELLS + column, key.z * FarBlock::CELLS + row});
      if (found != chunks.end() && !found->second.trees.empty()) visit(found->first, found->second);
    }
  }
}

int PlaceInBlock(ForestCell cell) {
  // `Modulo` keeps negative cells in range: cell -1 takes place 3 of its row, matching the floor
  // division by shift in `FarBlock::KeyOf`.
  return Modulo(cell.z, FarBlock::CELLS) * FarBlock::CELLS + Modulo(cell.x, FarBlock::CELLS);
}

}  // namespace

ForestPainter::ForestPainter(const StreamedTerrainForest& forest, ForestStreamer& streamer)
    : _forest(forest),
      _streamer(streamer),
      _horizon([&forest](Vec2 local) { return forest.GroundHeight(local); }),
      _batches(forest.Prototypes().size()) {}

void ForestPainter::Paint(RenderView& view) {
  BeginPass(view);
  RenderFarBlocks();
  for (const auto& [cell, chunk] : _streamer.Chunks()) {
    if (!chunk.trees.empty() && !_streamer.Blocks().at(FarBlock::KeyOf(cell)).far) AppendChunk(chunk);
  }
  Submit(view);
}

void ForestPainter::BeginPass(const RenderView& view) {
  const auto zoom = ForestView::Of(view.camera);
  _pass = {.view = &view,
           .offset = _forest.Position(),
           .eye = view.eye.position - _forest.Position(),
           .frustum = view.frustum,
           .viewDraw = _forest.drawDistance * (zoom ? zoom->ZoomReach() : 1),
           .shadowLimit = Min(view.shadowDistance, _forest.drawDistance),
           .detailReaches = view.PixelsPerMeter(view.eye * Vec3::FORWARD) / FULL_DETAIL_PIXELS};
  // With p = local + offset, dot(n, p) + d becomes dot(n, local) + (d + dot(n, offset)), so moving
  // each plane's offset is enough to test local boxes.
  for (Plane& plane : _pass.frustum.planes) plane.offset += Dot(plane.normal, _pass.offset);
  _horizon.BeginHorizon(_pass.eye, RangeOfRank(0));
  _visibleTrees = _farTrees = _draws = 0;
}

ForestPainter::Sight ForestPainter::Classify(const Bounds& box) {
  Sight sight = Sight::Inside;
  for (const Plane& plane : _pass.frustum.planes) {
    const float distance = plane.DistanceTo(box.Center());
    // The box's half-depth along the plane's normal. A box is dropped only if all of it lies
    // beyond a plane, and is `Inside` only if it clears every plane, which spares its trees their
    // own tests.
    const float spread = Dot(Abs(plane.normal), box.Extents());
    if (distance + spread < -PLANE_TOLERANCE) return Sight::Outside;
    if (distance - spread < PLANE_TOLERANCE) sight = Sight::Crossing;
  }
  return _horizon.HiddenByGround(box) ? Sight::Outside : sight;
}

float ForestPainter::RangeOfRank(float thin) const {
  // With a draw distance of 1000, ranks below 1/9 reach 3000, ranks below 0.5 reach 2000 and the
  // rest 1000. Range never grows with rank, and `AppendChunk` relies on that.
  return _pass.viewDraw * (thin < FAR_RING2_DENSITY ? FAR_RING2_SCALE : thin < FAR_RING_DENSITY ? FAR_RING_SCALE : 1);
}

bool ForestPainter::IsInView(const TreeDraw& tree, Sight chunk) const {
  return chunk == Sight::Inside || (chunk == Sight::Crossing && _pass.frustum.Intersects(tree.Position(), tree.reach));
}

// A block that cannot be built in this pass is drawn through its chunks.
void ForestPainter::RenderFarBlocks() {
  int budget = BLOCK_BUILDS_PER_RENDER;
  for (auto& [key, block] : _streamer.Blocks()) {
    // The flag is set before the range and sight tests on purpose: a far block that fails them
    // stays `far`, so `Paint` skips its chunks too. Only blocks that pass both tests use up the
    // build budget.
    block.far = !block.bounds.IsEmpty() && DistanceTo(block.bounds) > _pass.viewDraw && (block.built || budget > 0);
    if (!block.far || DistanceTo(block.bounds) > RangeOfRank(0) || Classify(block.bounds) == Sight::Outside) continue;
    if (!block.built) {
      BuildBlock(key, block);
      --budget;
    }
    AppendBlock(key, block);
  }
}

void ForestPainter::BuildBlock(ForestCell key, FarBlock& block) const {
  block.trees.clear();
  block.bounds = {};
  ForEachChunkOf(key, _streamer.Chunks(), [&](ForestCell, const ForestChunk& chunk) {
    block.bounds.Include(chunk.bounds);
    // The chunk's trees are sorted by rank, so the first one at 0.5 or above ends the walk. The
    // pointers stay good only until a chunk of this block is built or retired, when the streamer
    // clears `built`.
    for (auto tree = chunk.trees.begin(); tree != chunk.trees.end() && tree->thin < FAR_RING_DENSITY; ++tree) {
      block.trees.push_back(&*tree);
    }
  });
  std::ranges::sort(block.trees, {}, &TreeDraw::thin);
  block.built = true;
}

// As many of its trees as the rings would leave, by how much of its depth lies in each.
void ForestPainter::AppendBlock(ForestCell key, const FarBlock& block) {
  if (block.trees.empty()) return;
  const float distance = Distance(block.bounds.Center(), _pass.eye);
  const float radius = block.bounds.Extents().Length();
  const auto shareWithin = [&](float scale) {
    return InverseLerp(Max(distance - radius, 0), distance + radius, scale * _pass.viewDraw);
  };
  // The list holds ranks below 0.5, of which about 2/9 are below 1/9. With a draw distance of 1000
  // and a block from 1600 to 3000, 2/7 of its depth lies within 2000 and all within 3000, so 2/7 *
  // 7/9 + 2/9 = 4/9 of the list is drawn, lowest ranks first.
  const float fraction =
      Lerp(shareWithin(FAR_RING_SCALE), shareWithin(FAR_RING2_SCALE), FAR_RING2_DENSITY / FAR_RING_DENSITY);

  std::array<Sight, FarBlock::CELLS * FarBlock::CELLS> sights{};
  ForEachChunkOf(key, _streamer.Chunks(), [&](ForestCell cell, const ForestChunk& chunk) {
    // Each chunk is classified once here, and its trees then look up the result by their cell.
    sights[PlaceInBlock(cell)] = Classify(chunk.bounds);
  });
  for (const TreeDraw* tree :
       std::span(block.trees).first(RoundToInt(fraction * static_cast<float>(block.trees.size())))) {
    if (IsInView(*tree, sights[PlaceInBlock(ForestCell::At(tree->Position().XZ()))])) AppendFar(*tree);
  }
}

void ForestPainter::AppendChunk(const ForestChunk& chunk) {
  const float nearest = DistanceTo(chunk.bounds);
  if (nearest > RangeOfRank(0)) return;
  const Sight sight = Classify(chunk.bounds);
  // A chunk out of sight but within the shadow limit goes on, since its trees may still throw
  // shadows into view.
  if (sight == Sight::Outside && nearest >= _pass.shadowLimit) return;
  for (const TreeDraw& tree : chunk.trees) {
    const float range = RangeOfRank(tree.thin);
    // Ranks ascend, so once a tree's range falls short of the chunk's nearest point, no later tree
    // can reach the eye either.
    if (range < nearest) break;
    const float distance = Distance(tree.Position(), _pass.eye);
    if (distance <= _pass.viewDraw) {
      AppendNear(tree, distance, sight);
    } else if (distance <= range && IsInView(tree, sight)) {
      AppendFar(tree);
    }
  }
}

void ForestPainter::AppendNear(const TreeDraw& tree, float distance, Sight chunk) {
  const ShadowMode mode = _forest.Prototypes()[tree.prototype].renderer->shadows;
  const bool seen = mode != ShadowMode::ShadowsOnly && IsInView(tree, chunk);
  // A seen tree within the limit casts without asking `MayShadow`; an unseen one must pass that
  // test, which takes scene coordinates, hence the added offset.
  const bool casts =
      mode != ShadowMode::Off && distance < _pass.shadowLimit &&
      (seen || _pass.view->MayShadow(Bounds::FromCenter(tree.Position() + _pass.offset, Vec3::ONE * tree.reach)));
  if (!seen && !casts) return;
  _visibleTrees += seen;
  // At 900 pixels per metre one metre ahead, `detailReaches` is 10: a tree with a reach of 12 is
  // full within 120 metres, or within 42 if only its shadow shows.
  const float detailRange = _pass.detailReaches * tree.reach * (seen ? 1 : UNSEEN_DETAIL_SHARE);
  Append(tree, !casts ? SEEN : seen ? SEEN_WITH_SHADOW : SHADOW_ONLY, distance < detailRange ? FULL : LOWER);
}

void ForestPainter::AppendFar(const TreeDraw& tree) {
  if (_forest.Prototypes()[tree.prototype].renderer->shadows == ShadowMode::ShadowsOnly) return;
  ++_visibleTrees;
  ++_farTrees;
  Append(tree, SEEN, LOWER);
}

void ForestPainter::Append(const TreeDraw& tree, Use use, Detail detail) {
  const Vec3 position = tree.Position() + _pass.offset;
  // Keeps the stored rotation and scale and replaces only the translation, so chunks stay in local
  // coordinates wherever the forest stands in the scene.
  _batches[tree.prototype][use][detail].emplace_back(tree.matrix).columns[3] = {position.x, position.y, position.z, 1};
}

void ForestPainter::Submit(RenderView& view) {
  for (std::size_t prototype = 0; prototype < _batches.size(); ++prototype) {
    const MeshRenderer& renderer = *_forest.Prototypes()[prototype].renderer;
    // Indexed by `Use`, so the order must follow that enum. A tree that is seen but casts nothing
    // is drawn with shadows off, whatever its renderer's mode.
    const ShadowMode shadowsOfUse[] = {ShadowMode::Off, renderer.shadows, ShadowMode::ShadowsOnly};
    for (const Use use : {SEEN, SEEN_WITH_SHADOW, SHADOW_ONLY}) {
      for (const Detail detail : {FULL, LOWER}) {
        std::vector<Mat4>& instances = _batches[prototype][use][detail];
        if (instances.empty()) continue;
        view.draws.Add({.mesh = detail == LOWER && renderer.lowerMesh ? renderer.lowerMesh : renderer.mesh,
                        .material = renderer.GetMaterial(),
                        .instances = instances,
                        .shadows = shadowsOfUse[use],
                        .receiveShadows = renderer.receiveShadows});
        instances.clear();
        ++_draws;
      }
    }
  }
}

}  // namespace velkor
