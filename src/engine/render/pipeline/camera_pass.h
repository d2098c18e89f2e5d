#pragma once

#include "engine/render/pipeline/shadow_pass.h"

namespace velkor {

/// Draws what one camera sees, in linear light: gathers the draws, sorts them, and draws the shadows and then the
/// scene.
class CameraPass {
 public:
  /// With `fresh`, the surface holds nothing worth keeping. Returns the uniforms that the scene was drawn with.
  gpu::FrameUniforms Run(gpu::Drawer& drawer, const Camera& camera, gpu::Surface& scene, bool thermal, bool fresh);

 private:
  struct Sortable {
    RenderQueue queue;
    int order;
    float distance;
    std::uint64_t likeness;
    const DrawList::Item* item;
  };

  static void Gather(RenderView& view);
  void Sort(const RenderView& view);
  void PullLikeDrawsTogether();
  void DrawScene(gpu::Drawer& drawer, const Camera& camera, gpu::FrameUniforms uniforms, gpu::PassKeywords keywords);

  ShadowPass _shadows;
  DrawList _draws;
  std::vector<Sortable> _sorted;
  gpu::ItemList _visible, _casters, _nearby;
};

}  // namespace velkor
