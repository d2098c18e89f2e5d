/*
 * Turns a painted blueprint into the node, mesh and material lists of a glTF model. Blueprint
 * nodes are added first, one output node each, so blueprint indices stay valid as parent and node
 * indices. Solids are grouped by node and finish, welded into primitives in the node's space, and
 * stored as a pair of meshes: the full one at an even index, its simplified level right after.
 * Proxies come last, because each adds a single mesh and would break that pairing for the search
 * for reusable meshes. Materials are numbered the first time a finish is met.
 */
#include "bake/model/exporter.h"

#include <meshoptimizer.h>

namespace velkor::bake {
namespace {

constexpr int ARMOR_LAYER = 12;
constexpr std::size_t MAX_ARMOR_FACES = 120;
constexpr float DETAIL_SIZE = 0.06f;         // share of the model's size below which the lower level omits a solid
// A model with a 10 m diagonal tolerates an error of 4 cm.
constexpr float LOWER_LEVEL_ERROR = 0.004f;  // share of the model's size
constexpr float LOWER_LEVEL_SHARE = 0.25f;   // of the triangles
constexpr float SAME_PLACE = 1e-3f;

/// Gathers faces into a primitive in a node's space, sharing the vertices that are alike.
class PrimitiveBuilder {
 public:
  struct Attributes {
    bool normals = false, uvs = false, colors = false;
  };

  // Corners arrive in model space, so the inverse of the node's pose brings them into its own
  // space.
  PrimitiveBuilder(const Pose& node, Attributes attributes) : _toNode(node.Inverse()), _attributes(attributes) {}

  void Add(const Surface& surface) {
    for (const Face& face : surface) {
      for (const Corner& corner : face.corners) _primitive.indices.push_back(VertexOf(corner));
    }
  }

  // Call it last: the builder still remembers its vertex numbers afterwards, but the lists they
  // point into are gone.
  GltfPrimitive Take() { return std::move(_primitive); }

 private:
  std::uint32_t VertexOf(const Corner& corner) {
    // Scaling before rounding sets how close two corners must be to share a vertex: x = 1.00004
    // and x = 1 both round to 10000. An attribute that is switched off gives a constant, so it
    // never splits a vertex.
    const Vec3 p = corner.position * 1e4f, n = _attributes.normals ? corner.normal * 100 : Vec3{};
    const Vec2 uv = _attributes.uvs ? corner.uv * 1e4f : Vec2{};
    const Color c = _attributes.colors ? corner.color.Brightened(255) : Color{};
    std::array key{p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b};
    for (float& value : key) value = Round(value);
    // The map's size before insertion is the next free index, which holds only while each new key
    // also appends one entry to every list in use.
    const auto [vertex, isNew] = _vertices.emplace(key, _vertices.size());
    if (isNew) {
      _primitive.positions.push_back(_toNode * corner.position);
      if (_attributes.normals) _primitive.normals.push_back(_toNode.rotation * corner.normal);
      if (_attributes.uvs) _primitive.uvs.push_back(corner.uv);
      if (_attributes.colors) _primitive.colors.push_back(corner.color);
    }
    return vertex->second;
  }

