#pragma once

#include <vector>

#include "engine/render/effects/ribbon.h"

namespace velkor {

/// A ribbon through given points: a wire, a beam, a tracer. Points in world space go along when the world is shifted.
/// In local space the points follow the object's scale, and the width its x scale, so a line from (0, 0, 0) to
/// (0, 0, -1) can be placed and sized by its transform alone.
class LineRenderer final : public Ribbon {
 public:
  std::vector<Vec3> points;
  bool worldSpace = true;
  bool loop = false;

  void Describe(Fields& fields);

 private:
  friend class EffectWorld;
  static constexpr std::size_t UNLISTED = -1;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  std::size_t _listedAt = UNLISTED;  ///< its place among the effects' lines while it is enabled
};

}  // namespace velkor
