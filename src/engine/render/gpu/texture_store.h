#pragma once

#include <unordered_map>

#include "engine/render/gpu/capabilities.h"
#include "engine/render/gpu/surface.h"
#include "engine/render/render_texture.h"

namespace velkor::gpu {

/// The device's copies of textures, made and brought up to date as they are drawn.
class TextureStore {
 public:
  explicit TextureStore(const Capabilities& can) : _can(can) {}

  /// To the active texture unit.
  void Bind(Texture& texture);
  Surface& SurfaceOf(RenderTexture& texture);
  void DropDestroyed();

 private:
  struct Copy {
    TextureHandle handle;
    int revision = -1;
    std::optional<std::pair<TextureWrap, TextureFilter>> sampling;
  };

  static void Upload(Texture& texture);
  static void UploadDirtyRows(Texture& texture);
  void SetSampling(const Texture& texture) const;

  const Capabilities& _can;
  std::unordered_map<Ref<Texture>, Copy> _copies;
  std::unordered_map<Ref<RenderTexture>, Surface> _surfaces;
};

}  // namespace velkor::gpu
