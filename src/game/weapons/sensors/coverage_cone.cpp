/*
 * Draws a wireframe of a sensor's field of view: four edges from the apex and, along each of the
 * four sides, an arc of short segments. Paint reads the angles and the reach afresh each time, so
 * whoever owns the cone only has to change its fields.
 */
#include "game/weapons/sensors/coverage_cone.h"

#include "engine/scene/register.h"
#include "engine/ui/painter.h"
#include "game/core/game_types.h"

namespace velkor {
namespace {

const RegisterTypes<CoverageCone> registered;

constexpr int ARC_STEPS = 12;
constexpr float LINE_PIXELS = 1.5f;

}  // namespace

Ref<CoverageCone> CoverageCone::Create(std::string_view name, SceneObject& parent, Color color) {
  const auto object = SceneObject::Create(name, parent);
  object->SetLayer(UNPICTURED_LAYER);
  const auto cone = object->AddComponent<CoverageCone>();
  cone->color = color;
  return cone;
}

void CoverageCone::Paint(Painter& painter) {
  if (verticalAngle >= 180) return;  // it sees everywhere
  const Pen pen{color, LINE_PIXELS};
  const auto rim = [&](float across, float up) {
    // Both arguments run from -1 to 1 and scale the half angles: with a horizontalAngle of 60,
    // rim(1, 0) lies 30 degrees off the z axis.
    return Quat::Euler(-up * verticalAngle / 2, across * horizontalAngle / 2, 0).Forward() * reach;
  };
  for (const float side : {-1.0f, 1.0f}) {
    painter.Line3D({}, rim(side, -1), pen, true);
    painter.Line3D({}, rim(side, 1), pen, true);
    for (int step = 0; step < ARC_STEPS; ++step) {
      const float from = Lerp(-1, 1, static_cast<float>(step) / ARC_STEPS);
      const float to = from + 2.0f / ARC_STEPS;
      painter.Line3D(rim(from, side), rim(to, side), pen, true);
      painter.Line3D(rim(side, from), rim(side, to), pen, true);
    }
  }
}

}  // namespace velkor
