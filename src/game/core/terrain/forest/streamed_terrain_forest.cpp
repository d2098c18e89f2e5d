#include "game/core/terrain/forest/streamed_terrain_forest.h"

#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/environment/terrain.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_view.h"
#include "engine/scene/height_map.h"
#include "engine/scene/mesh.h"
#include "engine/scene/register.h"
#include "game/core/terrain/forest/forest_colliders.h"
#include "game/core/terrain/forest/forest_painter.h"
#include "game/core/terrain/forest/forest_streamer.h"

namespace velkor {
namespace {

const RegisterTypes<TreeTrunk, StreamedTerrainForest> registered;

constexpr float MIN_TRUNK_SHARE = 0.7f;  // of the tree's height
constexpr float CROWN_FILL = 0.7f;       // of the leaves' reach from the trunk: the thin twigs at the rim stop nothing
constexpr float CROWN_LIFT = 1;          // metres above the lowest leaves, so that what passes under a tree clears it
constexpr int IDS_PER_CELL = 4096;
constexpr int TILE_CELLS = 32;              // to a side of a tile of a surface's ceilings
constexpr float CEILING_ALLOWANCE = 0.01f;  // metres over the highest corner, for the rounding of what lies between
constexpr int COARSE_CELLS = 128;           // to a side of the grid over the smallest surface

// Metres.
constexpr float CROWN_BAND = 0.5f;        // of height, in which the reach of the leaves is measured
constexpr float CROWN_STEP = 0.1f;        // by which a crown that would stand out of its leaves shrinks
constexpr float CROWN_TOLERANCE = 0.25f;  // by which a crown may stand out of them all the same

/// The least of `Max(|v|)` for v in [low, high].
float NearestToZero(float low, float high) { return low > 0 ? low : high < 0 ? -high : 0; }

/// How far the tree reaches from its axis in each band of height from its foot: a triangle counts in every band that
/// it spans, as far out as its farthest corner, which no point of it passes.
std::vector<float> ReachByBand(const Mesh& mesh) {
  std::vector<float> reach(Max(0, CeilToInt(mesh.GetBounds().max.y / CROWN_BAND)), 0.0f);
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    float low = INF, high = -INF, out = 0;
    for (std::size_t corner = i; corner < i + 3; ++corner) {
      const Vec3 point = mesh.positions[mesh.indices[corner]];
      low = Min(low, point.y);
      high = Max(high, point.y);
      out = Max(out, point.XZ().Length());
    }
    const int first = Max(0, FloorToInt(low / CROWN_BAND)), last = FloorToInt(high / CROWN_BAND);
    for (int band = first; band <= last && band < std::ssize(reach); ++band) reach[band] = Max(reach[band], out);
  }
  return reach;
}

/// Whether an upright capsule on the axis, from `low` to `top`, keeps within the tree's reach.
bool WithinReach(std::span<const float> reach, float low, float top, float radius) {
  for (int band = Max(0, FloorToInt(low / CROWN_BAND)); band < std::ssize(reach); ++band) {
    const float height = Clamp((band + 0.5f) * CROWN_BAND, low, top);
    if (height >= top) break;
    const float beyond = Max(Max(low + radius - height, height - (top - radius)), 0);
    if (std::sqrt(Max(Square(radius) - Square(beyond), 0)) > reach[band] + CROWN_TOLERANCE) return false;
  }
  return true;
}

/// The crown's solid part stands within its leaves, which a pilot sees: a capsule as wide as most of their reach, or
/// where they narrow to a spire, the largest narrower or lower one that stays inside them. The thin tip of the spire
/// then stops nothing, as the twigs at the rim do not.
void FitCrown(StreamedTerrainForest::Prototype& kind, const Mesh& mesh) {
  const std::vector<float> reach = ReachByBand(mesh);
  const float low = kind.crownBase + CROWN_LIFT, widest = kind.crownRadius;
  if (WithinReach(reach, low, kind.crownTop, Min(widest, (kind.crownTop - low) / 2))) return;
  float bestVolume = 0;
  for (float radius = widest; radius > kind.trunkRadius; radius -= CROWN_STEP) {
    for (float top = kind.bounds.max.y; top - low >= 2 * radius; top -= CROWN_STEP) {
      if (!WithinReach(reach, low, top, radius)) continue;
      const float volume = Square(radius) * (top - low - 2 * radius / 3);
      if (volume > bestVolume) {
        bestVolume = volume;
        kind.crownTop = top;
        kind.crownRadius = radius;
      }
      break;
    }
  }
  if (bestVolume == 0) kind.crownRadius = 0;
}

StreamedTerrainForest::Prototype PrototypeOf(const SceneObject& tree) {
  const auto renderer = tree.GetComponent<MeshRenderer>();
  const Bounds& bounds = renderer->mesh->GetBounds();
  const auto trunk = tree.GetComponent<TreeTrunk>();
  if (!trunk) return {renderer, bounds};
  const float reach = Max(Max(-bounds.min.x, bounds.max.x), Max(-bounds.min.z, bounds.max.z));
  StreamedTerrainForest::Prototype kind{
      renderer,
      bounds,
      Max(trunk->height, MIN_TRUNK_SHARE * bounds.max.y),
      trunk->radius,
      trunk->crownBase,
      bounds.max.y,
      trunk->crownBase > 0 && trunk->crownBase < bounds.max.y ? CROWN_FILL * reach : 0};
  if (kind.crownRadius > 0) FitCrown(kind, *renderer->mesh);
  return kind;
}

}  // namespace

