#pragma once

#include <unordered_map>

#include "engine/render/draw_list.h"
#include "engine/render/gpu/handle.h"

namespace velkor::gpu {

/// Vertices, indices and instances on the device: a lasting copy of each mesh, and streams for the rest.
class GeometryStore {
 public:
  GeometryStore();

  void Bind(const Mesh& mesh);

  void UploadLoose(const DrawList& list);
  void BindLoose();

  void UploadInstances(std::span<const Mat4> instances);

  /// Has the bound geometry read its instances from that one on.
  void SelectInstances(int first);

  void DropDestroyed();

 private:
  struct Buffers {
    VertexArrayHandle layout;
    BufferHandle vertices, indices;
    int revision = -1;
  };

  static void Upload(const Mesh& mesh, Buffers& buffers);

  std::unordered_map<Ref<Mesh>, Buffers> _meshes;
  Buffers _loose;
  BufferHandle _instances;
};

}  // namespace velkor::gpu
