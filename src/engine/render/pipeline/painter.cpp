/*
 * Holds paintings of render textures until `Flush` carries them out in the order they were given.
 */
#include "engine/render/pipeline/painter.h"

#include "engine/render/pipeline/frame_setup.h"
#include "engine/render/pipeline/pipeline.h"
#include "engine/scene/world_local.h"

namespace velkor {

Painter& Painter::Current() {
  static WorldLocal<Painter> current;
  return *current;
}

void Painter::Paint(RenderTexture& target, const DrawList& draws, std::optional<Color> clear,
                    const Mat4& viewProjection) {
  // A painting that clears makes earlier ones of its target pointless. Those, and any whose target
  // is gone, move behind the waiting ones for reuse. Going backwards, the shift does not skip an
  // entry.
  for (std::size_t i = _waiting; clear && i-- > 0;) {
    if (_paintings[i].target && _paintings[i].target != &target) continue;
    std::rotate(_paintings.begin() + i, _paintings.begin() + i + 1, _paintings.end());
    --_waiting;
  }
  if (_waiting == _paintings.size()) _paintings.emplace_back();
  Painting& painting = _paintings[_waiting++];
  painting.target = target;
  painting.draws = draws;
  painting.clear = clear;
  painting.viewProjection = viewProjection;
  // Without a clear the result builds on what the texture holds, so it is painted at once, after
  // all that was waiting.
  if (!clear) Flush(Pipeline::Current().GetDrawer());
}

void Painter::Flush(gpu::Drawer& drawer) {
  // The count is zeroed before the paintings run, so none is done twice.
  for (const Painting& painting : std::span(_paintings).first(std::exchange(_waiting, 0))) {
    if (!painting.target) continue;
    gpu::Surface& surface = drawer.SurfaceOf(*painting.target);
    surface.Bind();
    if (painting.clear) gpu::ClearColor(*painting.clear);
    gpu::ClearDepth();
    gpu::FrameUniforms uniforms = WorldUniforms(Lighting::Current(), painting.target->Size());
    uniforms.viewProjection = painting.viewProjection;
    drawer.SetFrame(uniforms);
    drawer.RunAll(painting.draws);
    surface.Resolve();
    surface.GenerateMips();
  }
}

}  // namespace velkor
