#pragma once

#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/asset.h"
#include "engine/scene/layers.h"

namespace velkor {

/// Gravity and the layer matrix. Every world starts with the asset at `PATH`, if the content has one:
///
///     {"type": "PhysicsSettings", "layers": [{"layer": 12, "ignores": "all"}, {"layer": 8, "ignores": [8, 9]}]}
class PhysicsSettings final : public Asset {
 public:
  static constexpr std::string_view PATH = "settings/physics";

  /// Layers touch one another unless a rule of either says otherwise.
  struct LayerRule {
    int layer = 0;
    LayerMask ignores;

    void Describe(Fields& fields);
  };

  Vec3 gravity{0, -9.81f, 0};  ///< m/s²
  std::vector<LayerRule> layers;

  void Describe(Fields& fields);
  void Validate() const override;
};

}  // namespace velkor
