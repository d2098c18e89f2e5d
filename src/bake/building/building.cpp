/*
 * Builds simple buildings out of textured quads and gives the boxes they collide with. Mason works
 * in the building's own axes, with the front towards +z and the ground at 0. Each shape stacks
 * outlines with Walls, Taper, Cap and the like, which all end in Face. Face picks the texture
 * coordinates, moves the corners into the world and hands them to AddQuad. The proportions of
 * stacked parts depend on each other, and SolidHeight repeats some of them.
 */
#include "bake/building/building.h"

#include "bake/building/atlas.h"
#include "bake/common/noise.h"

namespace velkor::bake {
namespace {

constexpr float FOOTING = 3;  ///< metres below the ground, for slopes
constexpr Color STONE{0.62f, 0.6f, 0.57f};
constexpr Color STEEL{0.42f, 0.45f, 0.46f};

/// An outline on the ground plan, anticlockwise from above.
using Outline = std::vector<Vec2>;

Outline Rectangle(Vec2 size, Vec2 centre = {}) {
  const Vec2 half = size / 2;
  return {centre - half, centre + Vec2{half.x, -half.y}, centre + half, centre + Vec2{-half.x, half.y}};
}

Outline Polygon(int sides, float diameter) {
  Outline outline;
  for (int i = 0; i < sides; ++i) {
    // The half step turns a side, not a corner, towards +x: eight sides start at 22.5 degrees. The
    // diameter is measured across the corners.
    const float angle = (i + 0.5f) * 360 / sides;
    outline.push_back(Vec2{CosDeg(angle), SinDeg(angle)} * (diameter / 2));
  }
  return outline;
}

/// Puts up one building, in its own axes.
class Mason {
 public:
  Mason(const Building& building, GltfPrimitive& mesh)
      : _building(building),
        _mesh(mesh),
        _plan(building.size.XZ()),
        _eaves(building.size.y),
        _bits(HashBits(RoundToInt(building.place.at.x), RoundToInt(building.place.at.y), 1)) {}

  void Build() {
    switch (_building.shape) {
      case BuildingShape::House: return House();
      case BuildingShape::FlatHouse: return FlatRoofed(Facade::Adobe);
      case BuildingShape::Block: return FlatRoofed(Facade::Flats);
      case BuildingShape::Tower: return Tower();
      case BuildingShape::Warehouse: return Warehouse();
      case BuildingShape::Hangar: return Hangar();
      case BuildingShape::ControlTower: return ControlTower();
      case BuildingShape::Bunker: return Bunker();
      case BuildingShape::FuelTank: return FuelTank();
      case BuildingShape::Belfry: return Belfry();
    }
  }

 private:
  void House() {
    Storeys(Rectangle(_plan), Facade::Cottage);
    // A depth of 6 gives a rise of 2.16 over a half depth of 3, a pitch of about 36 degrees.
    const float rise = _plan.y * 0.36f;
    Gable(rise, 0.45f, Facade::Tiles, Facade::Concrete);
    const Vec2 chimney{_plan.x * (_bits & 1 ? 0.22f : -0.22f), -0.8f};
    // Starts at the eaves, inside the roof, and ends 0.6 above the ridge.
    Box(Rectangle({0.7f, 0.7f}, chimney), _eaves, _eaves + rise + 0.6f, Facade::Concrete, {0.6f, 0.42f, 0.35f});
  }

  void FlatRoofed(Facade facade) {
    Storeys(Rectangle(_plan), facade);
    RoofDeck(_plan, _eaves);
  }

  void Tower() {
    // Half the towers go straight up. The others step in at about three quarters of the height, in
    // whole storeys so that no window row is cut: 25 gives 18.75, then 6 storeys or 18.
    const float setback = _bits & 2 ? _eaves : Round(_eaves * 0.75f / STOREY) * STOREY;
    // Two bits, so three in four get offices.
    const Facade facade = _bits & 12 ? Facade::Offices : Facade::Flats;
    Walls(Rectangle(_plan), -FOOTING, 0, Facade::Concrete, STONE);
    Walls(Rectangle(_plan), 0, setback, facade, _building.wall);
    // Rounding can also bring the setback up to the eaves in a low tower: 6 gives 4.5, then 2
    // storeys or 6.
    if (setback == _eaves) return RoofDeck(_plan, _eaves);
    Cap(Rectangle(_plan), setback, _building.roof);
    Walls(Rectangle(_plan * 0.8f), setback, _eaves, facade, _building.wall);
    RoofDeck(_plan * 0.8f, _eaves);
    Taper(Polygon(3, 1.2f), _eaves, 0, _eaves + 18, Facade::Concrete, STEEL);
  }

