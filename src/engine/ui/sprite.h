#pragma once

#include "engine/base/vector.h"
#include "engine/scene/asset.h"

namespace velkor {

class Texture;

/// A picture for the UI: "ui/icons/close" is content/ui/icons/close.svg, baked, or a PNG. Small ones are scaled to the
/// size at which they are shown and share an atlas, so that a screen full of them is one draw.
class Sprite final : public Asset {
 public:
  static constexpr std::string_view FILE_SUFFIX = ".png";
  static constexpr std::size_t FILE_HEAD_BYTES = 0;  ///< the picture is its texture's
  void LoadFile(std::string_view bytes);
  void LoadPlaceholder();

  /// Shows a texture as it is at each moment, such as a picture rendered from a model.
  static Ref<Sprite> FromTexture(Ref<Texture> texture, std::string_view name = {});

  Vec2 Size() const;
  Ref<Texture> GetTexture() const { return _texture; }

  /// It came from a file, so a copy of it stays right.
  bool IsConstant() const { return _constant; }

 private:
  Ref<Texture> _texture;
  bool _constant = false;
};

}  // namespace velkor