  Pose _toNode;
  Attributes _attributes;
  GltfPrimitive _primitive;
  std::map<std::array<float, 11>, std::uint32_t> _vertices;
};

/// Collapses edges without moving any vertex, so the texture layout stays the same.
void Simplify(GltfPrimitive& primitive, float toleratedMetres) {
  std::vector<std::uint32_t>& indices = primitive.indices;
  const float* positions = &primitive.positions[0].x;
  const std::size_t vertexCount = primitive.positions.size();
  std::vector<std::uint32_t> fewer(indices.size());
  // Reduction ends at a quarter of the indices or at the error limit, whichever comes first; 1200
  // indices aim for 300. The library measures error relative to the mesh's extent, so the metres
  // are divided by its scale.
  fewer.resize(meshopt_simplify(fewer.data(), indices.data(), indices.size(), positions, vertexCount, sizeof(Vec3),
                                static_cast<std::size_t>(indices.size() * LOWER_LEVEL_SHARE),
                                toleratedMetres / meshopt_simplifyScale(positions, vertexCount, sizeof(Vec3)), 0,
                                nullptr));
  // When nothing would survive, the primitive keeps all its triangles rather than becoming empty.
  if (fewer.empty()) return;
  indices = fewer;

  // Drops the vertices that no triangle uses any more. The remap has to be computed before the
  // indices are rewritten, and every list goes through the same one so that the attributes stay
  // aligned.
  std::vector<std::uint32_t> remap(vertexCount);
  const std::size_t kept = meshopt_optimizeVertexFetchRemap(remap.data(), indices.data(), indices.size(), vertexCount);
  meshopt_remapIndexBuffer(indices.data(), indices.data(), indices.size(), remap.data());
  const auto compact = [&](auto& list) {
    if (list.empty()) return;
    meshopt_remapVertexBuffer(list.data(), list.data(), vertexCount, sizeof(list[0]), remap.data());
    list.resize(kept);
  };
  compact(primitive.positions);
  compact(primitive.normals);
  compact(primitive.uvs);
  compact(primitive.colors);
}

// Positions are in node space, so equal parts at different places in the model can match. They get
// a tolerance because the transforms round differently, whereas texture coordinates and colours
// must be identical.
bool LookAlike(const GltfPrimitive& a, const GltfPrimitive& b) {
  return a.material == b.material && a.uvs == b.uvs && a.colors == b.colors &&
         std::ranges::equal(a.positions, b.positions, [](Vec3 p, Vec3 q) { return Distance(p, q) < SAME_PLACE; });
}

/// A single simple solid is its own armour, plate for plate; anything else is wrapped.
Surface SurfaceOf(const Proxy& proxy) {
  // The proxy needs at least one surface, as the fallback below also takes the first. Armour of
  // 120 faces is kept as it is; with 121 it gets a hull.
  if (proxy.armor && proxy.surfaces.size() == 1 && proxy.surfaces[0].size() <= MAX_ARMOR_FACES)
    return proxy.surfaces[0];
  std::vector<Vec3> points;
  for (const Surface& surface : proxy.surfaces) {
    for (const Face& face : surface) {
      for (const Corner& corner : face.corners) points.push_back(corner.position);
    }
  }
  const Surface hull = ConvexHull(points);
  return hull.empty() ? proxy.surfaces[0] : hull;
}

// Good for one Export, which moves the result out. It keeps references to the model and the name,
// so both must outlive it.
class Exporter {
 public:
  Exporter(const PaintedModel& model, const std::string& name)
      : _model(model), _blueprint(model.blueprint), _name(name), _size(_blueprint.Extent().Size().Length()) {}

  GltfModel Export() {
    for (int node = 0; node < std::ssize(_blueprint.nodes); ++node) AddNode(node);
    for (const Proxy& proxy : _blueprint.proxies) AddProxy(proxy);
    return std::move(_gltf);
  }

 private:
  void AddNode(int index) {
    const BlueprintNode& node = _blueprint.nodes[index];
    // Blueprint poses are in model space while glTF wants them relative to the parent: unrotated
    // nodes at x = 3 and x = 1 give the child a local x of 2.
    const Pose parent = node.parent < 0 ? Pose{} : _blueprint.nodes[node.parent].pose;
    Pose local = parent.Inverse() * node.pose;
    // Snaps a negligible turn to the identity, for which the writer emits no rotation.
    if (Angle(local.rotation, Quat{}) < 0.1f) local.rotation = {};
    _gltf.nodes.push_back({node.name, node.parent, local, Vec3::ONE * node.scale, AddMeshes(index), node.extras});
  }

