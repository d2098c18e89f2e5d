#pragma once

#include <span>

#include "engine/render/paint/paintable_texture.h"

namespace velkor {

/// Projects a picture at a place and a turn onto the painted textures whose surfaces its box reaches. The picture is
/// `radius` times `scale` across and up, turned by `angle` about the projection axis, which is the turn's forward
/// axis, and reaches `radius` times the scale's z in front of the place and behind it.
class DecalBrush final : public Component {
 public:
  Ref<Texture> texture;
  Color color = Color::WHITE;
  float opacity = 1;
  float angle = 0;         ///< degrees
  float radius = 0.1f;     ///< metres
  Vec3 scale = Vec3::ONE;  ///< a negative x turns the picture left to right
  float wrapping = 0;      ///< 0: the picture is painted once; what lies beyond it is left alone
  float hardness = 3;
  float front = 1;
  float back = 0;
  float fade = 0.01f;

  void Describe(Fields& fields);

  /// The decal at that place and turn, as it would be painted.
  DecalPaint PaintAt(Vec3 position, Quat rotation, int seed) const;

  /// Queues the decal on every target that it reaches, activating their meshes first. A preview is not queued.
  void HandleHit(Vec3 position, Quat rotation, int seed, std::span<const Ref<PaintableTexture>> targets,
                 bool preview = false);
};

}  // namespace velkor
