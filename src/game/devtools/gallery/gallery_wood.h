#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace velkor {

/// A great many plain firs in groves round its object, to load the renderer as a map's woods do.
class GalleryWood final : public Renderer {
 public:
  int count = 20000;
  float radius = 1800;   ///< m
  float clearing = 150;  ///< m round the object that stay open

  void Describe(Fields& fields);
  void Submit(RenderView& view) override;

 private:
  void Start() override;
  void OnDestroy() override;

  std::vector<Mat4> _trees;
  std::vector<Mat4> _near, _far;
  Ref<Mesh> _nearMesh, _farMesh;
  Ref<Material> _material;
};

}  // namespace velkor