void TreeTrunk::Describe(Fields& fields) { VELKOR_FIELDS(fields, height, radius, crownBase); }

StreamedTerrainForest::StreamedTerrainForest() = default;
StreamedTerrainForest::~StreamedTerrainForest() = default;

void StreamedTerrainForest::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, surfaces, treePrefabs, plantedTrees, drawDistance);
}

void StreamedTerrainForest::Validate() const {
  if (surfaces.empty()) throw FieldError("surfaces", "is empty");
  if (!plantedTrees) throw FieldError("plantedTrees", "is missing");
  if (plantedTrees->PrototypeCount() != std::ssize(treePrefabs)) {
    throw FieldError("plantedTrees", "Planted forest data was baked for another prototype list.");
  }
  for (const auto tree : treePrefabs) {
    const auto renderer = tree->GetComponent<MeshRenderer>();
    if (!renderer || !renderer->mesh || renderer->mesh->sections.size() > 1 || renderer->materials.size() != 1) {
      throw FieldError("treePrefabs", "Streamed forest prototypes require one root mesh and one shared material.");
    }
  }
}

float StreamedTerrainForest::GroundHeight(Vec2 local) const {
  const float reach = 2 * Max(std::abs(local.x), std::abs(local.y));
  const Surface& surface = *std::find_if(_surfaces.begin(), _surfaces.end() - 1,
                                         [&](const Surface& nested) { return reach <= nested.size.x; });
  const Vec2 offset = local - surface.origin.XZ();
  return surface.origin.y +
         surface.size.y * surface.heights->Sample({offset.x / surface.size.x, offset.y / surface.size.z});
}

float StreamedTerrainForest::GroundCeiling(Vec2 min, Vec2 max) const {
  return HighestOfChosenSurfaces(min, max, [&](std::size_t i) { return CeilingOn(i, min, max); });
}

float StreamedTerrainForest::CloseGroundCeiling(Vec2 min, Vec2 max) const {
  return HighestOfChosenSurfaces(min, max, [&](std::size_t i) { return CornersCeilingOn(i, min, max); });
}

// Each cell bounds the ground over itself, so those under the rectangle together bound it over the rectangle.
std::optional<float> StreamedTerrainForest::CoarseGroundCeiling(Vec2 min, Vec2 max) const {
  if (_coarse.empty()) return {};
  const Surface& smallest = _surfaces.front();
  const Vec2 perMetre = Vec2{COARSE_CELLS / smallest.size.x, COARSE_CELLS / smallest.size.z};
  const Vec2 low = Scale(min - smallest.origin.XZ(), perMetre), high = Scale(max - smallest.origin.XZ(), perMetre);
  // Also false for what is not a number.
  if (!(low.x >= 0 && low.y >= 0 && high.x < COARSE_CELLS && high.y < COARSE_CELLS)) return {};
  float ceiling = -INF;
  for (int z = static_cast<int>(low.y); z <= static_cast<int>(high.y); ++z) {
    for (int x = static_cast<int>(low.x); x <= static_cast<int>(high.x); ++x) {
      const float cell = _coarse[z * COARSE_CELLS + x];
      ceiling = Max(ceiling, std::isnan(cell) ? CoarseCellCeiling(x, z) : cell);
    }
  }
  return ceiling;
}

