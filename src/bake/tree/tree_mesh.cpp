/*
 * Builds a tree's two meshes: a near one from tapering tubes and leafy cards or strips, and a far
 * one from three flat pictures. Grower picks a shape by the tree's form and appends to one mesh
 * through Limb, Frond or LeafCard. These add corners in rows and call JoinRows as soon as a row is
 * complete, since it works on the last corners added. The random draws come from one seeded
 * stream, so adding, dropping or reordering a draw changes what is drawn after it.
 */
#include "bake/tree/tree.h"
#include "engine/base/random.h"

namespace velkor::bake {
namespace {

constexpr float GOLDEN_ANGLE = 137.5f;

Vec3 Outward(float bearing) { return {SinDeg(bearing), 0, CosDeg(bearing)}; }

// The normal may come in at any length but zero. The shade becomes a vertex colour, whose red part
// TreePainter reads when it draws the views.
void AddCorner(GltfPrimitive& mesh, Vec3 position, Vec3 normal, Vec2 uv, float shade) {
  mesh.positions.push_back(position);
  mesh.normals.push_back(normal.Normalized());
  mesh.uvs.push_back(uv);
  mesh.colors.push_back(Color::WHITE.Brightened(shade));
}

/// Makes quads between the last two rows of corners.
void JoinRows(GltfPrimitive& mesh, std::uint32_t rowLength) {
  // With four corners in rows of two, upper is 2 and lower is 0, which gives the triangles 0, 1, 3
  // and 0, 3, 2. Two whole rows must be there, or the subtraction wraps round.
  const auto upper = static_cast<std::uint32_t>(mesh.positions.size()) - rowLength, lower = upper - rowLength;
  for (std::uint32_t i = 0; i + 1 < rowLength; ++i) {
    mesh.indices.insert(mesh.indices.end(),
                        {lower + i, lower + i + 1, upper + i + 1, lower + i, upper + i + 1, upper + i});
  }
}

class Grower {
 public:
  explicit Grower(const TreeSpec& tree) : _tree(tree), _random(tree.seed) {}

  GltfPrimitive Grow() {
    switch (_tree.form) {
      case TreeForm::Broadleaf: Broadleaf(); break;
      case TreeForm::Conifer: Conifer(); break;
      case TreeForm::Palm: Palm(); break;
    }
    // The mesh is moved out, so a Grower serves for one tree.
    return std::move(_mesh);
  }

 private:
  /// Lobes of leaves on a spiral round the crown, the lower ones on limbs.
  void Broadleaf() {
    constexpr int LOBES = 10, LIMBS = 4;
    const float halfHeight = (_tree.height - _tree.crownBase) / 2, lobeRadius = _tree.crownRadius * 0.42f;
    const Vec3 centre{0, _tree.crownBase + halfHeight, 0}, fork{0.15f, _tree.crownBase * 0.9f, -0.1f};
    const Vec3 radii{_tree.crownRadius, halfHeight, _tree.crownRadius};
    Limb({Vec3::DOWN, fork, centre + Vec3{-0.3f, halfHeight * 0.5f, 0.2f}}, _tree.trunkRadius, 0.2f, 5);
    for (int lobe = 0; lobe < LOBES; ++lobe) {
      // The root below keeps the direction at length 1, so rise must stay between -1 and 1. It
      // climbs with the lobe, which makes the first four the lowest, and those get the limbs.
      const float rise = Lerp(-0.75f, 0.98f, lobe / (LOBES - 1.0f));
      const Vec3 direction = (Outward(lobe * GOLDEN_ANGLE) * std::sqrt(1 - rise * rise)).WithY(rise);
      const Vec3 middle = centre + Scale(direction, radii - Vec3::ONE * lobeRadius) * _random.Range(0.8f, 1.05f);
      if (lobe < LIMBS) Limb({fork - Vec3::UP * 0.5f, middle}, _tree.trunkRadius * 0.45f, 0.3f, 3);
      // Whole division: 70 sprays give 7 cards a lobe, and so do 75.
      for (int i = 0; i < _tree.sprays / LOBES; ++i) {
        const Vec3 facing = (_random.OnUnitSphere() + direction * 0.5f).Normalized();
        LeafCard(middle + facing * (lobeRadius * 0.45f), (facing + _random.InsideUnitSphere() * 0.6f).Normalized(),
                 lobeRadius * _random.Range(0.85f, 1.15f), middle, centre, radii);
      }
    }
  }

