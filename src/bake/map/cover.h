#pragma once

#include "bake/common/image.h"
#include "bake/map/site.h"

namespace velkor::bake {

/// What the ground is like in one place.
struct Cover {
  enum Layer { GRASS, SOIL, ROCK, SAND };

  Color color;
  std::array<float, 4> layers{1, 0, 0, 0};
  float trees = 0;  ///< 1 is a tree on every spot

  /// Turns a share of it into another kind of ground.
  void Mix(float share, Color otherColor, Layer layer, float otherTrees = 0);
};

/// A `Cover` in a quarter of the memory.
class PackedCover {
 public:
  PackedCover() = default;
  explicit PackedCover(const Cover& cover);
  Cover Unpack() const;

 private:
  std::array<std::uint8_t, 8> _bytes{};
};

/// For each terrain.
using Covers = std::array<Sheet<PackedCover>, Land::LEVELS>;

/// Meadows, fields, woods, rock and shores, with everything on the site painted over them.
Covers PaintCovers(const Site& site);

Image ColorMap(const Sheet<PackedCover>& cover);

/// The weights of the four detail textures, at half the resolution.
Image LayerMap(const Sheet<PackedCover>& cover);

}  // namespace velkor::bake
