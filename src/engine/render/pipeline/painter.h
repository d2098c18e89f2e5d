#pragma once

#include <optional>
#include <vector>

#include "engine/render/draw_list.h"

namespace velkor {

class RenderTexture;

namespace gpu {
class Drawer;
}

/// Paints render textures. A painting that starts from a clear texture waits until a picture is drawn or read, and
/// gives way to a later one, so a display that nobody looks at costs nothing and needs no context.
class Painter {
 public:
  static Painter& Current();

  void Paint(RenderTexture& target, const DrawList& draws, std::optional<Color> clear, const Mat4& viewProjection);
  void Flush(gpu::Drawer& drawer);

 private:
  struct Painting {
    Ref<RenderTexture> target;
    DrawList draws;
    std::optional<Color> clear;
    Mat4 viewProjection;
  };

  /// The first `_waiting` are still to be done; the rest are kept for their memory.
  std::vector<Painting> _paintings;
  std::size_t _waiting = 0;
};

}  // namespace velkor
