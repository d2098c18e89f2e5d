#pragma once

#include <span>
#include <unordered_map>
#include <vector>

#include "engine/render/gpu/capabilities.h"
#include "engine/render/gpu/surface.h"
#include "engine/render/render_texture.h"

namespace velkor::gpu {

/// The device's copies of textures, made and brought up to date as they are drawn.
class TextureStore {
 public:
  explicit TextureStore(const Capabilities& can) : _can(can) {}

  /// Decodes on worker threads the files of those textures whose next binding must upload them, with their smaller
  /// levels where they are mipmapped, so that a frame which shows many new pictures does not read them one by one.
  /// What could not be read is left to the binding, which tells of it.
  void ReadAhead(std::span<Texture* const> textures);

  /// To the active texture unit.
  void Bind(Texture& texture);
  Surface& SurfaceOf(RenderTexture& texture);
  void DropDestroyed();

 private:
  struct Copy {
    TextureHandle handle;
    int revision = -1;
    std::optional<std::pair<TextureWrap, TextureFilter>> sampling;
    bool ownLevels = false;  ///< its smaller levels were uploaded with it, and need not be worked out from the first
  };

  /// True if its next binding must decode its file.
  bool ReadsItsFile(const Texture& texture) const;
  /// True if the smaller levels came with it.
  bool Upload(Texture& texture);
  static void UploadDirtyRows(Texture& texture);
  void SetSampling(const Texture& texture, const Copy& copy) const;

  const Capabilities& _can;
  std::unordered_map<Ref<Texture>, Copy> _copies;
  std::unordered_map<Ref<RenderTexture>, Surface> _surfaces;
  std::unordered_map<Ref<Texture>, std::vector<Image>> _readAhead;  ///< largest level first
};

}  // namespace velkor::gpu
