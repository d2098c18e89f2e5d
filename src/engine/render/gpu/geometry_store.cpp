/*
 * Keeps vertex data in GL buffers and records in vertex array objects how shaders read it. A mesh
 * gets its own buffers, filled on its first bind and again when its revision changes, while loose
 * geometry and instance matrices go into streams that each upload replaces. Instance pointers are
 * written into whichever layout is bound, so a caller binds the geometry first and selects
 * instances after.
 */
#include "engine/render/gpu/geometry_store.h"

#include "engine/scene/mesh.h"

namespace velkor::gpu {
namespace {

/// As in common.glsl.
enum Attribute : GLuint { POSITION, NORMAL, UV, COLOR, EXTRA, INSTANCE };

// The pointer also captures the buffer bound to GL_ARRAY_BUFFER at this moment, so that must be
// bound before the call.
void PointAt(GLuint attribute, std::size_t bytes, std::size_t stride, std::size_t offset) {
  glEnableVertexAttribArray(attribute);
  glVertexAttribPointer(attribute, static_cast<GLint>(bytes / sizeof(float)), GL_FLOAT, GL_FALSE,
                        static_cast<GLsizei>(stride), reinterpret_cast<const void*>(offset));
}

template <class T>
void Fill(GLenum target, BufferHandle& buffer, std::span<const T> values, GLenum usage) {
  glBindBuffer(target, *buffer);
  glBufferData(target, static_cast<GLsizeiptr>(values.size_bytes()), values.data(), usage);
}

}  // namespace

GeometryStore::GeometryStore() {
  // What a shader reads where a mesh has none.
  glVertexAttrib3f(NORMAL, 0, 1, 0);
  glVertexAttrib4f(COLOR, 1, 1, 1, 1);
  glVertexAttrib4f(EXTRA, 0, 0, 0, 0);

  // The loose layout can be recorded once, before there is any data, because later uploads refill
  // the same buffer name and leave the pointers valid.
  glBindVertexArray(*_loose.layout);
  glBindBuffer(GL_ARRAY_BUFFER, *_loose.vertices);
  PointAt(POSITION, sizeof(Vec3), sizeof(Vertex), offsetof(Vertex, position));
  PointAt(NORMAL, sizeof(Vec3), sizeof(Vertex), offsetof(Vertex, normal));
  PointAt(UV, sizeof(Vec2), sizeof(Vertex), offsetof(Vertex, uv));
  PointAt(COLOR, sizeof(Color), sizeof(Vertex), offsetof(Vertex, color));
  PointAt(EXTRA, sizeof(Vec4), sizeof(Vertex), offsetof(Vertex, extra));
}

void GeometryStore::Bind(const Mesh& mesh) {
  // A new entry starts at revision -1, which differs from the mesh's and so brings about the first
  // upload.
  Buffers& buffers = _meshes[Ref<Mesh>(mesh.Id())];
  glBindVertexArray(*buffers.layout);
  if (buffers.revision != mesh.Revision()) Upload(mesh, buffers);
}

void GeometryStore::Upload(const Mesh& mesh, Buffers& buffers) {
  std::vector<std::byte> bytes;
  glBindBuffer(GL_ARRAY_BUFFER, *buffers.vertices);
  // Streams lie one after another, not interleaved: with 3 vertices, positions start at byte 0 and
  // normals at 36. A stream whose length differs from that of the positions is switched off, and
  // the shader then reads the constant attribute value.
  const auto add = [&]<class T>(Attribute attribute, const std::vector<T>& values) {
    if (values.size() != mesh.positions.size()) return glDisableVertexAttribArray(attribute);
    PointAt(attribute, sizeof(T), sizeof(T), bytes.size());
    const auto raw = std::as_bytes(std::span(values));
    bytes.insert(bytes.end(), raw.begin(), raw.end());
  };
  add(POSITION, mesh.positions);
  add(NORMAL, mesh.normals);
  add(UV, mesh.uvs);
  add(COLOR, mesh.colors);
  Fill<std::byte>(GL_ARRAY_BUFFER, buffers.vertices, bytes, GL_STATIC_DRAW);
  Fill<std::uint32_t>(GL_ELEMENT_ARRAY_BUFFER, buffers.indices, mesh.indices, GL_STATIC_DRAW);
  buffers.revision = mesh.Revision();
}

void GeometryStore::UploadLoose(const DrawList& list) {
  if (list.Indices().empty()) return;
  // The index buffer binding belongs to the bound vertex array, so without this the upload below
  // would change another mesh's layout.
  BindLoose();
  Fill(GL_ARRAY_BUFFER, _loose.vertices, list.Vertices(), GL_STREAM_DRAW);
  Fill(GL_ELEMENT_ARRAY_BUFFER, _loose.indices, list.Indices(), GL_STREAM_DRAW);
}

void GeometryStore::BindLoose() { glBindVertexArray(*_loose.layout); }

void GeometryStore::UploadInstances(std::span<const Mat4> instances) {
  Fill(GL_ARRAY_BUFFER, _instances, instances, GL_STREAM_DRAW);
}

void GeometryStore::SelectInstances(int first) {
  glBindBuffer(GL_ARRAY_BUFFER, *_instances);
  for (GLuint column = 0; column < 4; ++column) {
    // A matrix takes four attributes, one for each column. For `first` = 2, column 1 starts at 2 *
    // 64 + 16 = 144 bytes.
    PointAt(INSTANCE + column, sizeof(Vec4), sizeof(Mat4), first * sizeof(Mat4) + column * sizeof(Vec4));
    // Steps once per instance instead of once per vertex.
    glVertexAttribDivisor(INSTANCE + column, 1);
  }
}

void GeometryStore::DropDestroyed() {
  // Erasing an entry runs its handles' destructors, which delete the GL objects.
  std::erase_if(_meshes, [](const auto& entry) { return !entry.first; });
}

}  // namespace velkor::gpu
