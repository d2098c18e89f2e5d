#pragma once

#include "engine/base/matrix.h"
#include "engine/render/texture.h"

namespace velkor {

class DrawList;

/// A texture that a camera, or a list of draws, is drawn into. In content: {"width": 512, "height": 512}.
class RenderTexture final : public Texture {
 public:
  /// It has no file format of its own.
  void LoadFile(std::string_view) = delete;
  void LoadPlaceholder() = delete;

  bool hdr = false;        ///< keeps values above 1
  bool precise = false;    ///< 32-bit floats, for positions that are read back
  int samples = 1;         ///< anti-aliasing of `Paint`
  bool mipmapped = false;  ///< has smaller levels, made anew after each painting

  RenderTexture();
  static Ref<RenderTexture> Create(int width, int height, std::string_view name = {});
  void Describe(Fields& fields);
  void Validate() const override;

  void Resize(int width, int height);

  /// Draws the list in its own order, with no culling, shadows or tone mapping. `ToClip` in a shader applies
  /// `viewProjection`, which comes from projection.h. With `clear`, the work is put off until the picture is needed.
  void Paint(const DrawList& draws, std::optional<Color> clear, const Mat4& viewProjection = {});

  Image ReadPixels() override;
  /// The values of a block of texels, rows from the bottom, each from the left; for a `precise` texture, as drawn.
  std::vector<Vec4> ReadFloats(int x, int y, int width, int height);
  bool IsBottomUp() const override { return true; }
};

}  // namespace velkor
