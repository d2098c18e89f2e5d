#pragma once

#include "bake/building/placement.h"
#include "bake/model/gltf_writer.h"

namespace velkor::bake {

enum class BuildingShape { House, FlatHouse, Block, Tower, Warehouse, Hangar, ControlTower, Bunker, FuelTank, Belfry };

/// One building of a few dozen triangles. Its front is on the side it faces, and its footing reaches into the ground.
struct Building {
  BuildingShape shape = BuildingShape::House;
  Placement place;
  float ground = 0;
  Vec3 size{9, 3, 6};  ///< y is to the eaves
  Color wall;
  Color roof;

  /// To the middle of a pitched roof: the height of the box that stands for it.
  float SolidHeight() const;

  void AddTo(GltfPrimitive& mesh) const;

  /// The fields of a BoxCollider on an object that stands where the building does.
  Json Collider() const;
};

/// Appends two triangles. The corners run from the lower left to the right and up, as seen from the front.
void AddQuad(GltfPrimitive& mesh, const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uvs, Color tint);

/// Rounded to a millimetre, to keep templates short.
Json ToJson(Vec3 v);

}  // namespace velkor::bake
