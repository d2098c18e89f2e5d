#pragma once

#include "engine/base/signal.h"
#include "engine/render/render_view.h"

namespace velkor {

class Sky;

/// Lights each camera's picture as the sky says, and adds the dome, the clouds and what falls from them.
class SkyPainter {
 public:
  explicit SkyPainter(const Sky& sky);
  ~SkyPainter();

 private:
  struct Fall;

  void FollowCamera();
  void Paint(RenderView& view);
  void Prepare();
  void PaintDome(RenderView& view);
  void PaintClouds(RenderView& view);
  void PaintFall(RenderView& view, const Fall& fall, float amount);

  const Sky& _sky;
  Ref<Mesh> _dome;
  Ref<Mesh> _drops;
  Ref<Material> _dayMaterial, _nightMaterial, _flatClouds, _plainClouds, _billowedClouds, _dropMaterial;
  Properties _properties;
  Vec3d _cameraPosition;
  Vec3 _cameraVelocity;
  Connection _following, _painting;
};

}  // namespace velkor
