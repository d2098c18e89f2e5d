/*
 * Each LateUpdate measures how tall the group stands on the main camera's screen, picks a level
 * from that, and switches renderers only when the level has changed.
 */
#include "engine/render/lod_group.h"

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<LODGroup> registered;

void Show(const LODGroup::Level& level, bool shown) {
  for (const auto renderer : level.renderers) {
    if (renderer) renderer->SetEnabled(shown);
  }
}

}  // namespace

void LODGroup::Level::Describe(Fields& fields) { VELKOR_FIELDS(fields, screenRelativeTransitionHeight, renderers); }
void LODGroup::Describe(Fields& fields) { VELKOR_FIELDS(fields, localReferencePoint, size, levels); }

float LODGroup::LargestScale(const SceneObject& node) {
  const Vec3 scale = node.WorldScale();
  return Max(Max(std::abs(scale.x), std::abs(scale.y)), std::abs(scale.z));
}

float LODGroup::WorldSpaceSize() const { return LargestScale(Node()) * size; }

float LODGroup::DistanceToRelativeHeight(const Camera& camera, float distance, float size) {
  // An orthographic view ignores distance: size 2 at an orthographic size of 5 gives 0.2. In
  // perspective, size 2 at 10 metres with a 60 degree field of view gives 1 / (0.577 * 10), about
  // 0.17.
  if (camera.orthographic) return size / 2 / camera.orthographicSize;
  return size / 2 / (TanDeg(camera.fieldOfView / 2) * distance);
}

float LODGroup::RelativeHeight(const Camera& camera) const {
  const float bias = Graphics::Quality().lodBias;
  // A bias of 2 makes 100 metres count as 50; zero or less counts as 1.
  const float distance = Distance(camera.Position(), WorldReferencePoint()) / (bias > 0 ? bias : 1);
  return DistanceToRelativeHeight(camera, distance, WorldSpaceSize());
}

// With heights 0.6, 0.3 and 0.1, a height of 0.4 gives level 1 and 0.05 gives level 2. No levels
// gives -1, so LateUpdate returns before asking.
int LODGroup::LevelFor(float relativeHeight) const {
  for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
    if (levels[i].screenRelativeTransitionHeight <= relativeHeight) return i;
  }
  return static_cast<int>(levels.size()) - 1;
}

void LODGroup::LateUpdate() {
  const auto camera = Camera::Main();
  if (!camera || levels.empty()) return;
  const int level = LevelFor(RelativeHeight(*camera));
  if (std::exchange(_shown, level) == level) return;
  // All are hidden before one is shown, so a renderer that belongs to several levels ends up
  // enabled.
  for (const Level& each : levels) Show(each, false);
  Show(levels[level], true);
}

}  // namespace velkor
