#pragma once

#include <optional>

#include "bake/building/atlas.h"
#include "bake/building/placement.h"
#include "bake/recipe.h"

// What a map's recipe asks for. Lengths are metres; points are (x, z), with the battle area round the origin.

namespace velkor::bake {

using Path = std::vector<Vec2>;

/// All that lies within a radius of a line or of a single point.
struct Zone {
  Path path;
  float radius = 0;
  float fade = 0;    ///< beyond the radius, over which its effect ends
  float height = 0;  ///< of a ridge

  /// Negative inside.
  float DistanceTo(Vec2 point) const;
};

/// Bumps of one kind.
struct Undulation {
  float height = 0;
  float size = 1000;  ///< from one to the next
};

struct ReliefSpec {
  float floor = 6;  ///< the height of the lowest dry land
  Undulation hills, mountains, dunes;
  float mountainShare = 1;  ///< of the land
  float erosion = 1;
  std::vector<Zone> plains;  ///< kept low and gentle
  std::vector<Zone> ridges;
};

struct SeaSpec {
  float depth = 60;
  std::vector<Zone> waters;  ///< none: the sea is everywhere
  std::vector<Zone> islands;
  Json component;  ///< the fields of the Sea
};

struct RiverSpec {
  Path path;
  float width = 60;
  float valley = 500;  ///< from the bank to where the land has its own height
};

struct CoverSpec {
  Color grass, dryGrass, soil, rock, sand, woods, water;
  std::vector<Color> crops;
  float sandiness = 0;  ///< how much of the open ground is sand and not grass
  float farmland = 0;   ///< share of the level ground
  float fieldSize = 300;
  float hedges = 0;    ///< share of the fields' borders
  float woodland = 0;  ///< share of the land, roughly
  float loneTrees = 0;
  float rockSlope = 0.8f;  ///< rise for each metre, from which the rock is bare
  float treeLine = INF;
  float snowLine = INF;
};

struct RoadSpec {
  Path path;
  Paving paving = Paving::Road;
  float width = 9;
};

enum class TownKind { Village, City };

struct TownSpec {
  TownKind kind = TownKind::Village;
  Placement place;
  float radius = 300;
  float tallest = 30;  ///< of a city's buildings
};

struct ArchitectureSpec {
  bool flatRoofs = false;
  std::vector<Color> walls, roofs;
};

/// The player's start, and the middle of the enemy's.
struct Sides {
  Vec2 player, enemy;
};

struct StartsSpec {
  Sides air;
  float altitude = 600;
  std::optional<Sides> ground, naval;
  Vec2 conquest;
};

struct ForestSpec {
  std::vector<float> low, high;  ///< each kind of tree's share, below and above the band height
  float bandHeight = 0;
  Vec2 scale{0.8f, 1.3f};
};

struct MapSpec {
  std::uint32_t seed = 0;
  ReliefSpec relief;
  std::optional<SeaSpec> sea;
  std::vector<RiverSpec> rivers;
  CoverSpec cover;
  std::vector<RoadSpec> roads;
  std::vector<TownSpec> towns;
  ArchitectureSpec architecture;
  std::optional<Placement> airfield;
  StartsSpec starts;
  ForestSpec forest;
  Json layers;  ///< the terrain's detail textures: grass, soil, rock and sand
  Vec3 pictureFrom, pictureTo;
};

MapSpec ReadMapSpec(const Recipe& recipe);

}  // namespace velkor::bake