  void Warehouse() {
    Storeys(Rectangle(_plan), Facade::Industrial);
    Gable(_plan.y * 0.12f, 0.3f, Facade::Sheeting, Facade::Sheeting);
    for (const float x : {-0.25f, 0.25f}) Panel(_plan.x * x, {4.5f, 3.8f}, _plan.y / 2, STEEL);
  }

  /// A barrel vault that is open to the front but for its doors.
  void Hangar() {
    constexpr int RIBS = 10;
    const float half = _plan.y / 2;
    const auto arch = [&](int rib, float z) {
      const float angle = 180.0f * rib / RIBS;
      // The power makes the sides steeper than a half circle's: at 18 degrees the height is 0.44
      // of the full one instead of 0.31. Max is needed because the sine of 180 degrees may round
      // to just below 0, and a fractional power of that is not a number.
      return Vec3{CosDeg(angle) * _plan.x / 2, std::pow(Max(SinDeg(angle), 0), 0.7f) * _eaves, z};
    };
    Walls(Rectangle(_plan), -FOOTING, 0, Facade::Concrete, STONE);
    for (int rib = 0; rib < RIBS; ++rib) {
      Face({arch(rib, -half), arch(rib, half), arch(rib + 1, half), arch(rib + 1, -half)}, Facade::Sheeting,
           _building.roof);
      for (const float z : {-half + 0.5f, half - 0.5f}) {
        // Left and right change places between the two ends, so that both walls face outwards.
        const Vec3 left = arch(z > 0 ? rib : rib + 1, z), right = arch(z > 0 ? rib + 1 : rib, z);
        Face({left.WithY(0), right.WithY(0), right, left}, Facade::Concrete, _building.wall);
      }
    }
    for (const float leaf : {-1.5f, -0.5f, 0.5f, 1.5f}) {
      // The leaves stand 0.17 of the width apart and are 0.166 wide, which leaves a thin gap
      // between them.
      Panel(leaf * _plan.x * 0.17f, {_plan.x * 0.166f, _eaves * 0.66f}, half - 0.5f, STEEL);
    }
  }

  void ControlTower() {
    const float floor = _eaves - STOREY, width = _plan.x;
    Walls(Rectangle(_plan), -FOOTING, 0, Facade::Concrete, STONE);
    Box(Rectangle(_plan), 0, 2 * STOREY, Facade::Flats, _building.wall);
    // The shaft needs eaves above 11 metres: from there on floor - 2 lies over the base's 6, and
    // below that Walls adds nothing.
    Walls(Polygon(8, width * 0.5f), 2 * STOREY, floor - 2, Facade::Concrete, _building.wall);
    // Each scale leads to the next outline: 0.5 * 1.5 = 0.75 for the cab, and 0.75 * 1.3 = 0.975
    // for the edge of the roof. Change them together.
    Taper(Polygon(8, width * 0.5f), floor - 2, 1.5f, floor, Facade::Concrete, _building.wall);
    Taper(Polygon(8, width * 0.75f), floor, 1.15f, _eaves, Facade::Offices, Color::WHITE);
    Taper(Polygon(8, width * 0.75f), _eaves - 0.3f, 1.3f, _eaves, Facade::Concrete, _building.roof);
    Taper(Polygon(8, width * 0.975f), _eaves, 0, _eaves + 1, Facade::Concrete, _building.roof);
    Taper(Polygon(3, 0.4f), _eaves, 0.2f, _eaves + 7, Facade::Concrete, {0.8f, 0.25f, 0.2f});
  }

  void Bunker() {
    Walls(Rectangle(_plan), -FOOTING, 0, Facade::Concrete, _building.wall);
    Taper(Rectangle(_plan), 0, 0.85f, _eaves * 0.55f, Facade::Concrete, _building.wall);
    Cap(Rectangle(_plan * 0.85f), _eaves * 0.55f, _building.wall);
    // A dark band set back between base and roof. The slab above it spreads from 0.78 to about 0.9
    // of the plan, then narrows to 0.9 * 0.88 = 0.792, the size of the cap.
    Walls(Rectangle(_plan * 0.78f), _eaves * 0.55f, _eaves * 0.7f, Facade::Concrete, Color::BLACK);
    Taper(Rectangle(_plan * 0.78f), _eaves * 0.68f, 1.16f, _eaves * 0.7f, Facade::Concrete, _building.wall);
    Taper(Rectangle(_plan * 0.9f), _eaves * 0.7f, 0.88f, _eaves, Facade::Concrete, _building.wall);
    Cap(Rectangle(_plan * 0.792f), _eaves, _building.roof);
  }

