#pragma once

#include <map>

#include "bake/building/building.h"
#include "bake/map/land.h"
#include "bake/map/map_spec.h"

namespace velkor::bake {

/// What stands on a patch of the near terrain.
enum class Use : std::uint8_t { Free, KeptClear, Paved, Built };

/// A rectangle of ground that is painted in another colour than nature's.
struct Plot {
  Placement place;
  Vec2 size;
  Color color;         ///< alpha is how much it covers
  float bareness = 0;  ///< 0 has the texture of grass, 1 of soil
  float trees = 0;     ///< density, 0..1
  float softness = 0;  ///< metres over which its edge fades
};

struct Road {
  RoadSpec spec;
  std::vector<float> heights;  ///< for each point of the path; empty for one that only follows the ground
};

/// A solid box that is no building: a piece of a bridge.
struct Slab {
  Vec3 centre, rotation, size;
};

/// A named start or spawn point, or a group of them.
struct Marker {
  std::string name;
  Vec3 position;
  float heading = 0;
  std::vector<Marker> children;
};

/// A map while it is being laid out: the ground and everything that people have put on it.
struct Site {
  static constexpr float USE_STEP = 4;

  Site(const MapSpec& spec, Land land)
      : spec(spec), land(std::move(land)), uses(static_cast<int>(this->land.Near().size / USE_STEP), USE_STEP) {}

  const MapSpec& spec;
  Land land;
  Sheet<Use> uses;
  std::vector<Road> roads;
  std::vector<Plot> plots;  ///< later ones cover earlier ones
  std::vector<Building> buildings;
  std::vector<Slab> slabs;
  std::vector<Marker> markers;
  GltfPrimitive paving, bridges, water;

  void Claim(const Placement& place, Vec2 size, Use use);

  /// Whether the rectangle is unclaimed, dry and level enough to build on.
  bool IsBuildable(const Placement& place, Vec2 size);

  /// Stands it on the ground, whatever is there.
  void Erect(Building building);
};

}  // namespace velkor::bake
