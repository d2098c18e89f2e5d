#include "bake/map/relief.h"

#include "bake/common/noise.h"

// Every terrain samples the same functions of position, leaving out what is too fine for it, so the three agree.

namespace velkor::bake {
namespace {

constexpr float WIDEST_GULLY = 1500;
constexpr float GULLY_DEPTH = 0.085f;  ///< for each metre of width, on a slope of 1
constexpr float SHORE_HEIGHT = 2.5f;
constexpr float RIVER_DEPTH = 5;

Vec2 Warp(Vec2 point, float size, std::uint32_t seed) {
  return {Fbm(point / size, 2, seed), Fbm(point / size, 2, seed + 1)};
}

/// 1 on a plain, 0 away from them all.
float Calm(const ReliefSpec& relief, Vec2 point) {
  float calm = 0;
  for (const Zone& plain : relief.plains) calm = Max(calm, Ramp(plain.fade, 0, plain.DistanceTo(point)));
  return calm;
}

/// How far inland a point is; negative at sea.
float Inland(const MapSpec& spec, Vec2 point) {
  if (!spec.sea) return INF;
  float inland = spec.sea->waters.empty() ? -INF : INF;
  for (const Zone& water : spec.sea->waters) inland = Min(inland, water.DistanceTo(point));
  for (const Zone& island : spec.sea->islands) inland = Max(inland, -island.DistanceTo(point));
  const float bays = 9000 * Ramp(6000, 30000, point.Length()) * Fbm(point / 17000, 3, spec.seed + 21);
  return inland + bays + 1100 * Fbm(point / 2600, 5, spec.seed + 20);
}

/// Ranges in about 0..1, which rise to peaks and dip to passes.
float Crests(Vec2 at, std::uint32_t seed) {
  const float peaks = Max(1 - NearestCell(at * 2.3f, seed + 2).distance * 1.2f, 0);
  return Square(Ridged(at, 3, seed)) * 0.62f + Ridged(at * 2.6f, 2, seed + 3) * 0.2f + peaks * 0.36f;
}

/// The broad forms, above the floor.
float Uplift(const MapSpec& spec, Vec2 point) {
  const ReliefSpec& relief = spec.relief;
  const Vec2 warped = point + Warp(point, 3000, spec.seed) * 600;
  const float calm = Calm(relief, warped);
  const float hills = Square(0.62f + Fbm(warped / relief.hills.size, 4, spec.seed + 2, 0, 0.42f));
  const Vec2 range = warped / relief.mountains.size;
  const float crests = Crests(range, spec.seed + 3);
  const float present = Ramp(-0.2f, 0.3f, Noise(range / 2.7f, spec.seed + 4) + relief.mountainShare * 1.3f - 0.65f);
  float mountains = relief.mountains.height * crests * present;
  for (const Zone& ridge : relief.ridges) {
    const float nearness = InverseLerp(ridge.fade, -ridge.radius, ridge.DistanceTo(warped));
    mountains += ridge.height * Square(nearness) * (0.75f + 0.5f * crests);
  }
  return relief.hills.height * hills * Lerp(1, 0.3f, calm) + mountains * (1 - calm);
}

float Coast(const MapSpec& spec, Vec2 point, float height) {
  const float inland = Inland(spec, point);
  if (inland < 0) return -spec.sea->depth * (1 - std::exp(inland / 1400));
  return Lerp(Min(inland * 0.045f, SHORE_HEIGHT), height, InverseLerp(40, 1000, inland) * Ramp(0, 260, inland));
}

/// Furrows that run down a slope, one to a unit: the height in -1..1, and how it changes along `across`.
Vec2 Furrows(Vec2 at, Vec2 across, std::uint32_t seed) {
  Vec2 sum;
  float total = 1e-4f;
  const int cellX = FloorToInt(at.x), cellZ = FloorToInt(at.y);
  for (int i = 0; i < 9; ++i) {
    const int x = cellX + i % 3 - 1, z = cellZ + i / 3 - 1;
    const Vec2 offset = at - Vec2{x + 0.2f + 0.6f * Hash01(x, z, seed), z + 0.2f + 0.6f * Hash01(x, z, seed + 1)};
    const float weight = Square(Max(1 - offset.LengthSquared() / 1.44f, 0));
    if (weight == 0) continue;
    const float phase = 2 * PI * Dot(offset, across);
    sum += Vec2{std::cos(phase), -2 * PI * std::sin(phase)} * weight;
    total += weight;
  }
  return sum / total;
}

/// Gullies that branch: each finer set runs down the slopes that the coarser ones have made.
float Erosion(const MapSpec& spec, Vec2 point, Vec2 gradient, float finest) {
  const float strength = spec.relief.erosion * GULLY_DEPTH * Min(gradient.Length() * 1.5f, 0.62f);
  float change = 0;
  std::uint32_t seed = spec.seed + 30;
  for (float width = WIDEST_GULLY; width >= finest; width /= 2, seed += 2) {
    const Vec2 across = RightOf(gradient.Normalized());
    const Vec2 furrow = Furrows(point / width, across, seed) * (strength * (width == WIDEST_GULLY ? 0.6f : 1));
    change += furrow.x * width;
    gradient += across * furrow.y;
  }
  return change;
}

/// Long crests, gentle to windward and steep in the lee.
float Dunes(const MapSpec& spec, Vec2 point) {
  const Undulation& dunes = spec.relief.dunes;
  const Vec2 at = point / dunes.size;
  const float phase = Repeat(at.x * 0.8f + at.y * 0.6f + 2 * Fbm(at / 2.5f, 2, spec.seed + 8), 1);
  const float profile = Square(Min(phase / 0.7f, (1 - phase) / 0.3f));
  const float field = Ramp(-0.15f, 0.3f, Noise(point / 5200, spec.seed + 9)) * (1 - 0.8f * Calm(spec.relief, point));
  return dunes.height * profile * field * (0.7f + 0.6f * Noise(at / 1.3f, spec.seed + 10));
}

float Detail(const MapSpec& spec, const Terrain& broad, Vec2 point) {
  const float step = broad.heights.Step(), height = broad.heights.Nearest(point);
  if (height <= SHORE_HEIGHT) return height;
  float change = Erosion(spec, point, broad.GradientAt(point, Max(step, 128)), Max(step * 2.9f, 40));
  if (spec.relief.dunes.height > 0 && step * 6 < spec.relief.dunes.size) change += Dunes(spec, point);
  if (step < 20) change += 2.4f * Fbm(point / 150, 3, spec.seed + 11);
  if (step < 100) change += 6 * Noise(point / 430, spec.seed + 12);  // swells for vehicles to hide behind

  // Hollows never sink to the water.
  const float room = height - SHORE_HEIGHT;
  return height + (change < 0 ? room * (std::exp(change / room) - 1) : change * Ramp(0, 4, room));
}

void CarveRiver(const RiverSpec& river, Sheet<float>& heights) {
  const float bank = river.width / 2;
  Sheet<float> distances(heights.Width(), heights.Step(), INF);
  for (std::size_t i = 1; i < river.path.size(); ++i) {
    distances.ForEachAlong(river.path[i - 1], river.path[i], bank + river.valley,
                           [](float& nearest, float distance, float) { nearest = Min(nearest, distance); });
  }
  heights.Fill([&](int x, int z) {
    const float beyond = distances.At(x, z) - bank, height = heights.At(x, z);
    const float bed = Clamp(beyond * 0.2f, -RIVER_DEPTH, SHORE_HEIGHT + 1);
    return Min(height, Lerp(bed, height, Ramp(0, river.valley, beyond)));
  });
}

}  // namespace

Land ShapeLand(const MapSpec& spec) {
  Land land;
  for (Terrain& terrain : land.terrains) {
    Terrain broad = terrain;
    broad.heights.Fill([&](int x, int z) {
      const Vec2 point = broad.heights.PointOf(x, z);
      return Coast(spec, point, spec.relief.floor + Uplift(spec, point));
    });
    terrain.heights.Fill([&](int x, int z) { return Detail(spec, broad, broad.heights.PointOf(x, z)); });
    for (const RiverSpec& river : spec.rivers) {
      if (terrain.heights.Step() < river.width) CarveRiver(river, terrain.heights);
    }
  }
  return land;
}

}  // namespace velkor::bake
