/*
 * Manages an off-screen render target and reads it back. With more than one sample, drawing goes
 * to multisampled renderbuffers, and `Resolve` must copy the result into the textures before it
 * can be sampled, read or given mipmaps; otherwise drawing goes straight to the textures. Changing
 * the format rebuilds all of it, and binding sets both the framebuffer and a viewport of the full
 * size.
 */
#include "engine/render/gpu/surface.h"

namespace velkor::gpu {

void Surface::SetFormat(const Format& format) {
  if (format == _format) return;
  *this = {};
  // Must be stored before anything is attached, since the attach methods take size, samples and
  // mipmapping from it.
  _format = format;
  glBindFramebuffer(GL_FRAMEBUFFER, *_resolved);
  AttachTexture(GL_COLOR_ATTACHMENT0, _color, format.color, GL_LINEAR);
  AttachTexture(GL_DEPTH_ATTACHMENT, _depth, format.depth, GL_NEAREST);
  // New storage has undefined contents, so colour is cleared at once.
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
  const bool mipmapped = _format.mipmapped && attachment == GL_COLOR_ATTACHMENT0;
  // Counts levels down to a single pixel: for 256 x 128, 256 >> 8 is still 1 and 256 >> 9 is 0,
  // which gives 9 levels.
  int levels = 1;
  while (mipmapped && std::max(_format.width, _format.height) >> levels) ++levels;
  glTexStorage2D(GL_TEXTURE_2D, levels, format, _format.width, _format.height);
  // Without mipmaps the filter must be set explicitly, because GL's default expects a full chain
  // and would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : filter);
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
  // A multisampled blit needs equal rectangles, and a blit with depth needs GL_NEAREST. Colour
  // samples are still combined.
  glBlitFramebuffer(0, 0, _format.width, _format.height, 0, 0, _format.width, _format.height,
                    GL_COLOR_BUFFER_BIT | (withDepth ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
}

Image Surface::Read() {
  Image image = Image::Filled(_format.width, _format.height, Color::CLEAR);
  // glReadPixels cannot read a multisampled framebuffer, so this sees what was last resolved.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, *_resolved);
  std::vector<Color> floats(_format.color == GL_RGBA8 ? 0 : image.width);
  for (int y = 0; y < image.height; ++y) {
    // GL counts rows from the bottom and the image from the top: with height 4, row 0 comes from
    // GL row 3.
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

std::vector<Vec4> Surface::ReadFloats(int x, int y, int width, int height) {
  // Negative sizes count as 0 and return empty before any GL call.
  std::vector<Vec4> values(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0));
  if (values.empty()) return values;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, *_resolved);
  // GL ES does not promise float reads from an 8-bit target, so bytes are read and scaled: 255
  // becomes 1 and 51 becomes 0.2. Rows stay in GL's order, bottom first.
  if (_format.color == GL_RGBA8) {
    std::vector<std::uint8_t> bytes(values.size() * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    for (std::size_t i = 0; i < values.size(); ++i) {
      values[i] =
          Vec4{bytes[i * 4] / 255.0f, bytes[i * 4 + 1] / 255.0f, bytes[i * 4 + 2] / 255.0f, bytes[i * 4 + 3] / 255.0f};
    }
  } else {
    glReadPixels(x, y, width, height, GL_RGBA, GL_FLOAT, values.data());
  }
  return values;
}

void Surface::GenerateMips() {
  // Smaller levels do not follow later drawing by themselves, so this has to be called again after
  // it. The texture stays bound to the active unit.
  if (!_format.mipmapped) return;
  glBindTexture(GL_TEXTURE_2D, *_color);
  glGenerateMipmap(GL_TEXTURE_2D);
}

void ClearColor(Color color) {
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void ClearDepth() {
  // glClear obeys the depth mask, so a draw that had switched depth writing off would otherwise
  // block the clear. Writing stays on afterwards.
  glDepthMask(GL_TRUE);
  // Clears to 0 instead of GL's default of 1, which suits a depth test that passes greater values;
  // a "less" test would reject everything.
  glClearDepthf(0);
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace velkor::gpu
