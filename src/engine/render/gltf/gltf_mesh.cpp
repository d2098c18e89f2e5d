/*
 * Copies the triangles of a glTF mesh into an engine mesh. `ViewsOf` tells which buffer views the
 * caller has to load; `ReadGltfMesh` then reserves room, appends the primitives one after another,
 * evens out the attribute arrays and commits. All reading goes through `Accessor`, which checks
 * its whole range once when it is made, so that the reads of single elements need no check.
 */
#include "engine/render/gltf/gltf_mesh.h"

#include <algorithm>

#include <tiny_gltf.h>

#include "engine/scene/mesh.h"

namespace velkor {
namespace {

// Copies, since an element may lie at an address that is not aligned for its type.
template <class T>
T ReadRaw(const unsigned char* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

/// What a mesh is read from.
struct Source {
  const tinygltf::Model& model;
  const GltfViewBytes& views;
};

/// A view of an accessor's elements that is known to lie inside its buffer view.
class Accessor {
 public:
  // An accessor without a buffer view has -1 there, which `at` refuses. The accessor points into
  // the model and the view bytes, so both must outlive it.
  Accessor(const Source& from, int index) : _source(from.model.accessors.at(index)) {
    const tinygltf::BufferView& view = from.model.bufferViews.at(_source.bufferView);
    const std::vector<unsigned char>& bytes = from.views.at(_source.bufferView);
    _components = tinygltf::GetNumComponentsInType(_source.type);
    _componentSize = tinygltf::GetComponentSizeInBytes(_source.componentType);
    _stride = _source.ByteStride(view);
    const std::size_t start = _source.byteOffset;
    // Zero elements are refused, as `count - 1` would wrap around, and the limit on the count
    // keeps the product from overflowing. The last element needs its own size, not a full stride:
    // 3 elements of 12 bytes at a stride of 16 need 44 bytes.
    if (_stride <= 0 || _components <= 0 || _source.count == 0 || _source.count > bytes.size() ||
        start > bytes.size() || start + (_source.count - 1) * _stride + _components * _componentSize > bytes.size()) {
      throw ContentError("an accessor reaches outside its buffer");
    }
    _data = bytes.data() + start;
  }

  std::size_t Count() const { return _source.count; }

  std::uint32_t Integer(std::size_t element, int component = 0) const {
    const unsigned char* bytes = _data + element * _stride + component * _componentSize;
    return _componentSize == 1   ? *bytes
           : _componentSize == 2 ? ReadRaw<std::uint16_t>(bytes)
                                 : ReadRaw<std::uint32_t>(bytes);
  }

  /// Integers are scaled to 0..1; a missing fourth component is 1.
  Vec4 Vector(std::size_t element) const {
    float values[] = {0, 0, 0, 1};
    for (int c = 0; c < std::min(_components, 4); ++c) {
      // A byte of 255 and a 16-bit 65535 both become 1.
      values[c] = _source.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT
                      ? ReadRaw<float>(_data + element * _stride + c * _componentSize)
                      : Integer(element, c) / (_componentSize == 1 ? 255.0f : 65535.0f);
    }
    return {values[0], values[1], values[2], values[3]};
  }

 private:
  const tinygltf::Accessor& _source;
  const unsigned char* _data;
  int _components, _componentSize, _stride;
};

// Mirrors x. Subtracting from 0 keeps a 0 from becoming -0.
Vec3 LeftHanded(Vec4 v) { return {0 - v.x, v.y, v.z}; }

void AddPrimitive(const Source& from, const tinygltf::Primitive& primitive, Mesh& mesh) {
  if (primitive.mode != TINYGLTF_MODE_TRIANGLES) throw ContentError("only triangle lists can be drawn");
  // Where this primitive's vertices start in the shared arrays; its indices count from 0 and are
  // moved by this much.
  const std::size_t first = mesh.positions.size();
  const std::size_t count = Accessor(from, primitive.attributes.at("POSITION")).Count();
  const auto read = [&](const char* name, auto& values, auto convert) {
    const auto found = primitive.attributes.find(name);
    if (found == primitive.attributes.end()) return;
    const Accessor accessor(from, found->second);
    if (accessor.Count() != count) throw ContentError(fmt::format("{} is not as long as POSITION", name));
    // Also fills the gap left by earlier primitives without this attribute: after 100 vertices
    // without normals, one with 50 makes the array 150 long, the first 100 at their default.
    values.resize(first + count);
    for (std::size_t i = 0; i < count; ++i) values[first + i] = convert(accessor.Vector(i));
  };
  read("POSITION", mesh.positions, LeftHanded);
  read("NORMAL", mesh.normals, LeftHanded);
  read("TEXCOORD_0", mesh.uvs, [](Vec4 v) { return Vec2{v.x, v.y}; });
  read("COLOR_0", mesh.colors, [](Vec4 v) { return Color{v.x, v.y, v.z, v.w}.ToSrgb(); });

  const auto indices = primitive.indices < 0 ? std::nullopt : std::optional(Accessor(from, primitive.indices));
  // Without indices the vertices are taken in order. Corners that do not make up a triangle are
  // dropped: 8 become 6.
  const std::size_t indexCount = (indices ? indices->Count() : count) / 3 * 3;
  mesh.sections.push_back({static_cast<int>(mesh.indices.size()), static_cast<int>(indexCount)});
  for (std::size_t triangle = 0; triangle < indexCount; triangle += 3) {
    // Mirroring turns the winding round, and swapping the last two corners turns it back.
    for (const std::size_t corner : {triangle, triangle + 2, triangle + 1}) {
      const std::size_t index = indices ? indices->Integer(corner) : corner;
      // Checked against this primitive alone: once moved by `first`, a bad index could name a
      // vertex of another one.
      if (index >= count) throw ContentError("an index names no vertex");
      mesh.indices.push_back(static_cast<std::uint32_t>(first + index));
    }
  }
}

/// Makes room for the whole mesh at once, so that its buffers hold no more than it.
void Reserve(const Source& from, const tinygltf::Mesh& source, Mesh& mesh) {
  std::size_t vertices = mesh.positions.size(), indices = mesh.indices.size();
  for (const tinygltf::Primitive& primitive : source.primitives) {
    const auto position = primitive.attributes.find("POSITION");
    // `AddPrimitive` will throw at such a primitive, so counting stops and the error is left to
    // it.
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES || position == primitive.attributes.end()) break;
    const std::size_t count = Accessor(from, position->second).Count();
    vertices += count;
    indices += (primitive.indices < 0 ? count : Accessor(from, primitive.indices).Count()) / 3 * 3;
  }
  mesh.positions.reserve(vertices);
  const auto has = [&](const char* name) {
    return std::ranges::any_of(
        source.primitives, [&](const tinygltf::Primitive& primitive) { return primitive.attributes.contains(name); });
  };
  if (has("NORMAL")) mesh.normals.reserve(vertices);
  if (has("TEXCOORD_0")) mesh.uvs.reserve(vertices);
  if (has("COLOR_0")) mesh.colors.reserve(vertices);
  mesh.indices.reserve(indices);
}

}  // namespace

std::set<int> ViewsOf(const tinygltf::Model& model, const tinygltf::Mesh& source) {
  std::set<int> views;
  // A view of -1 is passed on as it is; the importer's `at` then refuses it.
  const auto add = [&](int accessor) { views.insert(model.accessors.at(accessor).bufferView); };
  for (const tinygltf::Primitive& primitive : source.primitives) {
    for (const auto& [name, accessor] : primitive.attributes) add(accessor);
    if (primitive.indices >= 0) add(primitive.indices);
  }
  return views;
}

void ReadGltfMesh(const tinygltf::Model& model, const tinygltf::Mesh& source, const GltfViewBytes& views, Mesh& mesh) {
  const Source from{model, views};
  Reserve(from, source, mesh);
  for (const tinygltf::Primitive& primitive : source.primitives) AddPrimitive(from, primitive, mesh);
  // Gives default values to the last primitives that lack an attribute which an earlier one had.
  // An array that no primitive filled stays empty.
  const auto complete = [&](auto& values) {
    if (!values.empty()) values.resize(mesh.positions.size());
  };
  complete(mesh.normals);
  complete(mesh.uvs);
  complete(mesh.colors);
  // Last, when every array that is in use is as long as the positions.
  mesh.Commit();
}

}  // namespace velkor
