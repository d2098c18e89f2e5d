#pragma once

#include <array>
#include <string>

#include "bake/map/sheet.h"

namespace velkor::bake {

/// One of the three nested squares of ground.
struct Terrain {
  std::string_view name;
  float size = 0;
  Sheet<float> heights;
  float lowest = 0;  ///< this and `range` are set by `Quantise`
  float range = 0;

  bool Covers(Vec2 point, float margin = 0) const {
    return Max(std::abs(point.x), std::abs(point.y)) <= size / 2 - margin;
  }

  /// On the same triangles as the game's height map.
  float HeightAt(Vec2 point) const;

  /// The rise for each metre along x and along z, measured over twice `reach`.
  Vec2 GradientAt(Vec2 point, float reach) const;

  /// Eases the rim into the terrain around it, so that the two meet without a crack.
  void BlendInto(const Terrain& outer);

  /// Rounds the heights to what the file can hold.
  void Quantise();
  std::string EncodeHeights() const;
};

/// The ground of a map, finest terrain first.
struct Land {
  static constexpr int LEVELS = 3;

  /// Flat, at height 0.
  Land();

  std::array<Terrain, LEVELS> terrains;

  Terrain& Near() { return terrains.front(); }
  const Terrain& Near() const { return terrains.front(); }
  int LevelAt(Vec2 point) const { return terrains[0].Covers(point) ? 0 : terrains[1].Covers(point) ? 1 : 2; }
  float HeightAt(Vec2 point) const { return terrains[LevelAt(point)].HeightAt(point); }

  /// Joins and rounds the terrains, after which they must not change.
  void Finish();
};

}  // namespace velkor::bake
