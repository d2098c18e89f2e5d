/*
 * Fits roads to the land and then builds them. GradeRoads settles each road's heights, levels the
 * near terrain to them and claims the ground; PaveRoads must come after it, because it lays the
 * surface on the graded land and adds bridges where the ground stayed wet. FloodRivers stands
 * apart and draws the water of rivers on maps that have no sea.
 */
#include "bake/map/roads.h"

namespace velkor::bake {
namespace {

constexpr int SMOOTHING_PASSES = 40;
constexpr float BRIDGE_HEIGHT = 8;
constexpr float RAMP_FALL = 0.35f;  ///< metres for each step of the path, from a bridge to the ground
constexpr float WET = 1;            ///< lower ground is bridged, not banked up
constexpr float VERGE = 7;          ///< levelled beside a road: about a cell, so that its triangles are level too
constexpr float BANK = 22;
constexpr int STEPS_TO_A_PIER = 5;
constexpr Color CONCRETE{0.72f, 0.71f, 0.68f};

Vec2 DirectionAt(const Path& path, std::size_t i) {
  return (path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0]).Normalized();
}

// The path must not be empty, since the last index is its size minus one.
std::vector<float> Profile(const Land& land, const Path& path) {
  std::vector<float> heights, least;
  for (const Vec2 point : path) {
    heights.push_back(land.HeightAt(point));
    least.push_back(heights.back() < WET ? BRIDGE_HEIGHT : 0);
  }
  const std::size_t last = path.size() - 1;
  // Spreads each bridge's height along the path, forwards here and backwards in the next loop, so
  // both approaches get a ramp. Beside a wet point that needs 8 m, the neighbours need at least
  // 7.65, then 7.3, reaching the ground after 23 steps.
  for (std::size_t i = 1; i <= last; ++i) least[i] = Max(least[i], least[i - 1] - RAMP_FALL);
  for (std::size_t i = last; i > 0; --i) least[i - 1] = Max(least[i - 1], least[i] - RAMP_FALL);
  for (std::size_t i = 0; i <= last; ++i) heights[i] = Max(heights[i], least[i]);
  for (int pass = 0; pass < SMOOTHING_PASSES; ++pass) {
    // The end points are left out, so a road keeps its heights there.
    for (std::size_t i = 1; i < last; ++i) heights[i] = (heights[i - 1] + 2 * heights[i] + heights[i + 1]) / 4;
  }
  return heights;
}

void Grade(Sheet<float>& heights, const Road& road) {
  struct Nearest {
    float distance = INF;
    float height = 0;
  };
  const Path& path = road.spec.path;
  const float level = road.spec.width / 2 + VERGE;
  Sheet<Nearest> nearest(heights.Width(), heights.Step());
  for (std::size_t i = 1; i < path.size(); ++i) {
    nearest.ForEachAlong(path[i - 1], path[i], level + BANK, [&](Nearest& best, float distance, float share) {
      if (distance < best.distance) best = {distance, Lerp(road.heights[i - 1], road.heights[i], share)};
    });
  }
  heights.Fill([&](int x, int z) {
    const auto [distance, roadHeight] = nearest.At(x, z);
    const float height = heights.At(x, z);
    // Wet cells keep their height, so a river bed survives under its bridge. For a road 10 m wide,
    // ground within 12 m of the middle takes the road's height and blends back to its own by 34 m;
    // cells that no segment reached have an infinite distance and do not change.
    return height < WET ? height : Lerp(height, roadHeight, Ramp(level + BANK, level, distance));
  });
}

/// A bar of concrete whose top runs from `a` to `b`.
void AddBeam(GltfPrimitive& mesh, Vec3 a, Vec3 b, float width, float depth) {
  const Vec3 right = Lift(RightOf((b - a).XZ().Normalized()), 0) * (width / 2), down{0, -depth, 0};
  const auto uv = [](float u, float v) { return BandUv(static_cast<int>(Facade::Concrete), FACADE_BANDS, {u, v}); };
  const std::array uvs{uv(0, 0.2f), uv(0.3f, 0.2f), uv(0.3f, 0.5f), uv(0, 0.5f)};
  const std::array top{a - right, a + right, b + right, b - right};
  AddQuad(mesh, top, uvs, CONCRETE);
  // The corners run in reverse so that this face points down.
  AddQuad(mesh, {top[3] + down, top[2] + down, top[1] + down, top[0] + down}, uvs, CONCRETE);
  for (int i = 0; i < 4; ++i) {
    AddQuad(mesh, {top[i] + down, top[(i + 1) % 4] + down, top[(i + 1) % 4], top[i]}, uvs, CONCRETE);
  }
}

void AddSpan(Site& site, Vec3 a, Vec3 b, float width, bool hasPier) {
  constexpr float DECK = 1.4f;
  const Vec3 along = (b - a).Normalized(), right = Lift(RightOf(along.XZ().Normalized()), 0);
  AddBeam(site.bridges, a, b, width + 1, DECK);
  for (const float side : {-0.5f, 0.5f}) {
    const Vec3 offset = right * (side * width) + Vec3::UP;
    AddBeam(site.bridges, a + offset, b + offset, 0.4f, 1);
  }
  // The pier starts 1 m below the top of the deck, inside its 1.4 m, so no gap shows. Its depth
  // cancels a.y and puts the foot at height -6, under the deepest river bed at -5.
  if (hasPier) AddBeam(site.bridges, a - Vec3::UP, a - Vec3::UP + along * 2, width * 0.7f, a.y + 5);
  site.slabs.push_back({.centre = (a + b) / 2 - Vec3::UP * (DECK / 2),
                        .rotation = {-AsinDeg(along.y), HeadingOf(along.XZ()), 0},
                        .size = {width + 1, DECK, Distance(a, b) + 0.3f}});
}

/// Where roads cross, the better one lies a little higher.
float Clearance(const RoadSpec& road, int index) {
  // Keeps crossing surfaces out of one plane. Paving::Road gets 0.1 to 0.124 m and the others 0.05
  // to 0.074, so the better one wins whatever the index.
  return (road.paving == Paving::Road ? 0.1f : 0.05f) + 0.012f * (index % 3);
}

void Pave(Site& site, const Road& road, float clearance) {
  const Path& path = road.spec.path;
  // A road without heights gets a deck at minus infinity, so it is never bridged and follows the
  // ground.
  const auto deckAt = [&](std::size_t i) { return road.heights.empty() ? -INF : road.heights[i]; };
  // Grading brought dry ground up to the road but left wet ground low, so a gap under the deck
  // marks a bridge. The probes 16 m ahead and behind carry it on over the banks, while a gap with
  // no water near is not bridged.
  const auto isBridged = [&](std::size_t i) {
    const float ground = site.land.HeightAt(path[i]);
    return ground < BRIDGE_HEIGHT && deckAt(i) > ground + 0.4f &&
           std::min({ground, site.land.HeightAt(path[i] + DirectionAt(path, i) * 16),
                     site.land.HeightAt(path[i] - DirectionAt(path, i) * 16)}) < WET;
  };
  const auto edge = [&](std::size_t i, float side) {
    const Vec2 point = path[i] + RightOf(DirectionAt(path, i)) * (side * road.spec.width / 2);
    // An edge may lie at most 2 cm below the middle, so a side slope does not tip the road.
    const float ground = Max(site.land.HeightAt(point), site.land.HeightAt(path[i]) - 0.02f);
    return Lift(point, (isBridged(i) ? deckAt(i) : ground) + clearance);
  };
  const auto uv = [&](float metres, float across) {
    return BandUv(static_cast<int>(road.spec.paving), PAVING_BANDS, {metres / PAVING_METRES.x, across});
  };
  float from = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (!site.land.Near().Covers(path[i - 1]) || !site.land.Near().Covers(path[i])) continue;
    const float to = from + Distance(path[i - 1], path[i]);
    const std::array corners{edge(i - 1, -1), edge(i - 1, 1), edge(i, 1), edge(i, -1)};
    AddQuad(site.paving, corners, {uv(from, 0), uv(from, 1), uv(to, 1), uv(to, 0)}, Color::WHITE);
    // Wrapping by the length of the pattern keeps the coordinates small on long roads without a
    // visible jump.
    from = std::fmod(to, PAVING_METRES.x);
    if (!isBridged(i - 1) && !isBridged(i)) continue;
    // Takes the clearance off again, so the concrete lies just under the paving and not in its
    // plane.
    const Vec3 sink{0, clearance, 0};
    AddSpan(site, (corners[0] + corners[1]) / 2 - sink, (corners[2] + corners[3]) / 2 - sink, road.spec.width,
            i % STEPS_TO_A_PIER == 0);
  }
}

}  // namespace

