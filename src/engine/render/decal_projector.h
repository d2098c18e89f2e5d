#pragma once

#include "engine/render/decal_geometry.h"
#include "engine/render/renderer.h"
#include "engine/scene/layers.h"

namespace velkor {

class Material;

/// Projects a material along its object's z axis onto whatever solid surfaces lie inside a box centred on the object:
/// `size` is the box's width and height across the projection and its depth along it. The picture's u runs along the
/// object's x axis and v along its y axis. The covered part of each surface is cut out of it as a mesh of its own,
/// drawn a little in front of it, and cut again only when the box, or a surface in it, has changed.
class DecalProjector final : public Renderer {
 public:
  Vec3 size{1, 1, 1};  ///< metres
  Ref<Material> material;
  LayerMask surfaceLayers = LayerMask::All();  ///< of the objects that it may lie on

  DecalProjector() { shadows = ShadowMode::Off; }

  void Describe(Fields& fields);

  Bounds WorldBounds() const override;
  void Submit(RenderView& view) override;

  /// What it covers now, also without a camera.
  const DecalGeometry& Geometry();

 private:
  std::uint64_t Fingerprint(const Bounds& region) const;

  DecalGeometry _geometry;
  std::vector<Vec3> _corners;
  std::uint64_t _fingerprint = 0;
};

}  // namespace velkor
