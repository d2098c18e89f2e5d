/*
 * Builds each town of the recipe on ground that is still unclaimed. Streets come first, since
 * buildings must fit round them; a city then fills its blocks, a village gets its landmarks, and
 * houses line the roads last. `site.uses` carries what is taken from step to step and from one
 * town to the next, so earlier steps win. One random stream per town drives the choices, so a draw
 * added or moved changes what that town draws after it.
 */
#include "bake/map/towns.h"

#include "bake/common/noise.h"
#include "bake/map/roads.h"
#include "engine/base/random.h"

namespace velkor::bake {
namespace {

constexpr float STREET_STEP = 12;
constexpr float STEEPEST_STREET = 0.16f;
constexpr Vec2 CITY_BLOCK{132, 96};
constexpr float CITY_STREET = 12;
constexpr Vec2 VILLAGE_BLOCK{190, 110};
constexpr Color PAVEMENT{0.43f, 0.42f, 0.4f};
constexpr std::array<Color, 4> FLAT_ROOFS{
    {{0.55f, 0.55f, 0.54f}, {0.42f, 0.43f, 0.45f}, {0.68f, 0.66f, 0.62f}, {0.4f, 0.5f, 0.45f}}};

class TownBuilder {
 public:
  TownBuilder(Site& site, const TownSpec& town, std::uint32_t seed)
      : _site(site), _town(town), _style(site.spec.architecture), _seed(seed), _random(seed) {}

  void Build() {
    if (_town.kind == TownKind::City) {
      LayStreets(CITY_BLOCK, Paving::Street, CITY_STREET, 0);
      FillBlocks();
    } else {
      LayStreets(VILLAGE_BLOCK, _town.radius > 250 ? Paving::Lane : Paving::Track, 5, 30);
      PlaceLandmarks();
    }
    // Takes in every road on the site, not just this town's streets; Outskirts drops the stretches
    // outside the town. No road may be added during the loop, as that could move the vector.
    for (const Road& road : _site.roads) LineWithHouses(road.spec);
  }

 private:
  /// 0 in the middle and 1 at the ragged edge.
  float Outskirts(Vec2 point) const {
    // Noise stretches or shrinks the distance: 240 m out in a town of radius 300 m is 0.8, which
    // noise of 0.4 raises to 0.96, still inside, and 0.6 to 1.04, outside.
    return Distance(point, _town.place.at) / _town.radius * (1 + 0.5f * Noise(point / (_town.radius * 0.7f), _seed));
  }

  bool SuitsStreet(Vec2 point) const {
    const Terrain& near = _site.land.Near();
    return Outskirts(point) < 1 && near.Covers(point, 100) && near.HeightAt(point) > 3 &&
           near.GradientAt(point, 8).Length() < STEEPEST_STREET && _site.uses.Nearest(point) != Use::KeptClear;
  }

  /// Whether a road already runs this way, here or close beside.
  bool IsServed(const Placement& street) const {
    const auto isPaved = [&](float along) {
      return std::ranges::any_of(std::array{-6.0f, 0.0f, 6.0f}, [&](float aside) {
        return _site.uses.Nearest(street.ToWorld({aside, along})) == Use::Paved;
      });
    };
    // All three places, 24 m apart, must be paved: a road that only crosses paves the middle one,
    // and must not break the street.
    return isPaved(0) && isPaved(-2 * STREET_STEP) && isPaved(2 * STREET_STEP);
  }

  void LayStreets(Vec2 block, Paving paving, float width, float crookedness) {
    const float reach = _town.radius * 1.4f;
    for (const int axis : {0, 1}) {
      const int lines = FloorToInt(reach / block[axis]);
      for (int line = -lines; line <= lines; ++line) {
        RoadSpec street{.paving = paving, .width = width};
        for (float along = -reach; along <= reach; along += STREET_STEP) {
          const float across = line * block[axis] + crookedness * Noise(Vec2{along / 260, line * 3.7f}, _seed + axis);
          const Vec2 point = _town.place.ToWorld(axis == 0 ? Vec2{across, along} : Vec2{along, across});
          if (SuitsStreet(point) && !IsServed({point, _town.place.Moved({}, axis * 90).forward})) {
            street.path.push_back(point);
          } else {
            // Unsuitable ground ends this stretch, and the same line may begin another beyond it.
            EndStreet(street);
          }
        }
        EndStreet(street);
      }
    }
  }

