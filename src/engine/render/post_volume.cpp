/*
 * Lists the enabled volumes per world and picks the look of the one with the highest priority, or
 * the default settings when the list is empty.
 */
#include "engine/render/post_volume.h"

#include "engine/scene/register.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {
const RegisterTypes<PostVolume> registered;
WorldLocal<std::vector<Ref<PostVolume>>> enabled;
}  // namespace

void PostVolume::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, priority, exposure, contrast, saturation, tint, vignette, grain, scanlines, thermal);
  VELKOR_FIELDS(fields, bloom, motionBlur, ambientOcclusion);
}

PostSettings PostVolume::Active() {
  const PostVolume* best = nullptr;
  for (const auto volume : *enabled) {
    // With `>=`, the volume that was enabled last wins a tie.
    if (!best || volume->priority >= best->priority) best = volume.Get();
  }
  return best ? PostSettings(*best) : PostSettings{};
}

void PostVolume::OnEnable() { enabled->push_back(this); }
void PostVolume::OnDisable() { std::erase(*enabled, Ref(this)); }

}  // namespace velkor
