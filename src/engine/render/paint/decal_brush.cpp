#include "engine/render/paint/decal_brush.h"

#include "engine/render/texture.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<DecalBrush> registered;
}  // namespace

void DecalBrush::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, texture, color, opacity, angle, radius, scale, wrapping, hardness, front, back, fade);
}

DecalPaint DecalBrush::PaintAt(Vec3 position, Quat rotation, int seed) const {
  // The picture turns about the projection axis. Its box is the radius times the scale across and up, and reaches
  // the radius times the scale's depth to each side of the surface, which a curved one needs.
  const Quat turned = rotation * Quat::AngleAxis(angle, Vec3::FORWARD);
  const Vec3 box{scale.x * radius, scale.y * radius, 2 * scale.z * radius};
  const Mat4 decalToWorld = Mat4::Compose(position, turned, box);
  return {.texture = texture,
          .color = color,
          .opacity = opacity,
          .worldToDecal = decalToWorld.Inverse(),
          .hardness = hardness,
          .front = front,
          .back = back,
          .fade = fade,
          .seed = seed};
}

void DecalBrush::HandleHit(Vec3 position, Quat rotation, int seed, std::span<const Ref<PaintableTexture>> targets,
                           bool preview) {
  if (preview || !texture || radius <= 0) return;
  const DecalPaint paint = PaintAt(position, rotation, seed);
  for (const Ref<PaintableTexture>& target : targets) {
    if (!target || !target->Reaches(paint)) continue;
    if (target->mesh && !target->mesh->IsActivated()) target->mesh->Activate();
    target->Queue(paint);
  }
}

}  // namespace velkor
