#pragma once

#include "engine/render/renderer.h"

namespace velkor {

/// Draws a mesh where its object stands. Like copies are drawn together, and one too small to see is left out.
class MeshRenderer final : public Renderer {
 public:
  Ref<Mesh> mesh;
  Ref<Mesh> lowerMesh;                   ///< drawn in its place when small on the screen
  std::vector<Ref<Material>> materials;  ///< one for each section; the last serves the rest

  void Describe(Fields& fields);

  Ref<Material> GetMaterial() const { return materials.empty() ? nullptr : materials.front(); }
  void SetMaterial(Ref<Material> material) { materials = {material}; }

  Bounds WorldBounds() const override;
  void AppendSurface(const Bounds& region, std::vector<Vec3>& corners) const override;
  std::uint64_t SurfaceRevision() const override;
  void Submit(RenderView& view) override;
};

/// Makes the meshes on and below its object glow in a thermal view.
class HeatSource final : public Component {
 public:
  float heat = 1;  ///< 0 is as cold as the ground, 1 a running vehicle

  void Describe(Fields& fields);
};

}  // namespace velkor
