/*
 * Turns float images into PNG bytes and prepares them for use as textures. Shrink and
 * BleedIntoTransparent both average through Blend with alpha as the weight, so the colour hidden
 * in clear pixels never leaks into visible ones. EncodePng comes last, as it reduces the channels
 * to bytes.
 */
#include "bake/common/image.h"

#include <stb_image_write.h>

namespace velkor::bake {
namespace {

/// A weighted sum of colours.
struct Blend {
  Vec3 sum;
  float weight = 0;

  void Add(Color color, float share) {
    sum += Vec3{color.r, color.g, color.b} * share;
    weight += share;
  }
  Color Mean(float alpha) const {
    // Without any weight the mean is black, which avoids dividing by zero.
    const Vec3 mean = weight > 0 ? sum / weight : Vec3{};
    return {mean.x, mean.y, mean.z, alpha};
  }
};

std::uint8_t ToByte(float channel) { return static_cast<std::uint8_t>(Min(Max(channel, 0), 1) * 255 + 0.5f); }

}  // namespace

std::string EncodePng(const Image& image) {
  // Opacity is judged after rounding: an alpha of 0.999 becomes 255 and still counts as opaque.
  const bool opaque = std::ranges::all_of(image.Cells(), [](Color pixel) { return ToByte(pixel.a) == 255; });
  const int channels = opaque ? 3 : 4;
  std::vector<std::uint8_t> bytes(image.Cells().size() * channels);
  auto out = bytes.begin();
  for (const Color pixel : image.Cells()) {
    const std::array all{ToByte(pixel.r), ToByte(pixel.g), ToByte(pixel.b), ToByte(pixel.a)};
    out = std::copy_n(all.begin(), channels, out);
  }
  std::string png;
  // The writer takes a plain function pointer, so the lambda captures nothing and gets the string
  // through `text`.
  const auto append = [](void* text, void* data, int size) {
    static_cast<std::string*>(text)->append(static_cast<const char*>(data), size);
  };
  stbi_write_png_to_func(append, &png, image.Width(), image.Height(), channels, bytes.data(), 0);
  return png;
}

Image Shrink(const Image& image, int factor) {
  // Division drops leftover columns and rows: 7 pixels at factor 2 give 3.
  Image small(image.Width() / factor, image.Height() / factor);
  small.Fill([&](int x, int y) {
    Blend blend;
    for (int i = 0; i < factor * factor; ++i) {
      const Color pixel = image.At(x * factor + i % factor, y * factor + i / factor);
      blend.Add(pixel, pixel.a);
    }
    // One opaque red pixel among three clear ones gives pure red at alpha 0.25.
    return blend.Mean(blend.weight / (factor * factor));
  });
  return small;
}

void BleedIntoTransparent(Image& image, int distance) {
  Image known = image;
  for (int step = 0; step < distance; ++step) {
    // Each step reads a snapshot, so colour spreads exactly one pixel a step whatever order the
    // threads run in.
    const Image before = known;
    known.Fill([&](int x, int y) {
      if (before.At(x, y).a > 0) return before.At(x, y);
      Blend blend;
      for (int i = 0; i < 9; ++i) {
        const Color neighbour = before.Clamped(x + i % 3 - 1, y + i / 3 - 1);
        blend.Add(neighbour, neighbour.a);
      }
      // Filled pixels get alpha 1 so that they count as visible in the next step; the last Fill
      // restores the real alpha.
      return blend.weight > 0 ? blend.Mean(1) : before.At(x, y);
    });
  }
  image.Fill([&](int x, int y) { return known.At(x, y).WithAlpha(image.At(x, y).a); });
}

}  // namespace velkor::bake