// As `CloseGroundCeiling` over the cell, however many corners that takes: it is worked out once.
float StreamedTerrainForest::CoarseCellCeiling(int x, int z) const {
  const Surface& smallest = _surfaces.front();
  const Vec2 size = Vec2{smallest.size.x, smallest.size.z} / COARSE_CELLS;
  const Vec2 min = smallest.origin.XZ() + Scale(Vec2{static_cast<float>(x), static_cast<float>(z)}, size);
  const Vec2 max = min + size;
  const float ceiling = HighestOfChosenSurfaces(min, max, [&](std::size_t i) {
    const Ceilings& ceilings = CeilingsOf(i);
    const Surface& surface = _surfaces[i];
    if (ceilings.cells < 1) return surface.origin.y;
    const auto [firstX, lastX] = CellsAlong(ceilings, min.x, max.x, surface.origin.x, ceilings.cellsPerMetre.x);
    const auto [firstZ, lastZ] = CellsAlong(ceilings, min.y, max.y, surface.origin.z, ceilings.cellsPerMetre.y);
    return HighestCorner(i, firstX, lastX + 1, firstZ, lastZ + 1);
  });
  _coarse[z * COARSE_CELLS + x] = ceiling;
  return ceiling;
}

template <class CeilingOf>
float StreamedTerrainForest::HighestOfChosenSurfaces(Vec2 min, Vec2 max, const CeilingOf& ceilingOf) const {
  // The surfaces that `GroundHeight` can choose for some point of the rectangle, by how far out that lies.
  const float nearReach = 2 * Max(NearestToZero(min.x, max.x), NearestToZero(min.y, max.y));
  const float farReach = 2 * Max(Max(-min.x, max.x), Max(-min.y, max.y));
  float ceiling = -INF;
  float largerThanBefore = -INF;
  for (std::size_t i = 0; i < _surfaces.size(); ++i) {
    const bool isLast = i + 1 == _surfaces.size();
    if (farReach > largerThanBefore && (isLast || nearReach <= _surfaces[i].size.x))
      ceiling = Max(ceiling, ceilingOf(i));
    largerThanBefore = Max(largerThanBefore, _surfaces[i].size.x);
  }
  return ceiling;
}

auto StreamedTerrainForest::CeilingsOf(std::size_t index) const -> const Ceilings& {
  Ceilings& ceilings = _ceilings[index];
  if (!ceilings.tiles.empty() || ceilings.cells < 0) return ceilings;
  const Surface& surface = _surfaces[index];
  ceilings.cells = surface.heights->Resolution() - 1;
  if (ceilings.cells < 1) {
    ceilings.cells = -1;  // a single height
    return ceilings;
  }
  ceilings.tilesPerSide = (ceilings.cells + TILE_CELLS - 1) / TILE_CELLS;
  ceilings.cellsPerMetre = {ceilings.cells / surface.size.x, ceilings.cells / surface.size.z};
  ceilings.tiles.assign(ceilings.tilesPerSide * ceilings.tilesPerSide, NAN);
  return ceilings;
}

/// The first and last cells of a surface along one side that a span of it may touch, with a cell more each way than
/// sampling finds, for the rounding of the scale.
std::pair<int, int> StreamedTerrainForest::CellsAlong(const Ceilings& ceilings, float low, float high, float origin,
                                                      float cellsPerMetre) {
  // By value: the pair of references that minmax gives for two values would outlive them.
  const auto [first, last] =
      std::minmax({FloorToInt((low - origin) * cellsPerMetre) - 1, FloorToInt((high - origin) * cellsPerMetre) + 1});
  return {std::clamp(first, 0, ceilings.cells - 1), std::clamp(last, 0, ceilings.cells - 1)};
}