void GradeRoads(Site& site) {
  for (const RoadSpec& spec : site.spec.roads) {
    // The profile is read before this road changes the land but after earlier roads have, so the
    // order of the list matters where roads meet.
    Grade(site.land.Near().heights, site.roads.emplace_back(spec, Profile(site.land, spec.path)));
    ClaimRoad(site, spec);
  }
}

void ClaimRoad(Site& site, const RoadSpec& road) {
  for (std::size_t i = 1; i < road.path.size(); ++i) {
    site.uses.ForEachAlong(road.path[i - 1], road.path[i], road.width / 2 + 1,
                           [](Use& use, float, float) { use = std::max(use, Use::Paved); });
  }
}

void PaveRoads(Site& site) {
  for (int i = 0; i < std::ssize(site.roads); ++i) Pave(site, site.roads[i], Clearance(site.roads[i].spec, i));
}

void FloodRivers(Site& site) {
  if (site.spec.sea) return;
  for (const RiverSpec& river : site.spec.rivers) {
    const auto edge = [&](std::size_t i, float side) {
      // Reaches 25 m past each bank, where the carved ground has normally risen above the water at
      // height 0 and hides the strip's edge.
      return Lift(river.path[i] + RightOf(DirectionAt(river.path, i)) * (side * (river.width / 2 + 25)), 0);
    };
    for (std::size_t i = 1; i < river.path.size(); ++i) {
      if (!site.land.terrains[1].Covers(river.path[i])) continue;
      AddQuad(site.water, {edge(i - 1, -1), edge(i - 1, 1), edge(i, 1), edge(i, -1)}, {}, site.spec.cover.water);
    }
  }
}

}  // namespace velkor::bake
