#pragma once

#include "engine/render/gpu/drawer.h"

namespace velkor {

/// The sun's shadows for one camera: three cascades side by side in one depth texture.
class ShadowPass {
 public:
  /// Draws the casters, which must be uploaded, and tells `uniforms` where to find them. False if nothing casts.
  bool Run(gpu::Drawer& drawer, const RenderView& view, const gpu::ItemList& casters, gpu::FrameUniforms& uniforms);

 private:
  void PrepareAtlas(gpu::Drawer& drawer, int size);

  gpu::Surface _atlas;
  gpu::ItemList _inCascade;
};

}  // namespace velkor
