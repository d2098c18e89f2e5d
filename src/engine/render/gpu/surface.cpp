#include "engine/render/gpu/surface.h"

namespace velkor::gpu {

void Surface::SetFormat(const Format& format) {
  if (format == _format) return;
  *this = {};
  _format = format;
  glBindFramebuffer(GL_FRAMEBUFFER, *_resolved);
  AttachTexture(GL_COLOR_ATTACHMENT0, _color, format.color, GL_LINEAR);
  AttachTexture(GL_DEPTH_ATTACHMENT, _depth, format.depth, GL_NEAREST);
  ClearColor(Color::CLEAR);
  if (format.samples > 1) {
    glBindFramebuffer(GL_FRAMEBUFFER, *_multisampled);
    AttachSamples(GL_COLOR_ATTACHMENT0, _colorSamples, format.color);
    AttachSamples(GL_DEPTH_ATTACHMENT, _depthSamples, format.depth);
    ClearColor(Color::CLEAR);
  }
}

void Surface::AttachTexture(GLenum attachment, TextureHandle& texture, GLenum format, GLint filter) {
  if (format == GL_NONE) return;
  glBindTexture(GL_TEXTURE_2D, *texture);
  glTexStorage2D(GL_TEXTURE_2D, 1, format, _format.width, _format.height);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, *texture, 0);
}

void Surface::AttachSamples(GLenum attachment, RenderbufferHandle& buffer, GLenum format) {
  if (format == GL_NONE) return;
  glBindRenderbuffer(GL_RENDERBUFFER, *buffer);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, _format.samples, format, _format.width, _format.height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, *buffer);
}

void Surface::Bind() {
  glBindFramebuffer(GL_FRAMEBUFFER, _format.samples > 1 ? *_multisampled : *_resolved);
  glViewport(0, 0, _format.width, _format.height);
}

void Surface::Resolve(bool withDepth) {
  if (_format.samples <= 1) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, *_multisampled);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, *_resolved);
  glBlitFramebuffer(0, 0, _format.width, _format.height, 0, 0, _format.width, _format.height,
                    GL_COLOR_BUFFER_BIT | (withDepth ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
}

Image Surface::Read() {
  Image image = Image::Filled(_format.width, _format.height, Color::CLEAR);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, *_resolved);
  std::vector<Color> floats(_format.color == GL_RGBA8 ? 0 : image.width);
  for (int y = 0; y < image.height; ++y) {
    const int fromBottom = image.height - 1 - y;
    if (floats.empty()) {
      std::uint8_t* row = &image.pixels[static_cast<std::size_t>(y) * image.width * image.channels];
      glReadPixels(0, fromBottom, image.width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
    } else {
      glReadPixels(0, fromBottom, image.width, 1, GL_RGBA, GL_FLOAT, floats.data());
      for (int x = 0; x < image.width; ++x) image.Set(x, y, floats[x]);
    }
  }
  return image;
}

void ClearColor(Color color) {
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void ClearDepth() {
  glDepthMask(GL_TRUE);
  glClearDepthf(0);
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace velkor::gpu
