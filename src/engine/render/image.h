#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"

namespace velkor {

/// Pixels in memory, a byte a channel, the top row first.
struct Image {
  int width = 0;
  int height = 0;
  int channels = 4;  ///< 4, or 1 for a mask that a shader reads as red
  std::vector<std::uint8_t> pixels;

  static Image Filled(int width, int height, Color color);
  static std::optional<Image> DecodePng(std::string_view bytes);
  /// A PNG or a JPEG, as four channels.
  static std::optional<Image> Decode(std::string_view bytes);
  std::string EncodePng() const;
  /// Red, green and blue, at a quality of 1 to 100.
  std::string EncodeJpeg(int quality) const;

  Color At(int x, int y) const;
  void Set(int x, int y, Color color);
  /// Each texel the mean of four, as the next level of a mipmap; a side of one texel stays one.
  Image HalfSize() const;
};

}  // namespace velkor