  /// Gives the node's mesh, which may be that of an earlier node; -1 when it has nothing to draw.
  int AddMeshes(int node) {
    // The ordered map lists the finishes in the same order for every node, so primitives can be
    // compared pairwise below.
    std::map<Finish, std::vector<const Solid*>> solids;
    for (const Solid& solid : _blueprint.solids) {
      if (solid.node == node) solids[solid.finish].push_back(&solid);
    }
    if (solids.empty()) return -1;
    GltfMesh full{_blueprint.nodes[node].name}, lower{full.name + "_LOD1"};
    for (auto& [finish, list] : solids) {
      full.primitives.push_back(Gather(list));
      const auto sizeOf = [](const Solid* solid) { return BoundsOf(solid->surface).Size().Length(); };
      // The second term keeps the largest solid whatever the model's size, so the list never
      // becomes empty, which Gather relies on. In a 10 m model with solids of 0.5 m and 0.2 m, the
      // limit is the smaller of 0.6 and 0.35, and only the 0.2 m solid goes.
      const float least = Min(DETAIL_SIZE * _size, 0.7f * sizeOf(std::ranges::max(list, {}, sizeOf)));
      std::erase_if(list, [&](const Solid* solid) { return sizeOf(solid) < least; });
      Simplify(lower.primitives.emplace_back(Gather(list)), LOWER_LEVEL_ERROR * _size);
    }
    // Steps over the lower levels, which sit at the odd indices. On a match both new meshes are
    // dropped and the earlier pair is shared.
    for (int mesh = 0; mesh < std::ssize(_gltf.meshes); mesh += 2) {
      if (std::ranges::equal(_gltf.meshes[mesh].primitives, full.primitives, LookAlike)) return mesh;
    }
    _gltf.meshes.push_back(std::move(full));
    _gltf.meshes.push_back(std::move(lower));
    return std::ssize(_gltf.meshes) - 2;
  }

  /// The solids share a node and a finish.
  GltfPrimitive Gather(std::span<const Solid* const> solids) {
    const Finish finish = solids[0]->finish;
    // Only finishes with a texture carry texture coordinates, and only those other than Paint
    // carry vertex colours.
    PrimitiveBuilder builder(_blueprint.nodes[solids[0]->node].pose,
                             {true, _model.textures.contains(finish), finish != Finish::Paint});
    for (const Solid* solid : solids) builder.Add(solid->surface);
    GltfPrimitive primitive = builder.Take();
    primitive.material = MaterialIndex(finish);
    return primitive;
  }

  int MaterialIndex(Finish finish) {
    // The same numbering trick as for vertices: the map's size before insertion equals the index
    // of the material appended below.
    const auto [entry, isNew] = _materials.emplace(finish, _materials.size());
    if (isNew) {
      GltfMaterial& material = _gltf.materials.emplace_back(MaterialOf(finish));
      // Keeps what follows the last slash, so "vehicles/truck" gives "truck"; without a slash,
      // rfind's npos plus one wraps to 0 and the whole name is used.
      if (_model.textures.contains(finish)) material.texture = TextureFile(_name.substr(_name.rfind('/') + 1), finish);
    }
    return entry->second;
  }

  void AddProxy(const Proxy& proxy) {
    PrimitiveBuilder builder(_blueprint.nodes[proxy.node].pose, {});
    builder.Add(SurfaceOf(proxy));
    const Json collider = Json::Object(
        {{"mesh", fmt::format("{}.glb:{}", _name, proxy.name)}, {proxy.armor ? "doubleSided" : "convex", true}});
    Json extras = Json::Object({{"draw", false}, {"components", Json::Object({{"MeshCollider", collider}})}});
    extras.Merge(proxy.armor ? Json::Object({{"layer", ARMOR_LAYER}}) : _blueprint.colliderExtras);
    // The mesh index is the current list size, so the mesh must be pushed right after this. The
    // pose stays the identity because the vertices are already in the parent node's space.
    _gltf.nodes.push_back(
        {.name = proxy.name, .parent = proxy.node, .mesh = static_cast<int>(_gltf.meshes.size()), .extras = extras});
    _gltf.meshes.push_back({proxy.name, {builder.Take()}});
  }

  const PaintedModel& _model;
  const Blueprint& _blueprint;
  const std::string& _name;
  // Initialised from _blueprint, so it must stay declared after it.
  float _size;
  GltfModel _gltf;
  std::map<Finish, int> _materials;
};

}  // namespace

std::string TextureFile(std::string_view name, Finish finish) {
  return fmt::format("{}{}.png", name, finish == Finish::Paint ? "" : "-" + MaterialOf(finish).name);
}

GltfModel ExportModel(const PaintedModel& model, const std::string& name) { return Exporter(model, name).Export(); }

}  // namespace velkor::bake
