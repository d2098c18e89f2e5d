/*
 * Each frame, after the updates, this asks the group what the main camera gets of it and writes
 * the answer into the text as one line. Nothing is kept between frames, so a group or text
 * assigned late shows up on the next one.
 */
#include "game/devtools/gallery/lod_readout.h"

#include "engine/render/camera.h"
#include "engine/render/lod_group.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "game/devtools/tools/scene_behaviours.h"

namespace velkor {
namespace {
const RegisterTypes<LodReadout> registered;
}  // namespace

void LodReadout::Describe(Fields& fields) { VELKOR_FIELDS(fields, group, probe, text); }

void LodReadout::LateUpdate() {
  const auto camera = Camera::Main();
  if (!group || !text || !camera) return;
  // The probe is optional: without it the line ends after the size.
  text->SetText(
      fmt::format("LOD {} of 0..{}  height {:.3f}  size {:.1f} m{}", LODGroupExt::GetVisibleLOD(*group, camera),
                  LODGroupExt::GetMaxLOD(*group), LODGroupExt::GetRelativeHeight(*group, *camera),
                  LODGroupExt::GetWorldSpaceSize(*group),
                  probe ? fmt::format("  {} in level {}", probe->Name(), LODGroupExt::GetLODid(*probe)) : ""));
}

}  // namespace velkor
