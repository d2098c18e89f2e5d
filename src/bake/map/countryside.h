#pragma once

#include "bake/map/cover.h"

namespace velkor::bake {

/// How much of a texel is covered by a strip whose middle is at a distance from it.
constexpr float StripCoverage(float distance, float width, float texel) {
  return Clamp01((Min(distance + texel / 2, width / 2) - Max(distance - texel / 2, -width / 2)) / texel);
}

/// What grows and lies on one terrain, as a function of position, so that the three terrains show the same land.
class Countryside {
 public:
  /// Detail finer than `texel` metres is smoothed away.
  Countryside(const MapSpec& spec, const Land& land, int level, float texel);

  Cover At(Vec2 point) const;

 private:
  struct Spot;
  struct Field;

  Cover Meadow(const Spot& spot) const;
  void Desert(const Spot& spot, float region, Cover& cover) const;
  Field FieldAt(Vec2 point) const;
  float Farm(const Spot& spot, Cover& cover) const;
  void Hamlets(const Spot& spot, Cover& cover) const;
  void Woods(const Spot& spot, float farmed, Cover& cover) const;
  void Mountain(const Spot& spot, Cover& cover) const;
  void Shore(const Spot& spot, Cover& cover) const;

  /// Noise with features from `size` metres down, as far as the texels can show them.
  float Mottle(Vec2 point, float size, int octaves, std::uint32_t salt) const;
  Color Canopy(Vec2 point) const;

  const MapSpec& _spec;
  const CoverSpec& _cover;
  const Land& _land;
  const Terrain& _terrain;
  float _texel;
  Sheet<Vec2> _form;  ///< the slope, and how hollow the ground is in about -1..1
};

}  // namespace velkor::bake
