/*
 * Builds the simple shapes as meshes and offers them to code and to content. Curved and flat
 * shapes alike are made of sheets: `AddSheet` walks a grid of u and v and asks a function for each
 * point. `PrimitiveMesh` builds a shape on first use and shares it from then on; the importer and
 * `CreatePrimitive` both go through it.
 */
#include "engine/render/primitives.h"

#include "engine/base/enum_names.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/importer.h"
#include "engine/scene/mesh.h"

namespace velkor {
namespace {

constexpr int SEGMENTS = 24;

struct SurfacePoint {
  Vec3 position;
  Vec3 normal;
};

/// Adds a sheet on which, seen from the front, u runs to the right and v downward.
void AddSheet(Mesh& mesh, int columns, int rows, const std::function<SurfacePoint(float u, float v)>& surface) {
  for (int row = 0; row <= rows; ++row) {
    for (int column = 0; column <= columns; ++column) {
      const Vec2 uv{static_cast<float>(column) / columns, static_cast<float>(row) / rows};
      const auto [position, normal] = surface(uv.x, uv.y);
      const auto here = static_cast<std::uint32_t>(mesh.positions.size());
      // The vertex one row up, as a row has `columns + 1` vertices: with 24 columns, vertex 26
      // lies below vertex 1. In the first row this wraps round, but is not used.
      const std::uint32_t above = here - columns - 1;
      mesh.positions.push_back(position);
      mesh.normals.push_back(normal);
      mesh.uvs.push_back(uv);
      // Both triangles run clockwise as seen from the front.
      if (row > 0 && column > 0)
        mesh.indices.insert(mesh.indices.end(), {above - 1, above, here, above - 1, here, here - 1});
    }
  }
}

// `normal` must be one of the axes. An `up` parallel to it would make the cross product zero, so
// the top and bottom faces take another.
void AddSquare(Mesh& mesh, Vec3 normal, float offset) {
  const Vec3 up = normal.y == 0 ? Vec3::UP : Vec3::FORWARD;
  const Vec3 right = Cross(normal, up);
  AddSheet(mesh, 1, 1, [&](float u, float v) {
    return SurfacePoint{normal * offset + right * (u - 0.5f) + up * (0.5f - v), normal};
  });
}

Vec3 Around(float turns) { return {CosDeg(turns * 360), 0, SinDeg(turns * 360)}; }

void AddSphere(Mesh& mesh) {
  // Twelve rows over 180 degrees and 24 columns over 360 both make steps of 15 degrees.
  AddSheet(mesh, SEGMENTS, SEGMENTS / 2, [](float u, float v) {
    const Vec3 normal = (Around(u) * SinDeg(v * 180)).WithY(CosDeg(v * 180));
    return SurfacePoint{normal / 2, normal};
  });
}

void AddCapsule(Mesh& mesh) {
  for (const float side : {0.5f, -0.5f}) {
    AddSheet(mesh, SEGMENTS, SEGMENTS / 4, [side](float u, float v) {
      // The upper half runs from 0 to 90 degrees, the lower from 90 to 180, so each ends at the
      // rim of the tube between them.
      const float fromTop = (v + 0.5f - side) * 90;
      const Vec3 normal = (Around(u) * SinDeg(fromTop)).WithY(CosDeg(fromTop));
      return SurfacePoint{normal / 2 + Vec3::UP * side, normal};
    });
  }
  AddSheet(mesh, SEGMENTS, 1,
           [](float u, float v) { return SurfacePoint{(Around(u) / 2).WithY(0.5f - v), Around(u)}; });
}

// The top disc runs from its centre to the rim, the bottom one from the rim to its centre, which
// keeps both facing outward. Rims are not shared with the side, since their normals differ.
void AddCylinder(Mesh& mesh) {
  AddSheet(mesh, SEGMENTS, 1, [](float u, float v) { return SurfacePoint{(Around(u) * v / 2).WithY(0.5f), Vec3::UP}; });
  AddSheet(mesh, SEGMENTS, 1,
           [](float u, float v) { return SurfacePoint{(Around(u) / 2).WithY(0.5f - v), Around(u)}; });
  AddSheet(mesh, SEGMENTS, 1,
           [](float u, float v) { return SurfacePoint{(Around(u) * (1 - v) / 2).WithY(-0.5f), Vec3::DOWN}; });
}

void Build(Mesh& mesh, Primitive shape) {
  switch (shape) {
    case Primitive::Cube:
      for (const Vec3 normal : {Vec3::LEFT, Vec3::RIGHT, Vec3::DOWN, Vec3::UP, Vec3::BACK, Vec3::FORWARD}) {
        AddSquare(mesh, normal, 0.5f);
      }
      break;
    case Primitive::Sphere: AddSphere(mesh); break;
    case Primitive::Cylinder: AddCylinder(mesh); break;
    case Primitive::Capsule: AddCapsule(mesh); break;
    case Primitive::Plane: AddSquare(mesh, Vec3::UP, 0); break;
    case Primitive::Quad: AddSquare(mesh, Vec3::BACK, 0); break;
    case Primitive::FullScreen:
      // The corners reach past the screen so that x and y from -1 to 1 get uvs from 0 to 1. Here v
      // runs upward, unlike on the sheets, and there are no normals.
      mesh.positions = {{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}};
      mesh.uvs = {{0, 0}, {0, 2}, {2, 0}};
      mesh.indices = {0, 1, 2};
      break;
  }
  mesh.Commit();
}

Json ImportPrimitive(std::string_view path) {
  const auto shape = ParseEnum<Primitive>(path.substr(0, path.find('.')));
  if (!shape) throw ContentError(fmt::format("{}: there is no such primitive", path));
  const std::string name = fmt::format("{}:{}", path, EnumName(*shape));
  // The JSON below refers to the mesh by this name, so it has to be published first.
  Assets::Publish(name, PrimitiveMesh(*shape));
  const Json renderer = Json::Object({{"mesh", name}, {"materials", Json::Array({"materials/plain"})}});
  return Json::Object({{"components", Json::Object({{"MeshRenderer", renderer}})}});
}

const RegisterImporter registered(".primitive", &ImportPrimitive);

}  // namespace

Ref<Mesh> PrimitiveMesh(Primitive shape) {
  // The size relies on `FullScreen` being the last enumerator; a shape added after it would index
  // past the end.
  static std::array<Ref<Mesh>, static_cast<int>(Primitive::FullScreen) + 1> meshes;
  Ref<Mesh>& mesh = meshes[static_cast<int>(shape)];
  if (!mesh) {
    mesh = Assets::Create<Mesh>(EnumName(shape));
    Build(*mesh, shape);
  }
  return mesh;
}

Ref<SceneObject> CreatePrimitive(Primitive shape, Ref<SceneObject> parent) {
  const auto object = SceneObject::Create(EnumName(shape), parent);
  const auto renderer = object->AddComponent<MeshRenderer>();
  renderer->mesh = PrimitiveMesh(shape);
  renderer->SetMaterial(Assets::Load<Material>("materials/plain"));
  return object;
}

}  // namespace velkor
