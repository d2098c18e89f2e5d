#pragma once

#include <vector>

#include "engine/render/effects/particle_system.h"
#include "engine/render/render_view.h"

namespace velkor {

class EffectWorld;
class LineRenderer;
class Ribbon;
class TrailRenderer;

/// Turns the effects that a camera sees into triangles: one draw for each material, on each side of the clouds.
class EffectPainter {
 public:
  void Paint(const EffectWorld& effects, RenderView& view);

 private:
  struct Batch {
    Ref<Material> material;
    int order;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
  };

  struct Sprite {
    const ParticleSystem* system;
    const ParticleSystem::Particle* particle;
    ParticleSystem::Motion motion;
    float life;  ///< 0..1
    float radius;
    float range;
  };

  /// A place along a ribbon.
  struct Knot {
    Vec3 position;
    float along;  ///< 0..1, for its curves
    float u;
  };

  void AddTrail(const TrailRenderer& trail);
  void AddLine(const LineRenderer& line);
  void AddDebugLines(const EffectWorld& effects);
  struct Look;
  void AddBand(const Look& look);
  void GatherSprites(const ParticleSystem& system);
  void AddSprite(const Sprite& sprite);

  Batch& BatchFor(Ref<Material> material, int order, Vec3 position);
  float MetersPerPixel(Vec3 position) const;
  bool Sees(const Component& component) const;

  RenderView* _view = nullptr;
  Ref<Material> _particleMaterial;
  Ref<Material> _ribbonMaterial;
  std::optional<float> _cloudHeight;  ///< in the scene

  // Kept between frames for their memory.
  std::vector<Batch> _batches;
  std::vector<Sprite> _sprites;
  std::vector<Knot> _knots;
};

}  // namespace velkor
