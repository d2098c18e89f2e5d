/*
 * Splits a mesh into flat plates, so that the triangle a ray strikes leads to the armour plate it
 * belongs to. BuildPlateTable turns the triangles into quantised corners and normals, joins
 * neighbours in one plane by union-find, and numbers the resulting trees. Plates() keeps one table
 * per mesh for the world, built on first request. It hands out that table by mutable reference, so
 * what is written into a plate through one zone is seen by every zone with the same mesh.
 */
#include "game/damage/armor_zone.h"

#include <array>
#include <map>
#include <numeric>

#include "engine/physics/collider.h"
#include "engine/scene/mesh.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

const RegisterTypes<ArmorZone> registered;

constexpr float PLATE_NORMAL_DOT = 0.9995f;
constexpr float PLATE_PLANE_EPSILON = 0.002f;  // metres
constexpr float VERTEX_QUANTUM = 0.0005f;      // metres; corners that are doubled along a seam count as one

WorldLocal<std::map<Ref<Mesh>, PlateTable>> plateTables;

using VertexKey = std::array<int, 3>;

struct Triangle {
  std::array<VertexKey, 3> corners;
  Vec3 normal;
  Vec3 center;
  float area;
};

VertexKey KeyOf(Vec3 point) {
  const Vec3 steps = point / VERTEX_QUANTUM;
  return {RoundToInt(steps.x), RoundToInt(steps.y), RoundToInt(steps.z)};
}

Triangle TriangleOf(const Mesh& mesh, int index) {
  const auto corner = [&](int i) { return mesh.positions[mesh.indices[3 * index + i]]; };
  const Vec3 a = corner(0), b = corner(1), c = corner(2);
  const Vec3 cross = Cross(b - a, c - a);
  const float area = cross.Length() / 2;
  // The cross product's length is twice the area, so this division gives a unit normal. A triangle
  // without area gets a zero normal, fails AreCoplanar against all others, and so stays a plate of
  // its own.
  return {{KeyOf(a), KeyOf(b), KeyOf(c)}, area > 0 ? cross / (2 * area) : Vec3{}, (a + b + c) / 3, area};
}

bool AreCoplanar(const Triangle& a, const Triangle& b) {
  return std::abs(Dot(a.normal, b.normal)) >= PLATE_NORMAL_DOT &&
         std::abs(Dot(a.normal, b.center - a.center)) <= PLATE_PLANE_EPSILON;
}

int FindRoot(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

/// A union-find forest in which each tree is a plate.
std::vector<int> JoinNeighbours(const std::vector<Triangle>& triangles) {
  std::vector<int> parent(triangles.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::map<std::pair<VertexKey, VertexKey>, std::vector<int>> byEdge;
  for (int t = 0; t < std::ssize(triangles); ++t) {
    const auto& corners = triangles[t].corners;
    for (int edge = 0; edge < 3; ++edge) {
      // Sorting the two corners gives an edge one key whichever way a triangle runs along it. More
      // than two triangles may share it, so each is tested against all that came before.
      auto& neighbours = byEdge[std::minmax(corners[edge], corners[(edge + 1) % 3])];
      for (const int other : neighbours) {
        if (AreCoplanar(triangles[other], triangles[t])) parent[FindRoot(parent, other)] = FindRoot(parent, t);
      }
      neighbours.push_back(t);
    }
  }
  return parent;
}

}  // namespace

PlateTable BuildPlateTable(const Mesh& mesh) {
  std::vector<Triangle> triangles;
  for (int t = 0; t < mesh.TriangleCount(); ++t) triangles.push_back(TriangleOf(mesh, t));
  std::vector<int> parent = JoinNeighbours(triangles);

  PlateTable table;
  // Maps a tree's root to its plate, or -1 until the tree is first met. If triangles 0 and 1 are
  // joined and 2 is apart, plateOfTriangle becomes 0, 0, 1.
  std::vector<int> plateOfRoot(triangles.size(), -1);
  std::vector<float> areas;
  for (int t = 0; t < std::ssize(triangles); ++t) {
    const Triangle& triangle = triangles[t];
    int& plate = plateOfRoot[FindRoot(parent, t)];
    if (plate < 0) {
      plate = static_cast<int>(areas.size());
      table.plates.push_back({.normal = triangle.normal});
      areas.push_back(0);
    }
    table.plateOfTriangle.push_back(plate);
    table.plates[plate].center += triangle.center * triangle.area;
    areas[plate] += triangle.area;
  }
  for (int plate = 0; plate < std::ssize(areas); ++plate) {
    // The centres were summed by area weight, so this makes them a mean; a plate without area
    // keeps a zero centre.
    if (areas[plate] > 0) table.plates[plate].center /= areas[plate];
  }
  return table;
}

PlateTable::Plate* PlateTable::PlateAt(int triangle, Vec3 normal) {
  if (triangle >= 0 && triangle < std::ssize(plateOfTriangle)) return &plates[plateOfTriangle[triangle]];
  if (plates.empty()) return nullptr;
  return &*std::ranges::max_element(plates, {}, [&](const Plate& plate) { return Dot(plate.normal, normal); });
}

void ArmorZone::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, part, meshCollider, useExplicitPlate, plateKind, plateThicknessMm, plateUsesLineOfSight,
                plateReferenceAxis);
}

Ref<MeshCollider> ArmorZone::ZoneCollider() const { return meshCollider ? meshCollider : GetComponent<MeshCollider>(); }

Ref<Mesh> ArmorZone::GetMesh() const {
  const auto collider = ZoneCollider();
  return collider ? collider->GetMesh() : nullptr;
}

PlateTable& ArmorZone::Plates() const {
  const auto mesh = GetMesh();
  // The tables of the meshes that have gone since would stay for good, spread over what the matches freed.
  if (!plateTables->contains(mesh)) std::erase_if(*plateTables, [](const auto& table) { return !table.first; });
  const auto [entry, isNew] = plateTables->try_emplace(mesh);
  // Zones without a mesh share the entry under the null key, which is left unbuilt.
  if (isNew && mesh) entry->second = BuildPlateTable(*mesh);
  return entry->second;
}

int ArmorZone::PlateTableCount() { return static_cast<int>(plateTables->size()); }

Vec3 ArmorZone::PlateReferenceWorld(Vec3 worldNormal) const {
  // An axis shorter than a centimetre counts as unset, and the surface normal stands in for it.
  const bool hasAxis = plateUsesLineOfSight && plateReferenceAxis.LengthSquared() >= 1e-4f;
  return (hasAxis ? Node().TransformDirection(plateReferenceAxis) : worldNormal).Normalized();
}

}  // namespace velkor
