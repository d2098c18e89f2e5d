#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/base/signal.h"
#include "engine/base/vector.h"
#include "engine/scene/asset.h"

namespace velkor {

/// A square grid of heights in 0..1, row after row along +z, each row along +x. The terrain and its collider stretch it
/// over a size in metres. Each cell is two triangles that meet on the diagonal from (x + 1, z) to (x, z + 1).
/// The file is the usual raw format: little-endian 16-bit samples, 2^n + 1 to a side.
class HeightMap final : public Asset {
 public:
  static constexpr std::string_view FILE_SUFFIX = ".r16";
  void LoadFile(std::string_view bytes);

  /// Makes it flat, with `resolution` samples to a side.
  void Reset(int resolution);

  int Resolution() const { return _resolution; }
  std::span<const float> Heights() const { return _heights; }

  /// Indices are clamped to the grid.
  float At(int x, int z) const;

  /// The height on the triangles, at a point of 0..1 by 0..1.
  float Sample(Vec2 uv) const;
  Vec3 Normal(Vec2 uv, Vec3 size) const;

  /// Overwrites a block that is `width` samples wide from (x, z) on. What falls outside the grid is dropped.
  void Write(int x, int z, int width, std::span<const float> heights);

  Signal<> changed;

 private:
  int _resolution = 0;
  std::vector<float> _heights;
};

}  // namespace velkor
