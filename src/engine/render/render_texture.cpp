/*
 * Holds the size and settings of a texture that can be drawn into, and hands on the work: painting
 * to the current `Painter`, reading back to the current `Pipeline`.
 */
#include "engine/render/render_texture.h"

#include "engine/render/pipeline/painter.h"
#include "engine/render/pipeline/pipeline.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<RenderTexture> registered;
}  // namespace

RenderTexture::RenderTexture() {
  _width = _height = 256;
  wrap = TextureWrap::Clamp;
  filter = TextureFilter::Linear;
}

Ref<RenderTexture> RenderTexture::Create(int width, int height, std::string_view name) {
  const auto texture = Assets::Create<RenderTexture>(name);
  texture->Resize(width, height);
  return texture;
}

void RenderTexture::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, _width, _height, hdr, precise, samples, mipmapped);
}

// Refuses sizes below 1, where `Resize` quietly raises them to 1: `Resize(0, 64)` gives 1 x 64.
void RenderTexture::Validate() const {
  if (_width < 1) throw FieldError("width", "must be positive");
  if (_height < 1) throw FieldError("height", "must be positive");
}

void RenderTexture::Resize(int width, int height) {
  _width = std::max(width, 1);
  _height = std::max(height, 1);
}

void RenderTexture::Paint(const DrawList& draws, std::optional<Color> clear, const Mat4& viewProjection) {
  Painter::Current().Paint(*this, draws, clear, viewProjection);
}

// `Current` makes a context if there is none, so even a read can throw `DisplayError`.
Image RenderTexture::ReadPixels() { return Pipeline::Current().Read(*this); }

std::vector<Vec4> RenderTexture::ReadFloats(int x, int y, int width, int height) {
  return Pipeline::Current().ReadFloats(*this, x, y, width, height);
}

}  // namespace velkor
