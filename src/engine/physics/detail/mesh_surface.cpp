/*
 * Finds a mesh's triangles for probes, and caches for each mesh the tree and convex hull built
 * from it. Both are made on first demand and dropped together when the mesh's revision changes.
 * The tree stays in the mesh's unscaled axes: a surface takes the probe into them and scales the
 * triangles it finds back.
 */
#include "engine/physics/detail/mesh_surface.h"

#include "engine/scene/mesh.h"
#include "engine/scene/world_local.h"

namespace velkor::physics {

/// A mesh's triangles, halved again and again along their longest side.
class TriangleTree {
 public:
  explicit TriangleTree(const Mesh& mesh) {
    for (int i = 0; i < mesh.TriangleCount(); ++i) {
      const auto corners = std::span(mesh.indices).subspan(3 * i, 3);
      if (std::ranges::max(corners) >= mesh.positions.size()) continue;
      _triangles.push_back({{mesh.positions[corners[0]], mesh.positions[corners[1]], mesh.positions[corners[2]]}, i});
    }
    // Runs even without triangles, so that node 0 is there for GetBounds and Search.
    Split(0, static_cast<int>(_triangles.size()));
  }

  const Bounds& GetBounds() const { return _nodes[0].bounds; }

  template <class Visit>
  void Search(const Probe& probe, const Visit& visit, int index = 0) const {
    const Node& node = _nodes[index];
    if (!probe.Meets(node.bounds)) return;
    // Zero marks a leaf: node 0 is the root, which is nobody's upper half.
    if (node.upperHalf == 0) {
      for (int i = node.begin; i < node.end; ++i) visit(_triangles[i]);
      return;
    }
    const bool ascending = probe.direction[node.axis] >= 0;
    Search(probe, visit, ascending ? index + 1 : node.upperHalf);
    Search(probe, visit, ascending ? node.upperHalf : index + 1);
  }

 private:
  static constexpr int LEAF_SIZE = 4;

  /// Its lower half is the next node.
  struct Node {
    Bounds bounds;
    int begin = 0, end = 0;
    int upperHalf = 0;
    int axis = 0;
  };

  int Split(int begin, int end) {
    Bounds bounds;
    for (int i = begin; i < end; ++i) {
      for (const Vec3 corner : _triangles[i].corners) bounds.Include(corner);
    }
    const Vec3 size = bounds.Size();
    const int axis = size.x > Max(size.y, size.z) ? 0 : size.y > size.z ? 1 : 2;
    const int index = static_cast<int>(_nodes.size());
    // Pushed before its halves, so that the lower one lands at index + 1. Splitting them can move
    // the vector's storage, hence the index below.
    _nodes.push_back({bounds, begin, end, 0, axis});
    if (end - begin <= LEAF_SIZE) return index;

    const int middle = (begin + end) / 2;
    const auto first = _triangles.begin();
    std::ranges::nth_element(first + begin, first + middle, first + end, {}, [axis](const Triangle& triangle) {
      return triangle.corners[0][axis] + triangle.corners[1][axis] + triangle.corners[2][axis];
    });
    Split(begin, middle);
    const int upperHalf = Split(middle, end);
    _nodes[index].upperHalf = upperHalf;
    return index;
  }

  std::vector<Triangle> _triangles;
  std::vector<Node> _nodes;
};

namespace {

struct MeshData {
  int revision = 0;
  std::shared_ptr<const TriangleTree> tree;
  std::optional<Convex> hull;
};

WorldLocal<std::map<Ref<Mesh>, MeshData>> meshData;

MeshData& DataOf(const Mesh& mesh) {
  const Ref<Mesh> key(mesh.Id());
  if (!meshData->contains(key)) std::erase_if(*meshData, [](const auto& entry) { return !entry.first; });
  MeshData& data = (*meshData)[key];
  if (data.revision != mesh.Revision()) data = {mesh.Revision()};
  return data;
}

}  // namespace

MeshSurface::MeshSurface(const Mesh& mesh, Vec3 scale, bool twoSided) : _scale(scale) {
  MeshData& data = DataOf(mesh);
  if (!data.tree) data.tree = std::make_shared<TriangleTree>(mesh);
  // Shares ownership, so this surface keeps its tree when a new revision replaces the cached one.
  _tree = data.tree;
  doubleSided = twoSided;
  if (_tree->GetBounds().IsEmpty()) return;
  // A negative scale swaps the ends, so both go through Include: x from 1 to 3 at scale -2 gives
  // -6 to -2.
  bounds.Include(Scale(_tree->GetBounds().min, scale));
  bounds.Include(Scale(_tree->GetBounds().max, scale));
}

void MeshSurface::Search(const Probe& probe, const Visitor& visit) const {
  const Vec3 shrink{1 / _scale.x, 1 / _scale.y, 1 / _scale.z};
  const bool mirrored = _scale.x * _scale.y * _scale.z < 0;
  // The direction shrinks with the origin, so reach carries over as it is: at scale 2, a direction
  // of 0.5 over a reach of 10 covers 5 mesh units, which are 10 scaled ones.
  Probe unscaled(Scale(probe.origin, shrink), Scale(probe.direction, shrink), Abs(Scale(probe.extents, shrink)),
                 probe.reach);
  _tree->Search(unscaled, [&](Triangle triangle) {
    for (Vec3& corner : triangle.corners) corner = Scale(corner, _scale);
    // Mirroring reverses the winding; swapping two corners restores it.
    if (mirrored) std::swap(triangle.corners[1], triangle.corners[2]);
    visit(triangle);
    // The visitor may have shortened the reach, and the nodes still to come are tested against
    // this copy.
    unscaled.reach = probe.reach;
  });
}

// The reference lasts until the mesh's entry is reset for a new revision or erased.
const Convex& SharedHull(const Mesh& mesh) {
  MeshData& data = DataOf(mesh);
  if (!data.hull) data.hull = Convex::HullOf(mesh.positions);
  return *data.hull;
}

}  // namespace velkor::physics
