/*
 * Holds a texture's pixels as an image or as floats, where setting one kind clears the other and
 * raises `_revision`. A texture from a file keeps only its size until `ReadPixels` decodes it. A
 * region write leaves `_revision` alone and widens a range of dirty rows instead.
 */
#include "engine/render/texture.h"

#include <stb_image.h>

#include "engine/base/log.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<Texture> registered;

Image MagentaCheck() {
  constexpr int SIZE = 8;
  Image image = Image::Filled(SIZE, SIZE, Color::MAGENTA);
  // Even rows blacken x = 0, 2, 4, 6 and odd rows 1, 3, 5, 7.
  for (int y = 0; y < SIZE; ++y) {
    for (int x = y % 2; x < SIZE; x += 2) image.Set(x, y, Color::BLACK);
  }
  return image;
}

}  // namespace

void Texture::LoadFile(std::string_view bytes) {
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  // Only the header is parsed here. One that cannot be read gives a size of 1 by 1, not an error:
  // the damage is reported when the pixels are wanted.
  if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &_width, &_height, nullptr)) _width = _height = 1;
}

Ref<Texture> Texture::Create(Image image, TextureWrap wrap, TextureFilter filter) {
  const auto texture = Assets::Create<Texture>();
  texture->wrap = wrap;
  texture->filter = filter;
  texture->SetImage(std::move(image));
  return texture;
}

Ref<Texture> Texture::CreateFloat(int width, int height, std::vector<float> values) {
  // Plain OpenGL ES 3.0 cannot filter 32-bit float textures linearly, hence `Nearest`.
  const auto texture = Create({}, TextureWrap::Clamp, TextureFilter::Nearest);
  texture->SetFloats(width, height, std::move(values));
  return texture;
}

Ref<Texture> Texture::White() {
  static Ref<Texture> white;
  // The static can outlast the texture that it refers to. The reference is false by then, and a
  // new texture is made.
  if (!white) white = Create(Image::Filled(1, 1, Color::WHITE));
  return white;
}

void Texture::LoadPlaceholder() {
  SetImage(MagentaCheck());
  filter = TextureFilter::Nearest;
}

void Texture::SetImage(Image image) {
  _width = image.width;
  _height = image.height;
  _image = std::move(image);
  _floats.clear();
  ++_revision;
}

void Texture::SetFloats(int width, int height, std::vector<float> values) {
  _width = width;
  _height = height;
  _image = {};
  _floats = std::move(values);
  // Missing texels become 0 and surplus ones are dropped, so the vector holds exactly width *
  // height values.
  _floats.resize(static_cast<std::size_t>(width) * height);
  ++_revision;
}

void Texture::SetRegion(int x, int y, const Image& part) {
  if (part.channels != _image.channels || x < 0 || y < 0 || x + part.width > _image.width ||
      y + part.height > _image.height) {
    throw std::invalid_argument("the region does not fit the texture");
  }
  const std::size_t rowBytes = static_cast<std::size_t>(part.width) * part.channels;
  for (int row = 0; row < part.height; ++row) {
    // In a texture 10 wide with 4 channels, x = 2 in row 3 starts at (3 * 10 + 2) * 4 = 128.
    const std::size_t start = (static_cast<std::size_t>(y + row) * _width + x) * part.channels;
    std::copy_n(part.pixels.data() + row * rowBytes, rowBytes, _image.pixels.data() + start);
  }
  // An end of 0 means that no row is dirty, and the old first row then counts for nothing. Rows 2
  // to 4 and then 8 to 9 merge into 2 to 9, those between included.
  _firstDirtyRow = _endDirtyRow > 0 ? std::min(_firstDirtyRow, y) : y;
  _endDirtyRow = std::max(_endDirtyRow, y + part.height);
}

Image Texture::ReadPixels() {
  // Pixels decoded from a file are returned without being kept, so each call decodes anew. After a
  // failure the placeholder stays in `_image`, so the error is not logged again.
  if (!_image.pixels.empty()) return _image;
  if (Path().empty()) return MagentaCheck();
  const std::string file = Path() + std::string(FILE_SUFFIX);
  if (auto image = Image::DecodePng(Assets::ReadFile(file).value_or(""))) return std::move(*image);
  Log::Error("{}: not a readable PNG", file);
  LoadPlaceholder();
  return _image;
}

}  // namespace velkor
