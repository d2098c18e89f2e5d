/*
 * Converts pictures between encoded files and plain bytes in memory, reads and writes single
 * pixels, and halves a picture for the next mipmap level. stb does the coding. HalfSize works in
 * integers: TapAt picks two source texels and a weight for each axis, and Blend mixes them, first
 * across and then down.
 */
#include "engine/render/image.h"

#include <algorithm>
#include <cmath>

#include <stb_image.h>
#include <stb_image_write.h>

namespace velkor {
namespace {

constexpr int WEIGHT_BITS = 8;
// Blend adds half a step before it shifts, so a tie rounds up whichever value comes first: 10 and
// 13 at weight 128 give 12, and so do 13 and 10.
constexpr int WEIGHT_STEPS = 1 << WEIGHT_BITS;

/// The two texels of a side of `from` between which texel `index` of a side of `to` falls at its centre, and the
/// second one's weight in 256ths.
struct Tap {
  int first;
  int second;
  int weight;
};

// From 4 to 2, index 0 falls at 0.5 * 4 / 2 - 0.5 = 0.5: texels 0 and 1 at weight 128, an even
// mean. From 5 to 2 it falls at 0.75, so the second texel weighs 192. The clamp keeps both texels
// inside a side of one.
Tap TapAt(int index, int from, int to) {
  const float position = (static_cast<float>(index) + 0.5f) * static_cast<float>(from) / static_cast<float>(to) - 0.5f;
  const int first = FloorToInt(position);
  const int weight = static_cast<int>((position - static_cast<float>(first)) * WEIGHT_STEPS);
  return {std::clamp(first, 0, from - 1), std::clamp(first + 1, 0, from - 1), weight};
}

/// Rounded to the nearest step.
int Blend(int a, int b, int weight) { return a + (((b - a) * weight + WEIGHT_STEPS / 2) >> WEIGHT_BITS); }

}  // namespace

Image Image::Filled(int width, int height, Color color) {
  Image image{width, height, 4, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.Set(x, y, color);
  }
  return image;
}

std::optional<Image> Image::DecodePng(std::string_view bytes) {
  Image image;
  // The decoder is asked for `image.channels`, 4 by default, whatever the file holds. The pointer
  // frees its buffer on each way out, also if the copy below throws.
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> decoded(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                            &image.width, &image.height, nullptr, image.channels),
      stbi_image_free);
  if (!decoded) return std::nullopt;
  image.pixels.assign(decoded.get(),
                      decoded.get() + static_cast<std::size_t>(image.width) * image.height * image.channels);
  return image;
}

std::optional<Image> Image::Decode(std::string_view bytes) {
  // The decoder tells the formats apart by their signatures.
  return DecodePng(bytes);
}

std::string Image::EncodeJpeg(int quality) const {
  std::string bytes;
  const auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), size);
  };
  // stb may hand over the file in several pieces, so the callback appends.
  stbi_write_jpg_to_func(append, &bytes, width, height, channels, pixels.data(), std::clamp(quality, 1, 100));
  return bytes;
}

std::string Image::EncodePng() const {
  std::string bytes;
  const auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), size);
  };
  // The last argument is the length of a row in bytes; rows follow each other without padding.
  stbi_write_png_to_func(append, &bytes, width, height, channels, pixels.data(), width * channels);
  return bytes;
}

Color Image::At(int x, int y) const {
  // Widened before multiplying, so that the offset of a large picture does not overflow an int.
  // The pixel must lie inside the picture.
  const std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
  if (channels == 1) return {pixel[0] / 255.0f, 0, 0};
  return {pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f, pixel[3] / 255.0f};
}

void Image::Set(int x, int y, Color color) {
  std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
  const float values[] = {color.r, color.g, color.b, color.a};
  // Clamped first, so values outside 0..1 do not wrap in a byte; 0.5 becomes 128. A mask keeps
  // only red.
  for (int c = 0; c < channels; ++c) pixel[c] = static_cast<std::uint8_t>(std::lround(Clamp01(values[c]) * 255));
}

Image Image::HalfSize() const {
  if (width < 2 && height < 2) return *this;
  Image half{std::max(width / 2, 1), std::max(height / 2, 1), channels};
  half.pixels.resize(static_cast<std::size_t>(half.width) * half.height * channels);
  const auto at = [&](int x, int y, int c) { return pixels[(static_cast<std::size_t>(y) * width + x) * channels + c]; };
  std::uint8_t* out = half.pixels.data();
  for (int y = 0; y < half.height; ++y) {
    // The loops run by row, column and channel, the order in which `out` fills the new pixels.
    const Tap down = TapAt(y, height, half.height);
    for (int x = 0; x < half.width; ++x) {
      const Tap across = TapAt(x, width, half.width);
      for (int c = 0; c < channels; ++c) {
        const int upper = Blend(at(across.first, down.first, c), at(across.second, down.first, c), across.weight);
        const int lower = Blend(at(across.first, down.second, c), at(across.second, down.second, c), across.weight);
        *out++ = static_cast<std::uint8_t>(Blend(upper, lower, down.weight));
      }
    }
  }
  return half;
}

}  // namespace velkor
