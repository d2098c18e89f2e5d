/*
 * Registers the line component, lists it with EffectWorld while it is enabled, and moves its
 * world-space points along when the world is shifted.
 */
#include "engine/render/effects/line_renderer.h"

#include "engine/render/effects/effect_world.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {
const RegisterTypes<LineRenderer> registered;
}  // namespace

void LineRenderer::Describe(Fields& fields) {
  Ribbon::Describe(fields);
  VELKOR_FIELDS(fields, points, worldSpace, loop);
}

void LineRenderer::Awake() {
  Listen(World::Shifted(), [this](Vec3 delta) {
    // Local points are measured from the object, so the delta is not added to them.
    if (!worldSpace) return;
    for (Vec3& point : points) point += delta;
  });
}

void LineRenderer::OnEnable() { EffectWorld::Get().AddLine(*this); }

void LineRenderer::OnDisable() { EffectWorld::Get().RemoveLine(*this); }

}  // namespace velkor
