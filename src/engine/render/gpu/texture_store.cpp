#include "engine/render/gpu/texture_store.h"

#include "engine/render/graphics.h"

namespace velkor::gpu {
namespace {

constexpr float ANISOTROPY = 4;
constexpr int MIN_HALVED_SIZE = 512;

GLenum LayoutOf(const Image& image) { return image.channels == 1 ? GL_RED : GL_RGBA; }

void UploadImage(const Image& image) {
  glTexImage2D(GL_TEXTURE_2D, 0, image.channels == 1 ? GL_R8 : GL_RGBA8, image.width, image.height, 0, LayoutOf(image),
               GL_UNSIGNED_BYTE, image.pixels.data());
}

void SetWrap(TextureWrap wrap) {
  const GLint mode = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

}  // namespace

void TextureStore::Bind(Texture& texture) {
  if (const auto target = Ref(texture).As<RenderTexture>()) {
    glBindTexture(GL_TEXTURE_2D, SurfaceOf(*target).ColorTexture());
    SetWrap(texture.wrap);
    return;
  }
  Copy& copy = _copies[texture];
  glBindTexture(GL_TEXTURE_2D, *copy.handle);
  if (copy.revision != texture._revision) {
    Upload(texture);
    copy.sampling.reset();
  } else if (texture._endDirtyRow > 0) {
    UploadDirtyRows(texture);
    copy.sampling.reset();
  }
  copy.revision = texture._revision;
  texture._endDirtyRow = 0;
  if (const std::pair wanted{texture.wrap, texture.filter}; copy.sampling != wanted) {
    SetSampling(texture);
    copy.sampling = wanted;
  }
}

void TextureStore::Upload(Texture& texture) {
  if (!texture._floats.empty()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, texture._width, texture._height, 0, GL_RED, GL_FLOAT,
                 texture._floats.data());
  } else if (!texture._image.pixels.empty()) {
    UploadImage(texture._image);
  } else if (Graphics::Quality().halveTextures && texture.filter == TextureFilter::Mipmapped &&
             texture._width >= MIN_HALVED_SIZE) {
    UploadImage(texture.ReadPixels().HalfSize());
  } else {
    UploadImage(texture.ReadPixels());
  }
}

void TextureStore::UploadDirtyRows(Texture& texture) {
  const Image& image = texture._image;
  const int first = texture._firstDirtyRow;
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, image.width, texture._endDirtyRow - first, LayoutOf(image),
                  GL_UNSIGNED_BYTE, &image.pixels[static_cast<std::size_t>(first) * image.width * image.channels]);
}

void TextureStore::SetSampling(const Texture& texture) const {
  SetWrap(texture.wrap);
  const GLint filter = texture.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  if (texture.filter != TextureFilter::Mipmapped) return;
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  if (_can.anisotropy && !_can.software) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, ANISOTROPY);
}

Surface& TextureStore::SurfaceOf(RenderTexture& texture) {
  Surface& surface = _surfaces[texture];
  const Surface::Format format{texture.Width(), texture.Height(),
                               static_cast<GLenum>(texture.hdr && _can.floatTargets ? GL_RGBA16F : GL_RGBA8),
                               GL_DEPTH_COMPONENT24, std::clamp(texture.samples, 1, _can.maxSamples)};
  if (format != surface.GetFormat()) {
    // A texture may be sampled, in the middle of a pass, before it is ever drawn into.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    surface.SetFormat(format);
    glBindFramebuffer(GL_FRAMEBUFFER, bound);
  }
  return surface;
}

void TextureStore::DropDestroyed() {
  const auto destroyed = [](const auto& entry) { return !entry.first; };
  std::erase_if(_copies, destroyed);
  std::erase_if(_surfaces, destroyed);
}

}  // namespace velkor::gpu