float StreamedTerrainForest::CeilingOn(std::size_t index, Vec2 min, Vec2 max) const {
  const Surface& surface = _surfaces[index];
  const Ceilings& ceilings = CeilingsOf(index);
  if (ceilings.cells < 1) return surface.origin.y;
  const auto [firstX, lastX] = CellsAlong(ceilings, min.x, max.x, surface.origin.x, ceilings.cellsPerMetre.x);
  const auto [firstZ, lastZ] = CellsAlong(ceilings, min.y, max.y, surface.origin.z, ceilings.cellsPerMetre.y);
  float ceiling = -INF;
  for (int z = firstZ / TILE_CELLS; z <= lastZ / TILE_CELLS; ++z) {
    for (int x = firstX / TILE_CELLS; x <= lastX / TILE_CELLS; ++x) ceiling = Max(ceiling, TileCeiling(index, x, z));
  }
  return ceiling;
}

float StreamedTerrainForest::CornersCeilingOn(std::size_t index, Vec2 min, Vec2 max) const {
  // Past this many, reading the corners costs more than a coarse answer saves.
  constexpr int MAX_CORNERS = 64;
  const Surface& surface = _surfaces[index];
  const Ceilings& ceilings = CeilingsOf(index);
  if (ceilings.cells < 1) return surface.origin.y;
  const auto [firstX, lastX] = CellsAlong(ceilings, min.x, max.x, surface.origin.x, ceilings.cellsPerMetre.x);
  const auto [firstZ, lastZ] = CellsAlong(ceilings, min.y, max.y, surface.origin.z, ceilings.cellsPerMetre.y);
  if ((lastX - firstX + 2) * (lastZ - firstZ + 2) > MAX_CORNERS) return CeilingOn(index, min, max);
  return HighestCorner(index, firstX, lastX + 1, firstZ, lastZ + 1);
}

// The ground on a cell lies between its corners, so the highest corner of the tile's cells bounds it.
float StreamedTerrainForest::TileCeiling(std::size_t index, int tileX, int tileZ) const {
  Ceilings& ceilings = _ceilings[index];
  float& ceiling = ceilings.tiles[tileZ * ceilings.tilesPerSide + tileX];
  if (std::isnan(ceiling)) {
    ceiling = HighestCorner(index, tileX * TILE_CELLS, std::min((tileX + 1) * TILE_CELLS, ceilings.cells),
                            tileZ * TILE_CELLS, std::min((tileZ + 1) * TILE_CELLS, ceilings.cells));
  }
  return ceiling;
}

/// In metres, over the corners from (firstX, firstZ) to (lastX, lastZ), both included.
float StreamedTerrainForest::HighestCorner(std::size_t index, int firstX, int lastX, int firstZ, int lastZ) const {
  const Surface& surface = _surfaces[index];
  const HeightMap& map = *surface.heights;
  float low = INF, high = -INF;
  for (int z = firstZ; z <= lastZ; ++z) {
    for (int x = firstX; x <= lastX; ++x) {
      const float height = map.At(x, z);
      low = Min(low, height);
      high = Max(high, height);
    }
  }
  return surface.origin.y + Max(surface.size.y * low, surface.size.y * high) + CEILING_ALLOWANCE;
}

void StreamedTerrainForest::CollectCell(ForestCell cell, std::vector<TreeSpot>& spots) const {
  plantedTrees->CollectCell(cell, [this](Vec2 local) { return GroundHeight(local); }, spots);
}

void StreamedTerrainForest::CellTrunks(ForestCell cell, std::vector<Trunk>& trunks) const {
  trunks.clear();
  CollectCell(cell, _spots);
  if (_spots.empty()) return;
  int id = ((cell.z - ForestCell::GRID_MIN) * ForestCell::GRID_COUNT + cell.x - ForestCell::GRID_MIN) * IDS_PER_CELL;
  for (const TreeSpot& spot : _spots) {
    if (_prototypes[spot.prototype].trunkHeight > 0) trunks.push_back(TrunkAt(spot, id));
    ++id;
  }
}

auto StreamedTerrainForest::TrunkAt(const TreeSpot& spot, int id) const -> Trunk {
  const Prototype& kind = _prototypes[spot.prototype];
  Trunk trunk{id, spot.position, spot.height * kind.trunkHeight, spot.width * kind.trunkRadius};
  const float low = spot.height * kind.crownBase + CROWN_LIFT;
  const float top = spot.height * kind.crownTop;
  const float radius = Min(spot.width * kind.crownRadius, (top - low) / 2);
  if (kind.crownRadius > 0 && radius > trunk.radius) {
    trunk.crownLow = low;
    trunk.crownTop = top;
    trunk.crownRadius = radius;
  }
  return trunk;
}

