/*
 * Gathers draws into a few shared arrays, with items that refer to their data by first index and
 * count. Add copies loose geometry in and shifts its indices, Take swaps whole buffers when it
 * can, and both end in AddItem, which appends the instances and properties. Ranges rather than
 * pointers are kept because the arrays may move as they grow.
 */
#include "engine/render/draw_list.h"

#include "engine/render/material.h"
#include "engine/scene/mesh.h"

namespace velkor {
namespace {

template <class T>
DrawList::Range Append(std::vector<T>& to, std::span<const T> values) {
  const DrawList::Range range{static_cast<int>(to.size()), static_cast<int>(values.size())};
  to.insert(to.end(), values.begin(), values.end());
  return range;
}

// The sign of the determinant: a scale of (-1, 1, 1) gives -1, which turns the triangles' winding
// around.
bool Mirrors(const Mat4& m) { return Dot(Cross(m.columns[0].XYZ(), m.columns[1].XYZ()), m.columns[2].XYZ()) < 0; }

}  // namespace

void DrawList::Add(const Draw& draw) {
  if (!draw.mesh && draw.indices.empty()) return;
  Range indices;
  if (!draw.mesh) {
    const int firstVertex = Append(_vertices, draw.vertices).first;
    indices = Append(_indices, draw.indices);
    // Indices arrive counted from the draw's own first vertex. With 100 vertices already listed,
    // index 2 becomes 102.
    for (std::uint32_t& index : std::span(_indices).last(draw.indices.size())) index += firstVertex;
  }
  AddItem(draw, indices);
}

void DrawList::Take(const Draw& draw, std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) {
  // Swapping is right only while both arrays are empty, as the indices then need no shift and no
  // earlier item refers to the arrays.
  if (_vertices.empty() && _indices.empty() && !indices.empty()) {
    std::swap(_vertices, vertices);
    std::swap(_indices, indices);
    AddItem(draw, {0, static_cast<int>(_indices.size())});
  } else {
    Draw loose = draw;
    loose.vertices = vertices;
    loose.indices = indices;
    Add(loose);
  }
  vertices.clear();
  indices.clear();
}

void DrawList::AddItem(const Draw& draw, Range indices) {
  Item item{.mesh = draw.mesh ? draw.mesh : nullptr,
            .section = draw.section,
            .material = draw.material ? draw.material : Material::Placeholder(),
            .indices = indices,
            .instances = Append(_instances, draw.instances.empty() ? std::span(&draw.transform, 1) : draw.instances),
            .bounds = draw.bounds,
            .shadows = draw.shadows,
            .receiveShadows = draw.receiveShadows,
            .mirrored = draw.instances.empty() && Mirrors(draw.transform),
            .order = draw.order,
            .scissor = draw.scissor};
  if (draw.properties) item.properties = Append(_properties, draw.properties->Entries());
  _items.push_back(item);
}

// The arrays have to be emptied together, since an item's ranges mean nothing without them. Their
// memory stays for the next filling.
void DrawList::Clear() {
  _items.clear();
  _vertices.clear();
  _indices.clear();
  _instances.clear();
  _properties.clear();
}

// The span points into the shared array, so it holds only until the list is next added to or
// cleared.
std::span<const Mat4> DrawList::InstancesOf(const Item& item) const {
  return std::span(_instances).subspan(item.instances.first, item.instances.count);
}

std::span<const Properties::Entry> DrawList::PropertiesOf(const Item& item) const {
  return std::span(_properties).subspan(item.properties.first, item.properties.count);
}

}  // namespace velkor
