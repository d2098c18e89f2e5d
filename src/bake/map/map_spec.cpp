/*
 * Turns a map's recipe into a MapSpec and checks values on the way, so that the code which shapes,
 * plants and paves the land can divide by sizes and take the front of a path without tests of its
 * own. ReadMapSpec hands the larger sections to readers of their own, which share ReadList,
 * Positive and ReadPath. Rivers and roads also pass through Wind and arrive as closely spaced
 * curves, while zones keep the recipe's points and measure distance to the straight lines between
 * them.
 */
#include "bake/map/map_spec.h"

#include "bake/common/noise.h"
#include "bake/map/sheet.h"

namespace velkor::bake {
namespace {

constexpr float ROAD_STEP = 8;
constexpr float RIVER_STEP = 40;
// Points must lie nearer to the origin than this. It is also the default height of the tree and
// snow lines, out of reach of ordinary ground.
constexpr float WORLD_REACH = 200000;

template <class Read>
auto ReadList(const Recipe& list, const Read& read) {
  std::vector<decltype(read(list))> values;
  for (const Recipe& item : list.Items()) values.push_back(read(item));
  return values;
}

// Checks the value after the fallback is applied, so a default of zero would fail as well. NaN
// fails too, as it is not above zero.
float Positive(const Recipe& field, float fallback) {
  field.Require(field.Float(fallback) > 0, "must be above zero");
  return field.Float(fallback);
}

Path ReadPath(const Recipe& field, std::size_t fewest) {
  Path path = ReadList(field, [](const Recipe& point) {
    point.Require(point.Vector2().Length() < WORLD_REACH, "lies outside the world");
    return point.Vector2();
  });
  field.Require(path.size() >= fewest, fmt::format("needs at least {} points", fewest));
  // Equal neighbours would make a stretch of no length, which has no direction for Wind's headings
  // and no share along it for DistanceTo.
  field.Require(std::ranges::adjacent_find(path) == path.end(), "has the same point twice in a row");
  return path;
}

std::vector<Color> ReadColours(const Recipe& field) {
  field.Require(!field.Items().empty(), "needs at least one colour");
  return ReadList(field, [](const Recipe& colour) { return colour.Colour(); });
}

/// A curve through the points in steps of about `step`, which strays by up to `wander` between them.
Path Wind(const Path& points, float step, float wander, std::uint32_t seed) {
  const int last = static_cast<int>(points.size()) - 1;
  // The tangent at a point runs from its predecessor to its successor, so neighbouring stretches
  // meet without a kink. The clamped indices leave a one-sided direction at either end.
  const auto heading = [&](int i) { return (points[std::min(i + 1, last)] - points[std::max(i - 1, 0)]).Normalized(); };
  Path curve;
  for (int i = 0; i < last; ++i) {
    const Vec2 from = points[i], to = points[i + 1];
    const float length = Distance(from, to);
    const Vec2 out = from + heading(i) * (length / 3), in = to - heading(i + 1) * (length / 3);
    const int steps = CeilToInt(length / step);
    // k stops short of t = 1 because the next stretch begins on that point; the very last point is
    // added after the loops. A stretch of 100 m with a step of 8 gets 13 samples, about 7.7 m
    // apart.
    for (int k = 0; k < steps; ++k) {
      const float t = static_cast<float>(k) / steps, s = 1 - t;
      const Vec2 point = from * (s * s * s) + out * (3 * s * s * t) + in * (3 * s * t * t) + to * (t * t * t);
      // Fades the stray out towards both ends of a stretch, so the curve still passes through the
      // recipe's points. With a wander of 50, the full stray is reached 151 m from the nearer end.
      const float freedom = Ramp(0, wander * 3 + 1, Min(t, s) * length);
      const float stray = wander * freedom * Noise(point / (wander * 3 + 400), seed);
      curve.push_back(point + RightOf((to - from) / length) * stray);
    }
  }
  curve.push_back(points.back());
  return curve;
}

// A single point is enough and makes a disc; a longer path makes a band with round ends.
Zone ReadZone(const Recipe& zone) {
  return {ReadPath(zone["path"], 1), zone["radius"].Float(), Positive(zone["fade"], 1500), zone["height"].Float(0)};
}

Undulation ReadUndulation(const Recipe& field) { return {field["height"].Float(0), Positive(field["size"], 1000)}; }

ReliefSpec ReadRelief(const Recipe& relief) {
  return {.floor = relief["floor"].Float(6),
          .hills = ReadUndulation(relief["hills"]),
          .mountains = ReadUndulation(relief["mountains"]),
          .dunes = ReadUndulation(relief["dunes"]),
          .mountainShare = relief["mountainShare"].Float(1),
          .erosion = relief["erosion"].Float(1),
          .plains = ReadList(relief["plains"], ReadZone),
          .ridges = ReadList(relief["ridges"], ReadZone)};
}

std::optional<SeaSpec> ReadSea(const Recipe& sea) {
  if (!sea) return std::nullopt;
  return SeaSpec{.depth = Positive(sea["depth"], 60),
                 .waters = ReadList(sea["waters"], ReadZone),
                 .islands = ReadList(sea["islands"], ReadZone),
                 .component = sea["component"] ? sea["component"].Raw() : Json::Object()};
}

RiverSpec ReadRiver(const Recipe& river) {
  // The fixed seed makes a river's course depend on its own points and wander, not on the map's
  // seed or its place in the list.
  return {.path = Wind(ReadPath(river["path"], 2), RIVER_STEP, river["wander"].Float(250), 5),
          .width = Positive(river["width"], 60),
          .valley = Positive(river["valley"], 500)};
}

CoverSpec ReadCover(const Recipe& cover) {
  return {.grass = cover["grass"].Colour(),
          .dryGrass = cover["dryGrass"].Colour(),
          .soil = cover["soil"].Colour(),
          .rock = cover["rock"].Colour(),
          .sand = cover["sand"].Colour(),
          .woods = cover["woods"].Colour(),
          .water = cover["water"].Colour(),
          .crops = ReadColours(cover["crops"]),
          .sandiness = cover["sandiness"].Float(0),
          .farmland = cover["farmland"].Float(0),
          .fieldSize = Positive(cover["fieldSize"], 300),
          .hedges = cover["hedges"].Float(0),
          .woodland = cover["woodland"].Float(0),
          .loneTrees = cover["loneTrees"].Float(0),
          .rockSlope = Positive(cover["rockSlope"], 0.8f),
          .treeLine = cover["treeLine"].Float(WORLD_REACH),
          .snowLine = cover["snowLine"].Float(WORLD_REACH)};
}

RoadSpec ReadRoad(const Recipe& road) {
  // Read before the width, whose default depends on it.
  const Paving paving = road["paving"].Enum(Paving::Road);
  return {Wind(ReadPath(road["path"], 2), ROAD_STEP, road["wander"].Float(50), 9), paving,
          Positive(road["width"], paving == Paving::Road ? 10 : 5)};
}

Placement ReadPlacement(const Recipe& field) {
  return Placement::Facing(field["at"].Vector2(), field["heading"].Float(0));
}

TownSpec ReadTown(const Recipe& town) {
  return {town["kind"].Enum(TownKind::Village), ReadPlacement(town), Positive(town["radius"], 300),
          Positive(town["tallest"], 30)};
}

Sides ReadSides(const Recipe& sides) {
  const Sides both{sides["player"].Vector2(), sides["enemy"].Vector2()};
  sides.Require(both.player != both.enemy, "the two sides start in one place");
  return both;
}

StartsSpec ReadStarts(const Recipe& starts) {
  StartsSpec spec{.air = ReadSides(starts["air"]),
                  .altitude = starts["altitude"].Float(),
                  .conquest = starts["conquest"].Vector2({})};
  if (starts["ground"]) spec.ground = ReadSides(starts["ground"]);
  if (starts["naval"]) spec.naval = ReadSides(starts["naval"]);
  return spec;
}

ForestSpec ReadForest(const Recipe& forest) {
  const ForestSpec spec{forest["low"].Floats(), forest["high"].Floats(), forest["bandHeight"].Float(),
                        forest["scale"].Vector2()};
  // EncodePlantedForest writes one count for both lists, so they must agree in length.
  forest["high"].Require(spec.high.size() == spec.low.size(), "must be as long as \"low\"");
  for (const Recipe& shares : {forest["low"], forest["high"]}) {
    const auto values = shares.Floats();
    // The forest's thresholds are divided by this sum. An empty list sums to zero and is refused
    // too, so there is at least one kind of tree.
    shares.Require(std::reduce(values.begin(), values.end()) > 0, "needs a share above zero");
  }
  return spec;
}

}  // namespace

// Compares squared lengths and takes one root at the end. The path must not be empty: its first
// point gives the starting value and, for a disc, the whole answer. At 300 m from a line with a
// radius of 500, the result is -200.
float Zone::DistanceTo(Vec2 point) const {
  float nearest = (point - path.front()).LengthSquared();
  for (std::size_t i = 1; i < path.size(); ++i) {
    nearest =
        Min(nearest, (point - Lerp(path[i - 1], path[i], ShareAlong(path[i - 1], path[i], point))).LengthSquared());
  }
  return std::sqrt(nearest) - radius;
}

MapSpec ReadMapSpec(const Recipe& recipe) {
  const Recipe architecture = recipe["architecture"];
  recipe["layers"].Require(recipe["layers"].Items().size() == 4, "must list grass, soil, rock and sand");
  // The relief adds small offsets to this seed for its separate noises. Recipe seeds 1 and 2
  // become 1000 and 2000, so those offsets do not run into each other.
  return {.seed = static_cast<std::uint32_t>(recipe["seed"].Int()) * 1000,
          .relief = ReadRelief(recipe["relief"]),
          .sea = ReadSea(recipe["sea"]),
          .rivers = ReadList(recipe["rivers"], ReadRiver),
          .cover = ReadCover(recipe["cover"]),
          .roads = ReadList(recipe["roads"], ReadRoad),
          .towns = ReadList(recipe["towns"], ReadTown),
          .architecture = {architecture["flatRoofs"].Bool(false), ReadColours(architecture["walls"]),
                           ReadColours(architecture["roofs"])},
          .airfield = recipe["airfield"] ? std::optional(ReadPlacement(recipe["airfield"])) : std::nullopt,
          .starts = ReadStarts(recipe["starts"]),
          .forest = ReadForest(recipe["forest"]),
          .layers = recipe["layers"].Raw(),
          .pictureFrom = recipe["picture"]["from"].Vector3(),
          .pictureTo = recipe["picture"]["to"].Vector3()};
}

}  // namespace velkor::bake
