#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/base/vector.h"
#include "engine/render/gpu/handle.h"
#include "engine/render/image.h"

namespace velkor::gpu {

/// Somewhere to draw whose colour and depth can then be read as textures.
class Surface {
 public:
  struct Format {
    int width = 0;
    int height = 0;
    GLenum color = GL_NONE;
    GLenum depth = GL_NONE;
    int samples = 1;
    bool mipmapped = false;

    bool operator==(const Format&) const = default;
  };

  /// A new format leaves the surface cleared and bound.
  void SetFormat(const Format& format);
  const Format& GetFormat() const { return _format; }

  void Bind();

  /// Brings what was drawn with several samples into the textures.
  void Resolve(bool withDepth = false);

  GLuint ColorTexture() { return *_color; }
  GLuint DepthTexture() { return *_depth; }
  Image Read();
  std::vector<Vec4> ReadFloats(int x, int y, int width, int height);
  /// Of a mipmapped surface: the smaller levels from the largest.
  void GenerateMips();

 private:
  void AttachTexture(GLenum attachment, TextureHandle& texture, GLenum format, GLint filter);
  void AttachSamples(GLenum attachment, RenderbufferHandle& buffer, GLenum format);

  Format _format;
  FramebufferHandle _resolved, _multisampled;
  TextureHandle _color, _depth;
  RenderbufferHandle _colorSamples, _depthSamples;
};

// Of whatever is bound.
void ClearColor(Color color);
void ClearDepth();

}  // namespace velkor::gpu