auto StreamedTerrainForest::CollectTrunks(Vec3 from, Vec3 to, float corridor) const -> std::vector<Trunk> {
  const Vec2 start = (from - Position()).XZ();
  const Vec2 end = (to - Position()).XZ();
  std::vector<Trunk> found, inCell;
  ForEachForestCell(start, end, corridor, [&](ForestCell cell) {
    CellTrunks(cell, inCell);
    std::ranges::copy_if(inCell, std::back_inserter(found), [&](const Trunk& trunk) {
      return DistanceToSegment(start, end, trunk.localBase.XZ()) <= corridor;
    });
  });
  return found;
}

std::vector<Bounds> StreamedTerrainForest::CollectTrees(Vec3 center, float radius) const {
  const Vec2 local = (center - Position()).XZ();
  std::vector<Bounds> boxes;
  ForEachForestCell(local, local, radius, [&](ForestCell cell) {
    CollectCell(cell, _spots);
    for (TreeSpot spot : _spots) {
      if (Distance(spot.position.XZ(), local) > radius) continue;
      spot.position += Position();
      boxes.push_back(_prototypes[spot.prototype].bounds.Transformed(spot.Placement()));
    }
  });
  return boxes;
}

void StreamedTerrainForest::PreviewAt(Vec3 position) { _streamer->Tick(position - Position(), {}, /*unlimited=*/true); }

void StreamedTerrainForest::Awake() {
  SnapshotSurfaces();
  for (const auto tree : treePrefabs) {
    const Prototype& prototype = _prototypes.emplace_back(PrototypeOf(*tree));
    _tallestTrunk = Max(_tallestTrunk, prototype.trunkHeight * plantedTrees->LargestHeightScale());
  }
  Node().AddComponent<ForestColliders>()->Setup(*this);
}

void StreamedTerrainForest::SnapshotSurfaces() {
  for (const auto terrain : surfaces) {
    const Surface& surface =
        _surfaces.emplace_back(Surface{terrain->Heights(), terrain->Position() - Position(), terrain->Size()});
    _lowestGround = Min(_lowestGround, surface.origin.y);
    _highestGround = Max(_highestGround, surface.origin.y + surface.size.y);
  }
  _ceilings.resize(_surfaces.size());
  // Every surface's ground may be chosen under some cell of the grid.
  const auto forgetCoarse = [this] {
    const bool square = !_surfaces.empty() && _surfaces.front().size.x > 0 && _surfaces.front().size.z > 0;
    _coarse.assign(square ? COARSE_CELLS * COARSE_CELLS : 0, NAN);
  };
  forgetCoarse();
  for (std::size_t i = 0; i < _surfaces.size(); ++i) {
    const auto forget = [this, i, forgetCoarse] {
      _ceilings[i] = {};
      forgetCoarse();
      ++_groundChanges;
    };
    _surfaceChanges.push_back(_surfaces[i].heights->changed.Connect(forget));
  }
}

void StreamedTerrainForest::OnEnable() {
  Active = this;
  _streamer = std::make_unique<ForestStreamer>(*this);
  _painter = std::make_unique<ForestPainter>(*this, *_streamer);
  _beginCamera = Graphics::BeginCamera().Connect(this, &StreamedTerrainForest::RenderTrees);
}

void StreamedTerrainForest::OnDisable() {
  if (Active == this) Active = {};
  _beginCamera.Disconnect();
  _painter.reset();
  _streamer.reset();
}

// Trees are streamed only for frames that are drawn. Without a window those are few, and each must be complete.
void StreamedTerrainForest::RenderTrees(RenderView& view) {
  if (!view.camera.cullingMask.Has(surfaces.front()->Node().Layer())) return;
  if (Camera::Main() == &view.camera) {
    _streamer->Tick(view.eye.position - Position(), ForestView::Of(view.camera), /*unlimited=*/!Window::Current());
  }
  _painter->Paint(view);
}

}  // namespace velkor
