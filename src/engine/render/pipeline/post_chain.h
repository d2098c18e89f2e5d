#pragma once

#include "engine/render/gpu/drawer.h"
#include "engine/render/post_volume.h"

namespace velkor {

/// The linear picture of one target, and all that turns it into what is shown: occlusion, bloom, motion blur, tone
/// mapping.
class PostChain {
 public:
  PostChain();
  PostChain(const PostChain&) = delete;
  PostChain& operator=(const PostChain&) = delete;
  ~PostChain();

  /// Where the cameras draw.
  gpu::Surface& Scene(const gpu::Capabilities& can, Vec2 size, bool withAlpha);

  /// Works out the effects. `camera` drew last into the scene, with `uniforms`.
  void Prepare(gpu::Drawer& drawer, const Camera& camera, const gpu::FrameUniforms& uniforms, const PostSettings& look);

  /// Draws the finished picture over the bound surface.
  void Show(gpu::Drawer& drawer) { drawer.Fill(*_composite); }

 private:
  static constexpr int BLOOM_LEVELS = 5;

  struct Shot {
    Mat4 viewProjection;
    Vec3d position;
    int frame;
  };

  void DrawBloom(gpu::Drawer& drawer);
  void DrawOcclusion(gpu::Drawer& drawer);
  bool PrepareMotionBlur(const gpu::FrameUniforms& uniforms, float strength);
  void SetLook(const PostSettings& look);

  gpu::Surface _scene, _occlusion;
  std::array<gpu::Surface, BLOOM_LEVELS> _bloom;
  Ref<Material> _bloomBright, _bloomDown, _bloomUp, _occlude, _composite;
  std::optional<Shot> _previous;
};

}  // namespace velkor
