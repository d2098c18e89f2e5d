#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "engine/ui/graphic.h"
#include "game/weapons/sensors/sensor_links.h"

namespace velkor {

class Camera;

/// While the sensors' cones are shown, draws over the view a line from every sensor to every enemy that it could see,
/// and from every missile to what it chases, each labelled with how that is going.
class SensorNotchDebugOverlay final : public Graphic {
 public:
  static constexpr float REFRESH_INTERVAL = 0.25f;  ///< real seconds

  /// On a canvas of its own, whose units are pixels.
  static Ref<SensorNotchDebugOverlay> Create(SceneObject& parent);

  const SensorLinks& Links() const { return _links; }

  void Paint(Painter& painter) override;

 private:
  void LateUpdate() override;
  void PaintLink(Painter& painter, const Camera& camera, const SensorLinks::Link& link);

  /// Moves a label down until it is clear of those before it.
  Vec2 FindRoomFor(std::string_view text, Vec2 center, float height);

  SensorLinks _links;
  float _refreshTimer = REFRESH_INTERVAL;
  std::vector<Rect> _occupied;
};

}  // namespace velkor