  void EndStreet(RoadSpec& street) {
    // Takes at least seven points, about 72 m from first to last; shorter stretches are dropped.
    if (street.path.size() > 6) {
      ClaimRoad(_site, street);
      _site.roads.push_back({street});
    }
    street.path.clear();
  }

  void FillBlocks() {
    const int count = CeilToInt(_town.radius * 1.4f / CITY_BLOCK.y);
    // Comes to 108 by 72 m: half a street and 6 m more come off each side.
    const Vec2 inside = CITY_BLOCK - Vec2{CITY_STREET + 12, CITY_STREET + 12};
    for (int z = -count; z < count; ++z) {
      for (int x = -count; x < count; ++x) {
        const Placement block = _town.place.Moved(Scale(CITY_BLOCK, {x + 0.5f, z + 0.5f}));
        if (SuitsStreet(block.at) && Outskirts(block.at) < 0.9f) FillBlock(block, inside);
      }
    }
  }

  /// Towers downtown, flats further out, and here and there a park or works.
  void FillBlock(const Placement& block, Vec2 inside) {
    const CoverSpec& cover = _site.spec.cover;
    if (_random.Chance(0.08f)) {
      _site.plots.push_back({block, CITY_BLOCK, cover.grass, 0, 0.45f});
      _site.Claim(block, inside, Use::KeptClear);
      return;
    }
    // Is 1 up to 0.05 of the way out, 0 from 0.6 on, and 0.5 at 0.325, where a town with a tallest
    // of 120 m gets towers up to 80 m.
    const float downtown = Ramp(0.6f, 0.05f, Outskirts(block.at));
    const Color ground = Lerp(PAVEMENT, Lerp(cover.grass, cover.sand, cover.sandiness), 0.25f * (1 - downtown));
    _site.plots.push_back({block, CITY_BLOCK, ground.Brightened(_random.Range(0.9f, 1.1f)), 1, 0.12f});
    if (_random.Chance(downtown) && _town.tallest > 40) {
      FillLots(block, inside, 3, BuildingShape::Tower, {0.7f, 0.92f}, {24, Lerp(40, _town.tallest, downtown)});
    } else if (_random.Chance(0.25f * (1 - downtown) * Outskirts(block.at))) {
      // Each chance is drawn only when the cases above it have failed, so it is a share of the
      // blocks that remain.
      FillLots(block, inside, 2, BuildingShape::Warehouse, {0.7f, 0.9f}, {6, 9});
    } else if (_random.Chance(_town.tallest > 20 ? 0.5f : 0.15f)) {
      // Equal bounds make FillLots give the whole block one height and one wall colour.
      const float height = Lerp(Min(_town.tallest, 12), Min(_town.tallest, 48), _random.Value());
      FillLots(block, inside, 2, BuildingShape::Block, {0.86f, 0.92f}, {height, height}, 15);
    } else {
      FillLots(block, inside, 4, _town.tallest > 40 || _style.flatRoofs ? BuildingShape::Block : BuildingShape::House,
               {0.72f, 0.92f}, {6, _town.tallest > 40 ? 24.0f : 12.0f}, _town.tallest > 40 ? INF : 13);
    }
  }

  /// Two rows of lots, each with a building that takes a share of it within `fill`.
  void FillLots(const Placement& block, Vec2 inside, int columns, BuildingShape shape, Vec2 fill, Vec2 heights,
                float deepest = INF) {
    const Vec2 lot{inside.x / columns, inside.y / 2};
    const Color wall = _random.Pick(_style.walls);
    for (int i = 0; i < columns * 2; ++i) {
      const float side = i % 2 ? 1 : -1;
      // Squaring favours low buildings: between 24 and 80 m, a draw of 0.5 gives 38 m before
      // rounding to whole storeys.
      const float height = Round(Lerp(heights.x, heights.y, Square(_random.Value())) / STOREY) * STOREY;
      const Vec3 size{lot.x * _random.Range(fill.x, fill.y), height,
                      Min(lot.y * _random.Range(fill.x, fill.y), deepest)};
      // Puts the outer wall on the edge of the block's inside whatever the depth: 30 m deep in 72
      // m gives a centre 21 m from the middle.
      const Vec2 centre{(i / 2 + 0.5f) * lot.x - inside.x / 2, side * (inside.y - size.z) / 2};
      TryErect(shape, block.Moved(centre, side > 0 ? 0 : 180), size,
               heights.x == heights.y ? wall : _random.Pick(_style.walls));
    }
  }

