#pragma once

#include "engine/base/vector.h"
#include "engine/render/image.h"
#include "engine/scene/asset.h"

namespace velkor {

namespace gpu {
class TextureStore;
}

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Nearest, Linear, Mipmapped };

/// A picture for shaders. A PNG is decoded only when it is first drawn; a damaged one is drawn as a magenta check.
/// UV (0, 0) is the image's top left corner. A shader gets the values as stored, with no conversion from sRGB.
class Texture : public Asset {
 public:
  static constexpr std::string_view FILE_SUFFIX = ".png";
  static constexpr std::size_t FILE_HEAD_BYTES = 64;  ///< the signature and the header chunk, which give the size
  void LoadFile(std::string_view bytes);
  void LoadPlaceholder();

  static Ref<Texture> Create(Image image, TextureWrap wrap = TextureWrap::Clamp,
                             TextureFilter filter = TextureFilter::Linear);

  /// One full-precision number a texel, for `texelFetch(...).r`: heights, say.
  static Ref<Texture> CreateFloat(int width, int height, std::vector<float> values);
  static Ref<Texture> White();

  int Width() const { return _width; }
  int Height() const { return _height; }
  Vec2 Size() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }

  void SetImage(Image image);
  void SetFloats(int width, int height, std::vector<float> values);

  /// Overwrites a part of a texture that was made from an image with as many channels.
  void SetRegion(int x, int y, const Image& part);
  virtual Image ReadPixels();

  /// A camera's picture has v = 0 at the bottom: whoever shows one must turn it over.
  virtual bool IsBottomUp() const { return false; }

  TextureWrap wrap = TextureWrap::Repeat;
  TextureFilter filter = TextureFilter::Mipmapped;

 protected:
  int _width = 0;
  int _height = 0;
  int _revision = 0;

 private:
  friend class gpu::TextureStore;

  // Both are empty for a file, which is read again when its pixels are wanted.
  Image _image;
  std::vector<float> _floats;

  int _firstDirtyRow = 0;
  int _endDirtyRow = 0;
};

}  // namespace velkor
