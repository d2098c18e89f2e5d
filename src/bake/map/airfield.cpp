/*
 * Levels the land for an airfield, then lays out its runway, taxiways, apron, markings and
 * buildings. Positions are relative to the middle of the runway, with x to the right and the
 * second coordinate along it. AirfieldBuilder takes one ground height for all paving, so
 * LevelAirfield should run before BuildAirfield. Surface and Paint both end in Lay, which adds the
 * textured quads to the site.
 */
#include "bake/map/airfield.h"

namespace velkor::bake {
namespace {

constexpr Vec2 RUNWAY{48, 2160};
constexpr Vec2 GROUNDS{440, 2500};
// The grounds span x from -100 to 340, enough for the runway on one side and the buildings on the
// other.
constexpr float GROUNDS_OFFSET = 120;  ///< to the right of the runway
constexpr float TAXIWAY_OFFSET = 130;
// Places the 120 wide apron from 142 to 262, so that it starts where the taxiway ends.
constexpr float APRON_OFFSET = 202;
constexpr float EMBANKMENT = 320;
constexpr float TERRAIN_RIM = 500;

constexpr Color ASPHALT{0.27f, 0.27f, 0.28f};
constexpr Color SLABS{0.48f, 0.47f, 0.44f};
constexpr Color YELLOW{0.95f, 0.75f, 0.2f};

/// The strokes of each digit, bit by bit: top, upper right, lower right, bottom, lower left, upper left, middle.
constexpr std::array DIGIT_STROKES{0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

Placement GroundsOf(const Placement& airfield) { return airfield.Moved({GROUNDS_OFFSET, 0}); }

class AirfieldBuilder {
 public:
  AirfieldBuilder(Site& site, const Placement& airfield)
      : _site(site), _airfield(airfield), _ground(site.land.HeightAt(airfield.at)) {}

  void Build() {
    const CoverSpec& cover = _site.spec.cover;
    const Color mown = Lerp(Lerp(cover.grass, cover.dryGrass, 0.55f), cover.sand, cover.sandiness * 0.6f);
    _site.plots.push_back({GroundsOf(_airfield), GROUNDS, mown.WithAlpha(0.85f), cover.sandiness, 0, 25});
    // At 160 by 3400, this strip reaches 620 past each end of the runway.
    _site.plots.push_back({_airfield, {160, GROUNDS.y + 900}, Color::CLEAR});  // no trees under the approach
    _site.Claim(GroundsOf(_airfield), GROUNDS, Use::KeptClear);

    Surface({}, RUNWAY, Paving::Asphalt);
    MarkRunwayFrom(_airfield.Moved({0, -RUNWAY.y / 2}));
    // The far end is the same drawing turned round, so each half is marked from its own threshold.
    MarkRunwayFrom(_airfield.Moved({0, RUNWAY.y / 2}, 180));
    Taxiways();
    Buildings();
    // The start lies 90 in from the near threshold, on the centre line.
    _site.markers.push_back(
        {"RunwayStart", Lift(_airfield.ToWorld({0, 90 - RUNWAY.y / 2}), _ground), HeadingOf(_airfield.forward)});
  }

 private:
  /// The half of the runway that a pilot sees who lands over `threshold`.
  void MarkRunwayFrom(const Placement& threshold) {
    for (const float side : {-1.0f, 1.0f}) {
      // Each edge line covers half the length, so the two calls meet in the middle.
      Paint(threshold, {side * 22.5f, RUNWAY.y / 4}, {0.9f, RUNWAY.y / 2});
      for (int bar = 0; bar < 6; ++bar) Paint(threshold, {side * (2.7f + bar * 3.4f), 21}, {1.8f, 30});
      Paint(threshold, {side * 13, 330}, {7, 50});
      for (const float distance : {160.0f, 480.0f, 630.0f}) {
        for (const float x : {10.0f, 13.5f}) Paint(threshold, {side * x, distance}, {1.8f, 22});
      }
    }
    // Dashes of 30 leave gaps of 20. The first starts at 90, beyond the number, and the last ends
    // 10 short of the middle, so the gap there is 20 as well.
    for (float along = 105; along < RUNWAY.y / 2; along += 50) Paint(threshold, {0, along}, {0.9f, 30});
    // Tens of degrees, counted 1 to 36: a heading of 274 gives 27, and 0 gives 36 rather than 0.
    // Below 10 the first digit is a zero.
    const int number = Modulo(RoundToInt(HeadingOf(threshold.forward) / 10) - 1, 36) + 1;
    Digit(threshold.Moved({-5, 60}), number / 10);
    Digit(threshold.Moved({5, 60}), number % 10);
  }

  void Digit(const Placement& place, int digit) {
    // The order must match the bits of DIGIT_STROKES. Strokes centred on x = 0 lie crosswise, the
    // others lengthwise.
    constexpr std::array<Vec2, 7> CENTRES{{{0, 8}, {2.5f, 4}, {2.5f, -4}, {0, -8}, {-2.5f, -4}, {-2.5f, 4}, {0, 0}}};
    for (int stroke = 0; stroke < 7; ++stroke) {
      const Vec2 size = CENTRES[stroke].x == 0 ? Vec2{6.4f, 2} : Vec2{1.4f, 10};
      if (DIGIT_STROKES[digit] >> stroke & 1) Paint(place, CENTRES[stroke], size);
    }
  }

  void Taxiways() {
    // LINK is the gap of 94 between the runway's edge and the taxiway's. END puts the outermost
    // links flush with the runway's ends.
    constexpr float WIDTH = 24, LINK = TAXIWAY_OFFSET - WIDTH / 2 - RUNWAY.x / 2, END = (RUNWAY.y - WIDTH) / 2;
    Surface({TAXIWAY_OFFSET, 0}, {WIDTH, RUNWAY.y}, Paving::Slabs);
    Paint(_airfield, {TAXIWAY_OFFSET, 0}, {0.4f, 2 * END}, YELLOW);
    for (const float along : {-END, -END / 3, END / 3, END}) {
      Surface({(RUNWAY.x + LINK) / 2, along}, {LINK, WIDTH}, Paving::Slabs);
      // The line runs on past the link, from the runway's edge at 24 to the taxiway's centre line
      // at 130.
      Paint(_airfield, {(RUNWAY.x / 2 + TAXIWAY_OFFSET) / 2, along}, {LINK + WIDTH / 2, 0.4f}, YELLOW);
    }
    Surface({APRON_OFFSET, 0}, {120, 528}, Paving::Slabs);
    // Six stand lines lead from the taxiway's centre line to the apron's far edge; the five
    // hangars use the same spacing and line up with the first five.
    for (float stand = -220; stand < 100; stand += 60) Paint(_airfield, {196, stand}, {132, 0.4f}, YELLOW);
  }

  void Buildings() {
    constexpr Color PALE{0.86f, 0.85f, 0.8f}, OLIVE{0.47f, 0.52f, 0.44f}, GREY{0.6f, 0.62f, 0.63f};
    const auto erect = [&](BuildingShape shape, Vec2 at, Vec3 size, Color wall, Color roof) {
      _site.Erect({.shape = shape, .place = _airfield.Moved(at, -90), .size = size, .wall = wall, .roof = roof});
    };
    for (float along = -220; along < 30; along += 60)
      erect(BuildingShape::Hangar, {284, along}, {42, 13, 44}, PALE, OLIVE);
    erect(BuildingShape::ControlTower, {274, 90}, {15, 27, 15}, PALE, GREY);
    erect(BuildingShape::Block, {278, 140}, {54, 9, 15}, PALE, GREY);
    erect(BuildingShape::Warehouse, {280, 220}, {54, 6, 24}, PALE, GREY);
    for (const Vec2 at : {Vec2{270, 340}, {270, 366}, {296, 340}, {296, 366}}) {
      erect(BuildingShape::FuelTank, at, {18, 9, 18}, Color::WHITE, PALE);
    }
    for (const float along : {-900.0f, -520.0f, 620.0f, 940.0f}) {
      erect(BuildingShape::Bunker, {200, along}, {12, 3.6f, 9}, GREY, OLIVE);
    }
  }

  /// In strips as wide as the texture's band.
  void Surface(Vec2 centre, Vec2 size, Paving paving) {
    // Rounding up means that no strip is wider than the band; all are then narrowed equally to
    // fill the width.
    const int strips = CeilToInt(size.x / PAVING_METRES.y);
    for (int strip = 0; strip < strips; ++strip) {
      const Placement place = _airfield.Moved(centre + Vec2{((strip + 0.5f) / strips - 0.5f) * size.x, 0});
      // Each strip starts a quarter of the texture further on, so neighbours do not show the same
      // pattern side by side. All paving shares one height, so surfaces should adjoin rather than
      // overlap.
      Lay(place, {size.x / strips, size.y}, 0.04f, paving, Color::WHITE, strip * 0.25f);
    }
    _site.plots.push_back({_airfield.Moved(centre), size, paving == Paving::Asphalt ? ASPHALT : SLABS, 1});
  }

  void Paint(const Placement& from, Vec2 centre, Vec2 size, Color color = Color::WHITE) {
    // The greater lift keeps paint above the paving, which lies at 0.04.
    Lay(from.Moved(centre), size, 0.07f, Paving::Paint, color, 0);
  }

  void Lay(const Placement& place, Vec2 size, float lift, Paving paving, Color tint, float start) {
    const auto corner = [&](float x, float z) { return Lift(place.ToWorld(Scale(size / 2, {x, z})), _ground + lift); };
    // The texture repeats along the length, once every PAVING_METRES.x, while v spans the width of
    // one band.
    const float end = start + size.y / PAVING_METRES.x;
    const float inset = paving == Paving::Paint ? 0.45f : 0;  // thin lines stay clear of the neighbouring bands
    const auto uv = [&](float u, float v) { return BandUv(static_cast<int>(paving), PAVING_BANDS, {u, v}); };
    AddQuad(_site.paving, {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)},
            {uv(start, inset), uv(start, 1 - inset), uv(end, 1 - inset), uv(end, inset)}, tint);
  }

  Site& _site;
  Placement _airfield;
  float _ground;
};

}  // namespace

void LevelAirfield(Site& site, const Placement& airfield) {
  Sheet<float>& heights = site.land.Near().heights;
  float sum = 0, count = 0;
  heights.ForEachInBox(airfield, RUNWAY, 0, [&](float height, float) { sum += height, ++count; });
  // The level is the mean height under the runway alone, but at least 4. The runway must cover at
  // least one height sample, or there is nothing to divide by.
  const float level = Max(sum / count, 4);
  // Inside the grounds the distance is 0 and the land becomes flat; over the next 320 it returns
  // to its former height, so no cliff forms at the edge.
  heights.ForEachInBox(GroundsOf(airfield), GROUNDS, EMBANKMENT, [&](float& height, float distance) {
    height = Lerp(level, height, Ramp(0, EMBANKMENT, distance));
  });
}

void BuildAirfield(Site& site, const Placement& airfield) { AirfieldBuilder(site, airfield).Build(); }

bool AirfieldFits(const Land& land, const Placement& airfield) {
  return std::ranges::all_of(std::array<Vec2, 4>{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}, [&](Vec2 corner) {
    // The rim of 500 is wider than the embankment of 320, which leaves room for the slope around
    // the grounds.
    return land.Near().Covers(GroundsOf(airfield).ToWorld(Scale(GROUNDS / 2, corner)), TERRAIN_RIM);
  });
}

}  // namespace velkor::bake