  void PlaceLandmarks() {
    const auto somewhere = [&](BuildingShape shape, Vec3 size, float near, float far) {
      for (int attempt = 0; attempt < 20; ++attempt) {
        const Vec2 offset = _random.InsideUnitCircle().Normalized() * (_random.Range(near, far) * _town.radius);
        if (TryErect(shape, _town.place.Moved(offset), size, Color::WHITE)) return;
      }
    };
    somewhere(BuildingShape::Belfry, {5, 18, 5}, 0.05f, 0.2f);
    // A radius of 350 m tries for three warehouses, at 200, 270 and 340, and one block, at 340; a
    // radius of 200 m or less tries for neither.
    for (float extent = 200; extent < _town.radius; extent += 70) {
      somewhere(BuildingShape::Warehouse, {_random.Range(30, 54), 6, 15}, 0.6f, 1);
      if (extent > 300) somewhere(BuildingShape::Block, {48, 15, 12}, 0.1f, 0.5f);
    }
  }

  void LineWithHouses(const RoadSpec& road) {
    for (std::size_t i = 1; i < road.path.size(); ++i) {
      const Placement roadside{road.path[i], (road.path[i] - road.path[i - 1]).Normalized()};
      const float outskirts = Outskirts(roadside.at);
      // City blocks are filled out to 0.9, so houses there line only the outer roads.
      if (outskirts > 1.1f || (_town.kind == TownKind::City && outskirts < 0.85f)) continue;
      for (const float side : {-1.0f, 1.0f}) {
        if (!_random.Chance(Lerp(0.8f, 0.25f, outskirts))) continue;
        const float setback = road.width / 2 + _random.Range(10, 15);
        Homestead(roadside.Moved({side * setback, 0}, side * -90 + _random.Range(-4, 4)));
      }
    }
  }

  /// A house with a garden behind it.
  void Homestead(const Placement& place) {
    const Vec3 size{_random.Range(8.5f, 14), _random.Chance(0.35f) ? 2 * STOREY : STOREY, _random.Range(6.5f, 9)};
    const BuildingShape shape = _style.flatRoofs ? BuildingShape::FlatHouse : BuildingShape::House;
    if (!TryErect(shape, place, size, _random.Pick(_style.walls))) return;
    // Claims 3 m more on each side so that the next house keeps its distance; the house's own
    // cells stay Built.
    _site.Claim(place, size.XZ() + Vec2{6, 0}, Use::KeptClear);
    const CoverSpec& cover = _site.spec.cover;
    const Color garden = _random.Chance(0.5f) ? cover.grass : _random.Pick(cover.crops);
    // Runs from 3 to 41 m behind the middle of the house. The yard plot is added after it and so
    // covers the overlap.
    _site.plots.push_back({place.Moved({0, -22}), {size.x + 10, 38}, garden.WithAlpha(0.8f), 0.3f, 0.2f});
    _site.plots.push_back(
        {place, size.XZ() + Vec2{10, 12}, Lerp(cover.soil, cover.dryGrass, 0.6f).WithAlpha(0.7f), 0.6f});
  }

  bool TryErect(BuildingShape shape, const Placement& place, Vec3 size, Color wall) {
    if (!_site.IsBuildable(place, size.XZ())) return false;
    const bool ownRoof = shape == BuildingShape::House || shape == BuildingShape::Belfry || _style.flatRoofs;
    const Color roof = ownRoof ? _random.Pick(_style.roofs) : _random.Pick(FLAT_ROOFS);
    _site.Erect({shape, place, 0, size, wall, roof.Brightened(_random.Range(0.85f, 1))});
    return true;
  }

  Site& _site;
  const TownSpec& _town;
  const ArchitectureSpec& _style;
  std::uint32_t _seed;
  RandomStream _random;
};

}  // namespace

void BuildTowns(Site& site) {
  // Steps by two because each town uses its seed for the noise of one set of streets and the seed
  // plus one for the other.
  std::uint32_t seed = site.spec.seed + 500;
  for (const TownSpec& town : site.spec.towns) TownBuilder(site, town, seed += 2).Build();
}

}  // namespace velkor::bake
