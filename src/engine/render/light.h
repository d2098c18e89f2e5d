#pragma once

#include "engine/base/color.h"
#include "engine/scene/component.h"

namespace velkor {

enum class LightType { Point, Directional };

/// A point light, of which each picture takes the few that matter most; or a sun that shines along its object's z axis
/// in place of the sky's, for the cameras that see its layer.
class Light final : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::WHITE;
  float intensity = 1;  ///< 1 lights a white surface white; a point light fades from that to nothing at `range`
  float range = 10;     ///< metres

  void Describe(Fields& fields);

  static const std::vector<Ref<Light>>& All();  ///< those that are enabled

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace velkor