  void LeafCard(Vec3 at, Vec3 facing, float half, Vec3 lobe, Vec3 centre, Vec3 radii) {
    // Crossing with a random vector turns the card by a random angle about its facing.
    const Vec3 right = Cross(facing, _random.OnUnitSphere()).Normalized(), up = Cross(right, facing);
    const float tone = _random.Range(0.88f, 1);
    for (const Vec2 corner : {Vec2{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
      const Vec3 position = at + (right * (corner.x * 2 - 1) + up * (corner.y * 2 - 1)) * half;
      // The offset from the crown's centre as a share of its radii, so its length is 1 at the
      // surface. A corner at the centre gets 0.595 of the tone, and one at the very bottom gets
      // 0.775.
      const Vec3 inCrown = Scale(position - centre, {1 / radii.x, 1 / radii.y, 1 / radii.z});
      const Vec3 normal = inCrown + (position - lobe).Normalized() * 0.5f + Vec3::UP * 0.7f;
      AddCorner(_mesh, position, normal, TileUv(TreeTile::Spray, corner),
                tone * Lerp(0.55f, 1, inCrown.Length() * 0.7f + inCrown.y * 0.3f + 0.1f));
    }
    JoinRows(_mesh, 2);
  }

  void Conifer() {
    Limb({Vec3::DOWN, Vec3::UP * _tree.crownBase, Vec3::UP * (_tree.height * 0.95f)}, _tree.trunkRadius, 0.05f, 5);
    for (int i = 0; i < _tree.sprays; ++i) {
      // The power crowds the boughs toward the bottom: the one halfway through the count stands at
      // a share of 0.45.
      const float share = std::pow(static_cast<float>(i) / _tree.sprays, 1.15f);
      const Vec3 root = Vec3::UP * Lerp(_tree.crownBase + 1.2f, _tree.height * 0.97f, share);
      const Vec3 outward = Outward(i * GOLDEN_ANGLE + _random.Range(-15, 15));
      const float length = _tree.crownRadius * Lerp(1.1f, 0.16f, share) * _random.Range(0.8f, 1.1f);
      const Vec3 along = outward.WithY(Lerp(-0.5f, -0.25f, share)).Normalized();
      // Neighbouring boughs tilt opposite ways, so that they don't all turn their edge to the same
      // view.
      const Vec3 side = (Cross(Vec3::UP, outward) + Vec3::UP * (i % 2 ? 0.9f : -0.9f)).Normalized();
      Frond({root, root + along * length}, side * (length * 0.42f), outward, Lerp(0.85f, 1, share));
    }
    // Two crossed upright strips make the tip. At a height of 14 they run from 11.4 to 14.2, which
    // the extent of 16.1 still holds.
    for (const Vec3 side : {Vec3::RIGHT, Vec3::FORWARD}) {
      Frond({Vec3::UP * (_tree.height - 2.6f), Vec3::UP * (_tree.height + 0.2f)}, side * 0.7f, Vec3::UP, 1);
    }
  }

  void Palm() {
    const Vec3 top{0.9f, _tree.crownBase, 0.3f};
    // At 0.35 of its height the trunk has taken only 0.15 of its lean, so it curves.
    Limb({Vec3::DOWN, Scale(top, {0.15f, 0.35f, 0.15f}), Scale(top, {0.5f, 0.7f, 0.5f}), top}, _tree.trunkRadius, 0.65f,
         5);
    for (int i = 0; i < _tree.sprays; ++i) {
      const float share = static_cast<float>(i) / _tree.sprays;
      const Vec3 outward = Outward(i * GOLDEN_ANGLE);
      std::vector<Vec3> spine{top};
      // Three pieces, each 32 degrees lower than the last, make the frond arch. The first frond's
      // go at -10, -42 and -74 degrees; later ones start higher, toward 78.
      for (float pitch = Lerp(-10, 78, share); spine.size() < 4; pitch -= 32) {
        spine.push_back(spine.back() + (outward * CosDeg(pitch)).WithY(SinDeg(pitch)) * (_tree.crownRadius * 0.38f));
      }
      const Vec3 side = Cross(Vec3::UP, outward) + Vec3::UP * _random.Range(-0.6f, 0.6f);
      Frond(spine, side * (_tree.crownRadius * 0.2f), outward, Lerp(0.8f, 1, share));
    }
  }

  /// A strip of the spray from its stalk to its tip, darker toward the trunk.
  void Frond(const std::vector<Vec3>& spine, Vec3 halfWidth, Vec3 outward, float tone) {
    // The spine needs at least two points, since the share along it divides by their count less
    // one.
    for (std::size_t i = 0; i < spine.size(); ++i) {
      const float along = i / (spine.size() - 1.0f), shade = tone * Lerp(0.6f, 1, along * 1.3f);
      const Vec3 normal = outward * 0.8f + Vec3::UP;
      AddCorner(_mesh, spine[i] - halfWidth, normal, TileUv(TreeTile::Spray, {0, along}), shade);
      AddCorner(_mesh, spine[i] + halfWidth, normal, TileUv(TreeTile::Spray, {1, along}), shade);
      if (i > 0) JoinRows(_mesh, 2);
    }
  }

  /// A tube whose radius shrinks to `taper` times what it began with. The bark is mirrored from piece to piece.
  void Limb(const std::vector<Vec3>& spine, float radius, float taper, int sides) {
    for (std::size_t i = 0; i < spine.size(); ++i) {
      const float along = i / (spine.size() - 1.0f);
      // The last corner stands where the first does but takes the other end of the bark's width,
      // so five sides need six corners. The rings lie flat however the spine leans. Their uvs stay
      // inside the part of the tile that Bark paints.
      for (int side = 0; side <= sides; ++side) {
        const Vec3 outward = Outward(360.0f * side / sides);
        AddCorner(_mesh, spine[i] + outward * (radius * Lerp(1.15f, taper, along)), outward,
                  TileUv(TreeTile::Bark, {Lerp(0.25f, 0.75f, 1.0f * side / sides), i % 2 ? 0.85f : 0.15f}),
                  Lerp(1, 0.7f, along));
      }
      if (i > 0) JoinRows(_mesh, sides + 1);
    }
  }

  const TreeSpec& _tree;
  RandomStream _random;
  GltfPrimitive _mesh;
};

}  // namespace

GltfPrimitive GrowTree(const TreeSpec& tree) { return Grower(tree).Grow(); }

GltfPrimitive FarTree(const TreeSpec& tree) {
  GltfPrimitive mesh;
  const float extent = tree.Extent();

  // Cut to the crown's width, which saves drawing clear texels.
  const float margin = Max(0.5f - 1.2f * tree.crownRadius / extent, 0);
  // The origin is the middle of the card's lower edge.
  const auto card = [&](TreeTile tile, Vec3 origin, Vec3 right, Vec3 up, float marginUp) {
    for (const Vec2 corner : {Vec2{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
      // Position and uv come from the same place, so the margin trims the card without stretching
      // its picture. The scale must match the projections in TreePainter::Paint.
      const Vec2 at{Lerp(margin, 1 - margin, corner.x), Lerp(marginUp, 1 - marginUp, corner.y)};
      const Vec3 position = origin + (right * (at.x - 0.5f) + up * at.y) * extent;
      AddCorner(mesh, position, position.Horizontal() / tree.crownRadius * 0.8f + Vec3::UP, TileUv(tile, at), 1);
    }
    JoinRows(mesh, 2);
  };
  card(TreeTile::SideView, {}, Vec3::RIGHT, Vec3::UP, 0);
  card(TreeTile::SideView, {}, Vec3::FORWARD, Vec3::UP, 0);
  const float widest = Lerp(tree.crownBase, tree.height, tree.form == TreeForm::Broadleaf ? 0.5f : 0.2f);
  // Starting half an extent back centres the square on the trunk.
  card(TreeTile::TopView, {0, widest, -extent / 2}, Vec3::RIGHT, Vec3::FORWARD, margin);
  return mesh;
}

}  // namespace velkor::bake