  void FuelTank() {
    Walls(Polygon(16, _plan.x), -FOOTING, _eaves, Facade::Concrete, _building.wall);
    Taper(Polygon(16, _plan.x), _eaves, 0, _eaves + _plan.x * 0.08f, Facade::Concrete, _building.roof);
  }

  void Belfry() {
    Walls(Rectangle(_plan), -FOOTING, _eaves - STOREY, Facade::Concrete, _building.wall);
    Walls(Rectangle(_plan), _eaves - STOREY, _eaves, Facade::Adobe, _building.wall);
    Taper(Rectangle(_plan), _eaves - 0.3f, 1.15f, _eaves, Facade::Concrete, _building.wall);
    Taper(Rectangle(_plan * 1.15f), _eaves, 0, _eaves + _plan.x * 1.6f, Facade::Tiles, _building.roof);
  }

  /// From the footing to the eaves.
  void Storeys(const Outline& outline, Facade facade) {
    // Split at the ground, because Face starts the texture at the lower edge and the windows
    // should count from there, not from the footing.
    Walls(outline, -FOOTING, 0, Facade::Concrete, STONE);
    Walls(outline, 0, _eaves, facade, _building.wall);
  }

  /// A pitched roof with its ridge along x.
  void Gable(float rise, float overhang, Facade covering, Facade ends) {
    const Vec2 half = _plan / 2, edge = half + Vec2{overhang, overhang};
    // Continues the slope past the wall, so the roof still meets the wall's top: with a rise of
    // 2.16, a half depth of 3 and an overhang of 0.45, the edge hangs 0.324 below the eaves.
    const float low = _eaves - overhang * rise / half.y, ridge = _eaves + rise;
    for (const float s : {-1.0f, 1.0f}) {
      const Vec3 a{s * edge.x, low, s * edge.y}, b{-s * edge.x, low, s * edge.y}, c{b.x, ridge, 0}, d{a.x, ridge, 0};
      Face({a, b, c, d}, covering, _building.roof);
      // The same corners in the opposite order, for the underside.
      Face({b, a, d, c}, Facade::Concrete, {0.35f, 0.3f, 0.25f});
      const Vec3 top{s * half.x, ridge, 0};
      // The doubled top corner makes a triangle, for which AddQuad leaves out the second half.
      Face({Vec3{top.x, _eaves, -s * half.y}, Vec3{top.x, _eaves, s * half.y}, top, top}, ends, _building.wall);
    }
  }

  /// A flat roof with a cornice and a stair head.
  void RoofDeck(Vec2 size, float height) {
    Walls(Rectangle(size), height, height + 0.6f, Facade::Concrete, _building.wall.Brightened(0.9f));
    Cap(Rectangle(size), height + 0.6f, _building.roof);
    // Two bits choose one of four places, at -0.24, -0.08, 0.08 or 0.24 of the width. At 0.35 of
    // the width at most, the stair head stays within the roof.
    const Vec2 offset{size.x * ((_bits >> 4 & 3) - 1.5f) * 0.16f, size.y * -0.15f};
    Box(Rectangle(Min(size * 0.35f, {9, 7}), offset), height, height + 2.8f, Facade::Concrete, _building.wall);
  }

  /// A door in a front wall that stands at `z`.
  void Panel(float x, Vec2 size, float z, Color tint) {
    // Stands 0.08 in front of the wall, as surfaces in one plane would flicker. Seen from the
    // front, left is towards +x.
    const Vec3 left{x + size.x / 2, 0, z + 0.08f}, right{x - size.x / 2, 0, z + 0.08f};
    Face({left, right, right.WithY(size.y), left.WithY(size.y)}, Facade::Sheeting, tint);
  }

  void Box(const Outline& rectangle, float bottom, float top, Facade facade, Color tint) {
    Walls(rectangle, bottom, top, facade, tint);
    Cap(rectangle, top, tint.Brightened(0.8f));
  }

  void Walls(const Outline& outline, float bottom, float top, Facade facade, Color tint) {
    // A band covers 12 metres and cannot repeat upwards, since its neighbour follows. A wall from
    // 0 to 30 becomes strips of 12, 12 and 6.
    for (float from = bottom; from < top; from += FACADE_METRES.y) {
      Taper(outline, from, 1, Min(from + FACADE_METRES.y, top), facade, tint);
    }
  }

  /// Walls up to the same outline at another scale.
  void Taper(const Outline& outline, float bottom, float scale, float top, Facade facade, Color tint) {
    for (std::size_t i = 0; i < outline.size(); ++i) {
      const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
      // Scales about the building's middle, so an outline that lies off centre needs a scale of 1.
      // A scale of 0 brings the top corners together into a point.
      Face({Lift(a, bottom), Lift(b, bottom), Lift(b * scale, top), Lift(a * scale, top)}, facade, tint);
    }
  }

