#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/asset.h"

namespace velkor {

class Texture;

/// A picture for the UI: "ui/icons/close" is content/ui/icons/close.svg, baked, or a PNG. Sprites are scaled to the
/// size at which they are shown and share an atlas, so that a screen full of them is one draw.
class Sprite final : public Asset {
 public:
  static constexpr std::string_view FILE_SUFFIX = ".png";
  void LoadFile(std::string_view bytes);

  /// Shows a texture, such as a picture rendered from a model.
  static Ref<Sprite> FromTexture(Ref<Texture> texture, std::string_view name = {});

  /// RGBA with straight alpha, from the top row down.
  void SetPixels(int width, int height, std::span<const std::uint8_t> rgba);

  Vec2 Size() const;
  Ref<Texture> GetTexture() const { return _texture; }
  std::span<const std::uint8_t> Pixels();
  int Revision() const { return _revision; }

 private:
  Ref<Texture> _texture;
  std::string _file;  ///< not decoded until it is first drawn
  std::vector<std::uint8_t> _pixels;
  int _width = 0;
  int _height = 0;
  int _revision = 0;
};

}  // namespace velkor
