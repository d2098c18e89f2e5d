/*
 * Computes the ground cover at a point by painting layers over one another: meadow or desert, then
 * crops, woods, distant hamlets, bare rock and snow, and last the shore. At gathers height, slope,
 * hollowness and noise into a Spot, and the painters mix into one shared Cover, so later ones hide
 * earlier ones. Patterns come from noise and hashes of the position and the map's seed, which
 * makes them repeatable. The texel size decides how much fine detail is left in.
 */
#include "bake/map/countryside.h"

#include "bake/common/noise.h"

namespace velkor::bake {
namespace {

constexpr float FIELDS_TO_A_DISTRICT = 6;
constexpr float STEEPEST_FIELD = 0.17f;
constexpr float HEDGE_WIDTH = 13;
constexpr float HAMLET_SPACING = 4200;
constexpr float OPEN_BATTLE_RADIUS = 1300;  ///< woods are thinner within it, to leave room to drive and shoot
constexpr Color SNOW{0.84f, 0.86f, 0.9f};

}  // namespace

struct Countryside::Spot {
  Vec2 point;
  float height, slope, hollow;
  float patches;  ///< noise of a few hundred metres and finer
};

struct Countryside::Field {
  std::uint32_t id;
  Vec2 centre;
  Vec2 local;    ///< the point, along the district's axes
  float border;  ///< metres to the nearest
  std::uint32_t borderId;
  float lane;  ///< metres to the edge of the district
};

// Keeps references to the spec and the land, so both must outlive it. Slope and hollowness are
// worked out once for the terrain's samples, and At interpolates them.
Countryside::Countryside(const MapSpec& spec, const Land& land, int level, float texel)
    : _spec(spec),
      _cover(spec.cover),
      _land(land),
      _terrain(land.terrains[level]),
      _texel(texel),
      _form(_terrain.heights.Width(), _terrain.heights.Step()) {
  const Sheet<float>& heights = _terrain.heights;
  // About 64 m in samples, but at least one: 8 samples on the 8 m grid of the near terrain, 1 on
  // the 256 m grid of the far one.
  const int reach = std::max(RoundToInt(64 / heights.Step()), 1);
  _form.Fill([&](int x, int z) {
    const float around = heights.Clamped(x - reach, z) + heights.Clamped(x + reach, z) + heights.Clamped(x, z - reach) +
                         heights.Clamped(x, z + reach);
    // Positive where the surroundings are higher. Neighbours 64 m away that lie 4 m higher on
    // average give 4 / 64 * 14 = 0.875, and deeper bowls stop at 1.
    const float hollow = (around / 4 - heights.At(x, z)) / (reach * heights.Step()) * 14;
    return Vec2{_terrain.GradientAt(heights.PointOf(x, z), heights.Step()).Length(), Clamp(hollow, -1, 1)};
  });
}

Cover Countryside::At(Vec2 point) const {
  const Vec2 form = _form.Smooth(point);
  const Spot spot{point, _terrain.heights.Smooth(point), form.x, form.y, Mottle(point, 420, 6, 1)};
  Cover cover;
  // Deeper than this the shore's mixes cover the ground completely, so the land painters can be
  // skipped.
  if (spot.height > -1) {
    cover = Meadow(spot);
    Woods(spot, Farm(spot, cover), cover);
    Hamlets(spot, cover);
    Mountain(spot, cover);
  }
  Shore(spot, cover);
  return cover;
}

float Countryside::Mottle(Vec2 point, float size, int octaves, std::uint32_t salt) const {
  constexpr float GAIN = 0.62f;
  float sum = 0, strength = 0.5f;
  // Stops before features get too small for the texels. From 420 m down, 4 m texels keep six
  // octaves, while 128 m texels keep two, 420 and 200 m.
  for (int octave = 0; octave < octaves && size > _texel * 1.5f; ++octave, size /= 2.1f, strength *= GAIN) {
    // Ten seeds for each salt keep the patterns independent, as long as no caller asks for more
    // than ten octaves.
    sum += strength * Noise(point / size + Vec2{0.3f, 0.7f}, _spec.seed + 100 + salt * 10 + octave);
  }
  return sum;
}

Color Countryside::Canopy(Vec2 point) const {
  const Color stand = Lerp(_cover.woods, _cover.grass, 0.12f + 0.5f * Mottle(point, 600, 3, 2));
  return stand.Brightened(1 + 0.42f * Mottle(point, 30, 3, 3));
}

Cover Countryside::Meadow(const Spot& spot) const {
  const float region = Mottle(spot.point, 5200, 3, 4);
  const float dryness = 0.45f + spot.patches + region - 0.45f * spot.hollow;
  Cover cover{.color = Lerp(_cover.grass, _cover.dryGrass, dryness)};
  cover.Mix(Ramp(0.85f, 1.3f, dryness + spot.slope * 0.5f) * 0.55f, _cover.soil, Cover::SOIL);
  cover.trees = _cover.loneTrees * Ramp(0, 0.3f, spot.hollow * 0.3f - spot.patches);
  if (_cover.sandiness > 0) Desert(spot, region, cover);
  cover.color = cover.color.Brightened(1 + 0.13f * Mottle(spot.point, 40, 3, 5));
  return cover;
}

/// Dark gravel, sand that the wind has drawn out over it, and dry stream beds where a little grows.
void Countryside::Desert(const Spot& spot, float region, Cover& cover) const {
  const Vec2 downwind = Placement::Facing({}, 53).ToLocal(spot.point);
  const float streaks = Mottle({downwind.x, downwind.y / 5}, 420, 5, 9);
  const float drift = Ramp(-0.16f, 0.16f, 0.04f - region + streaks * 0.55f + spot.patches * 0.2f - spot.slope * 0.2f);
  const Color gravel = Lerp(_cover.soil, _cover.dryGrass, 0.45f + spot.patches * 1.2f + spot.hollow * 0.5f);
  // Mixing in gravel also thins the meadow's trees, down to none at a sandiness of 1; the stream
  // beds below bring some back.
  cover.Mix(_cover.sandiness, gravel, Cover::SOIL);
  cover.Mix(_cover.sandiness * drift, _cover.sand.Brightened(1 - 0.1f * spot.hollow + 0.14f * streaks), Cover::SAND);

  // Noise crosses zero along winding lines, so a narrow band around zero makes stream beds.
  // Drifted sand hides up to 70% of them, and slopes above 0.2 have none.
  const float wadi = Ramp(0.035f, 0.008f, std::abs(Mottle(spot.point, 3100, 5, 10))) * (1 - 0.7f * drift) *
                     Ramp(0.2f, 0.1f, spot.slope);
  const float scrub = Clamp01(0.45f + 1.6f * Mottle(spot.point, 26, 2, 11) + spot.patches);
  cover.Mix(wadi * 0.75f, Lerp(_cover.dryGrass, _cover.grass, scrub), Cover::SOIL, _cover.loneTrees * 3);
}

/// The land is cut into districts, each district into rows that run its own way, and each row into fields.
Countryside::Field Countryside::FieldAt(Vec2 point) const {
  const float districtSize = _cover.fieldSize * FIELDS_TO_A_DISTRICT;
  const Vec2 bend{Noise(point / 1300, _spec.seed + 60), Noise(point / 1300, _spec.seed + 61)};
  const Vec2 bent = point + bend * 55;
  const Cell district = NearestCell(bent / districtSize, _spec.seed + 62);
  const Placement axes = Placement::Facing(district.point * districtSize, district.id % 180);
  const Vec2 local = axes.ToLocal(bent);

  const float depth = _cover.fieldSize * (0.9f + 0.7f * Hash01(0, 0, district.id));
  const int row = FloorToInt(local.y / depth);
  const float shift = Hash01(row, 1, district.id) * 900;
  float width = _cover.fieldSize * (0.8f + 1.1f * Hash01(row, 2, district.id));
  int column = FloorToInt((local.x + shift) / width);
  // Taken from the nearest column border, before the split into strips, so that fields on both
  // sides get the same id and agree on the hedge. With a width of 100, positions 290 and 310 both
  // round to border 3.
  const std::uint32_t hedgeId = HashBits(RoundToInt((local.x + shift) / width), row, district.id + 1);
  const float toHedge = width / 2 - std::abs(local.x + shift - (column + 0.5f) * width);
  const float toRow = depth / 2 - std::abs(local.y - (row + 0.5f) * depth);
  // The remainder 0 to 4 halves to 0, 0, 1, 1 or 2, giving one, two or three strips. Borders were
  // measured before this, so strips differ in crop but get no hedge between them.
  const int strips = 1 + HashBits(column, row, district.id + 2) % 5 / 2;
  width /= strips;
  column = FloorToInt((local.x + shift) / width);

  // The lane distance is half the difference between the distances to the nearest and second
  // nearest district centres, which falls to zero where two districts meet.
  return {.id = HashBits(column, row, district.id + strips),
          .centre = axes.ToWorld({(column + 0.5f) * width - shift, (row + 0.5f) * depth}),
          .local = local,
          .border = Min(toHedge, toRow),
          .borderId = toHedge < toRow ? hedgeId : HashBits(RoundToInt(local.y / depth), 3, district.id),
          .lane = (district.secondDistance - district.distance) * districtSize / 2};
}

/// Returns how much of the spot is under crops.
float Countryside::Farm(const Spot& spot, Cover& cover) const {
  const float level = Ramp(STEEPEST_FIELD * 1.3f, STEEPEST_FIELD, spot.slope) * Ramp(2.6f, 3.6f, spot.height);
  if (_cover.farmland <= 0 || level <= 0) return 0;
  const Field field = FieldAt(spot.point);
  // Judged at the field's centre, so that a field is farmed or left out as a whole.
  const float fertility =
      0.5f + 0.7f * Noise(field.centre / 2900, _spec.seed + 63) + 0.3f * (Hash01(0, 0, field.id) - 0.5f);
  if (fertility > _cover.farmland || _land.HeightAt(field.centre) > _cover.treeLine * 0.4f) return 0;

  Color crop = _cover.crops[field.id % _cover.crops.size()];
  const bool ploughed = crop.r > crop.g * 1.12f && crop.g < 0.45f;
  // Bit 8 of the id picks which of the two axes the stripes cross, so neighbouring fields can be
  // worked in different directions.
  const float across = field.local[field.id >> 8 & 1];
  const float swathes = _texel < 8 ? 0.035f * Noise(Vec2{across / 7, 0.5f}, field.id) : 0;
  const float bands = _texel < 30 ? 0.04f * Noise(Vec2{across / 38, 0.5f}, field.id) : 0;
  crop = Lerp(crop, cover.color, 0.16f + 0.3f * spot.hollow + 0.3f * spot.patches);
  crop = crop.Brightened(0.93f + 0.14f * Hash01(1, 0, field.id) + swathes + bands + 0.1f * spot.patches);
  const float headland = StripCoverage(field.border, 6, _texel);
  const float contrast = Lerp(1, 0.6f, InverseLerp(0.1f, 0.5f, _texel / _cover.fieldSize));
  cover.Mix(level * (1 - headland * 0.8f) * contrast, crop, ploughed ? Cover::SOIL : Cover::GRASS);

  const float unbroken = Ramp(-0.42f, -0.3f, Noise(spot.point / 90, _spec.seed + 64));
  if (Hash01(0, 0, field.borderId) < _cover.hedges) {
    const float width = HEDGE_WIDTH * (1 + Mottle(spot.point, 24, 2, 6));
    cover.Mix(level * unbroken * StripCoverage(field.border, width, _texel), Canopy(spot.point), Cover::GRASS, 0.9f);
  }
  cover.Mix(level * StripCoverage(field.lane, 6, _texel), Lerp(_cover.soil, _cover.sand, 0.6f), Cover::SOIL);
  return level;
}

void Countryside::Woods(const Spot& spot, float farmed, Cover& cover) const {
  if (_cover.woodland <= 0) return;
  // Zero is the edge of the wood. A woodland of 0.5 leaves the noise as it is, 0.75 adds 0.2;
  // steep and hollow ground add to it, while crops, the middle of the map and heights near the
  // tree line take away.
  const float chance = Mottle(spot.point, 2300, 6, 7) + 0.55f * Min(spot.slope, 0.4f) + 0.11f * spot.hollow +
                       (_cover.woodland - 0.5f) * 0.8f - 0.13f * farmed -
                       0.12f * Ramp(OPEN_BATTLE_RADIUS, OPEN_BATTLE_RADIUS / 2, spot.point.Length()) -
                       Ramp(_cover.treeLine * 0.7f, _cover.treeLine * 1.3f, spot.height);
  const float edge = 0.012f + _texel * 0.0005f;
  cover.trees = Max(cover.trees, 0.12f * Ramp(-0.06f, 0, chance) * (1 - farmed));
  if (chance <= -edge) return;
  cover.Mix(Ramp(-edge, edge, chance), Canopy(spot.point), Cover::GRASS, 0.92f);
  // Passing the cover's own colour and trees changes the texture weights alone: inside a wood,
  // half of the weight goes to soil.
  cover.Mix(Ramp(-edge, edge, chance) * 0.5f, cover.color, Cover::SOIL, cover.trees);
}

/// Beyond the near terrain, villages are only a speckle of roofs and gardens.
void Countryside::Hamlets(const Spot& spot, Cover& cover) const {
  if (_spec.towns.empty() || spot.slope > STEEPEST_FIELD || spot.height > _cover.treeLine * 0.4f) return;
  if (_land.Near().Covers(spot.point)) return;
  const Cell hamlet = NearestCell(spot.point / HAMLET_SPACING, _spec.seed + 65);
  const float radius = 180 + hamlet.id % 380;
  const float share = Ramp(radius, radius * 0.5f, hamlet.distance * HAMLET_SPACING + spot.patches * 700);
  // Also leaves out hamlets centred up to 700 m beyond the near terrain, so that its border is
  // unlikely to cut through one.
  if (share <= 0 || _land.Near().Covers(hamlet.point * HAMLET_SPACING, -700)) return;
  const std::uint32_t bits = HashBits(FloorToInt(spot.point.x / 16), FloorToInt(spot.point.y / 16), _spec.seed);
  const ArchitectureSpec& style = _spec.architecture;
  const std::array choices{style.roofs[(bits >> 8) % style.roofs.size()], _cover.dryGrass, _cover.woods, _cover.grass,
                           style.walls[(bits >> 8) % style.walls.size()].Brightened(0.8f)};
  cover.Mix(share * (_texel < 30 ? 0.8f : 0.3f), choices[bits % choices.size()], Cover::GRASS, 0.1f);
}

void Countryside::Mountain(const Spot& spot, Cover& cover) const {
  // Coarse terrains have gentler slopes than the land they stand for.
  const float slope = spot.slope * (1 + Min(_texel, 100) * 0.004f);
  const float bareness = slope + spot.patches * 0.3f - spot.hollow * 0.14f +
                         0.36f * Ramp(_cover.treeLine * 0.8f, _cover.treeLine * 1.4f, spot.height);
  if (bareness > _cover.rockSlope - 0.2f) {
    const float strata = Noise(Vec2{spot.height / Max(_texel * 1.5f, 11) + spot.patches * 4, 0.5f}, _spec.seed + 66);
    const Color rock =
        _cover.rock.Brightened(1 + 0.1f * strata + 0.3f * Mottle(spot.point, 70, 4, 8) - 0.22f * spot.hollow);
    // Bare earth comes first, with the trees kept, and rock over it clears them; the test above
    // skips spots where both shares would be zero.
    cover.Mix(Ramp(-0.2f, 0, bareness - _cover.rockSlope) * 0.4f, Lerp(_cover.dryGrass, _cover.soil, 0.5f), Cover::SOIL,
              cover.trees);
    cover.Mix(Ramp(-0.08f, 0.1f, bareness - _cover.rockSlope), rock, Cover::ROCK);
  }
  // An effective height: hollows hold snow up to 160 m lower, and slopes beyond 0.6 shed it, a
  // slope of 0.9 counting as 180 m lower.
  const float cold = spot.height + spot.patches * 300 + spot.hollow * 160 - Max(slope - 0.6f, 0) * 600;
  cover.Mix(Ramp(_cover.snowLine, _cover.snowLine + 70, cold), SNOW, Cover::SAND);
}

void Countryside::Shore(const Spot& spot, Cover& cover) const {
  const float beach = _spec.sea ? 2.3f : 1.1f;
  const Color sand = _spec.sea ? _cover.sand : Lerp(_cover.sand, _cover.soil, 0.6f);
  cover.Mix(Ramp(beach + 0.4f, beach - 0.2f, spot.height + spot.patches), sand, Cover::SAND);
  // Sand turns dark near the waterline, and the water's colour then takes over down to a depth of
  // 14 m.
  cover.Mix(Ramp(0.7f, 0.1f, spot.height), sand.Brightened(0.76f), Cover::SAND);
  cover.Mix(Ramp(0, -14, spot.height), _cover.water, Cover::SAND);
}

}  // namespace velkor::bake