  void Cap(const Outline& rectangle, float height, Color tint) {
    // Room for four corners, so polygons with more sides must be closed with Taper instead.
    std::array<Vec3, 4> corners;
    std::ranges::transform(rectangle, corners.begin(), [&](Vec2 corner) { return Lift(corner, height); });
    Face(corners, Facade::Concrete, tint);
  }

  /// Fits a whole number of bays between the first two corners, so that no window is cut.
  void Face(std::array<Vec3, 4> corners, Facade facade, Color tint) {
    // A copy, because the loop below overwrites corners[0] with its world position while later
    // corners still need the local one.
    const Vec3 origin = corners[0], along = (corners[1] - origin).Normalized();
    // A wall 10 wide has 3 bays, so fit is 0.9 and the texture runs over 9 metres instead of 10.
    // Walls narrower than a bay still get a whole one.
    const float width = Distance(origin, corners[1]), fit = Max(Round(width / STOREY), 1) * STOREY / width;
    // Begins at one of the band's eight bays, so that the walls of a building don't all show the
    // same windows.
    const float start = (HashBits(_faces++, 0, _bits) & 7) * STOREY;
    // Up to 12 metres the texture keeps its scale, so a wall 3 high ends at 0.25 of the band.
    // Longer slopes are squeezed to end at 1 and not run into the next band.
    const float tallest = Max(FACADE_METRES.y, ProjectOnPlane(corners[2] - origin, along).Length());
    std::array<Vec2, 4> uvs;
    for (int i = 0; i < 4; ++i) {
      const Vec3 offset = corners[i] - origin;
      const float u = (start + Dot(offset, along) * fit) / FACADE_METRES.x;
      uvs[i] = BandUv(static_cast<int>(facade), FACADE_BANDS, {u, ProjectOnPlane(offset, along).Length() / tallest});
      corners[i] = Lift(_building.place.ToWorld(corners[i].XZ()), corners[i].y + _building.ground);
    }
    AddQuad(_mesh, corners, uvs, tint.WithAlpha(1));
  }

  const Building& _building;
  GltfPrimitive& _mesh;
  Vec2 _plan;
  float _eaves;
  std::uint32_t _bits;  ///< tells like buildings apart
  int _faces = 0;
};

}  // namespace

float Building::SolidHeight() const {
  switch (shape) {
    // Half the rise that House uses, 0.36 of the depth; the warehouse's 0.06 is likewise half of
    // its 0.12. Keep them in step.
    case BuildingShape::House: return size.y + size.z * 0.18f;
    case BuildingShape::Warehouse: return size.y + size.z * 0.06f;
    case BuildingShape::Hangar: return size.y * 0.85f;
    default: return size.y;
  }
}

void Building::AddTo(GltfPrimitive& mesh) const { Mason(*this, mesh).Build(); }

Json Building::Collider() const {
  // Reaches from the footing to the solid height. A house with eaves at 3 and a depth of 6 is
  // solid to 4.08, so the box is 7.08 high around 0.54 and spans -3 to 4.08.
  return Json::Object({{"center", ToJson({0, (SolidHeight() - FOOTING) / 2, 0})},
                       {"size", ToJson(size.WithY(SolidHeight() + FOOTING))}});
}

void AddQuad(GltfPrimitive& mesh, const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uvs, Color tint) {
  const auto first = static_cast<std::uint32_t>(mesh.positions.size());
  // Taken from the diagonals, which still give a normal when the last two corners coincide and the
  // edge between them has no length. The four vertices are not shared with other quads, so edges
  // stay sharp.
  const Vec3 normal = Cross(corners[3] - corners[1], corners[2] - corners[0]).Normalized();
  for (int i = 0; i < 4; ++i) {
    mesh.positions.push_back(corners[i]);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uvs[i]);
    mesh.colors.push_back(tint);
  }
  mesh.indices.insert(mesh.indices.end(), {first, first + 2, first + 1});
  if (corners[2] != corners[3]) mesh.indices.insert(mesh.indices.end(), {first, first + 3, first + 2});
}

Json ToJson(Vec3 v) {
  // Rounds as a double: a float 0.1 would otherwise be written with its stray digits, as
  // 0.10000000149.
  const auto tidy = [](double value) { return std::round(value * 1000) / 1000; };
  return Json::Array({tidy(v.x), tidy(v.y), tidy(v.z)});
}

}  // namespace velkor::bake
