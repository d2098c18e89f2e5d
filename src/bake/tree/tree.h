#pragma once

#include "bake/common/image.h"
#include "bake/model/gltf_writer.h"

namespace velkor::bake {

enum class TreeForm { Broadleaf, Conifer, Palm };

struct TreeSpec {
  TreeForm form = TreeForm::Broadleaf;
  std::uint32_t seed = 0;
  float height = 14;
  float crownRadius = 5;
  float crownBase = 3;  ///< the height of the lowest leaves
  float trunkRadius = 0.35f;
  int sprays = 70;  ///< leafy cards, boughs or fronds
  Color leaves, youngLeaves, bark, barkMarks;

  /// The side of the square that holds the tree, seen from the side or from above.
  float Extent() const { return Max(height, 2 * crownRadius) * 1.15f; }
};

/// The four quarters of a tree's texture.
enum class TreeTile { Spray, SideView, Bark, TopView };

/// `at` runs from a tile's lower left corner to (1, 1).
constexpr Vec2 TileUv(TreeTile tile, Vec2 at) {
  const int index = static_cast<int>(tile);
  return Vec2{index % 2 + Lerp(0.02f, 0.98f, at.x), index / 2 + Lerp(0.98f, 0.02f, at.y)} / 2;
}

/// A trunk and sprays of leaves, to be drawn from both sides. Their normals are those of the crown as a whole.
GltfPrimitive GrowTree(const TreeSpec& tree);

/// Six triangles that show the side and top views.
GltfPrimitive FarTree(const TreeSpec& tree);

/// The texture for both, whose views are pictures of `mesh`.
Image PaintTree(const TreeSpec& tree, const GltfPrimitive& mesh);

}  // namespace velkor::bake
