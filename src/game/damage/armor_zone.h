#pragma once

#include <optional>
#include <vector>

#include "engine/scene/component.h"
#include "game/damage/armor_types.h"

namespace velkor {

class Mesh;
class MeshCollider;

struct PlateClass {
  ArmorZoneKind kind = ArmorZoneKind::HullSide;
  Vec3 axis;  ///< along which the kind's thickness is measured
};

/// A mesh as plates: sets of triangles that share edges and lie in one plane. All is in the mesh's own space.
struct PlateTable {
  struct Plate {
    Vec3 normal;
    Vec3 center;
    std::optional<PlateClass> sides[2];  ///< seen from the normal's side and from behind; filled by the first hit
  };

  std::vector<int> plateOfTriangle;
  std::vector<Plate> plates;

  /// Without a triangle, the plate that best faces that way. Null if there are no plates.
  Plate* PlateAt(int triangle, Vec3 normal);
};

PlateTable BuildPlateTable(const Mesh& mesh);

/// One part of a vehicle's armour shell, on the object of its collider.
class ArmorZone final : public Component {
 public:
  ArmorPart part = ArmorPart::Hull;
  Ref<MeshCollider> meshCollider;  ///< the one on its object unless set

  bool useExplicitPlate = false;  ///< the whole zone is the one plate below
  ArmorZoneKind plateKind = ArmorZoneKind::HullFront;
  float plateThicknessMm = 1;
  bool plateUsesLineOfSight = true;
  Vec3 plateReferenceAxis;

  void Describe(Fields& fields);

  Ref<MeshCollider> ZoneCollider() const;
  Ref<Mesh> GetMesh() const;

  /// Built on first use, and shared by all zones with this mesh.
  PlateTable& Plates() const;
  static int PlateTableCount();  ///< of all meshes
  Vec3 PlateReferenceWorld(Vec3 worldNormal) const;
};

}  // namespace velkor
