#pragma once

#include <array>
#include <bitset>
#include <functional>

#include "engine/base/geometry.h"

namespace velkor {

/// Tells what the ground hides from an eye. For each sector of the compass it keeps the steepest rise of the ground up
/// to each of a row of growing distances; a sector is surveyed only when it is asked about.
class ForestHorizon {
 public:
  explicit ForestHorizon(std::function<float(Vec2)> groundHeight) : _groundHeight(std::move(groundHeight)) {}

  void BeginHorizon(Vec3 eye, float reach);
  bool HiddenByGround(const Bounds& box);

 private:
  static constexpr int HORIZON_SECTORS = 256;
  static constexpr int HORIZON_MAX_SAMPLES = 64;

  static int SamplesWithin(float distance);
  int HorizonSector(Vec2 point) const;
  float HorizonRise(int sector, int samples);

  std::function<float(Vec2)> _groundHeight;
  Vec3 _eye;
  int _samples = 0;
  std::bitset<HORIZON_SECTORS> _surveyed;
  std::array<std::array<float, HORIZON_MAX_SAMPLES>, HORIZON_SECTORS> _rise{};
};

}  // namespace velkor
