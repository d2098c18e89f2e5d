/*
 * Paints each atlas by asking for the colour of one point at a time. `PaintBands` turns a pixel
 * into a band and a place in metres, and `FacadeAt` or `PavingAt` passes that place to the painter
 * of the band. Facade painters use `Bay` to find the window a point belongs to and return a colour
 * with its light at night, which `BakeAtlas` writes as two images in two passes. Variation comes
 * from noise and hashes with fixed seeds, so neighbouring points agree and every bake repeats.
 */
#include "bake/building/atlas.h"
#include "bake/common/image.h"
#include "bake/common/noise.h"
#include "bake/recipe_kind.h"

// The bands of the textures that buildings and roads share. A point is in metres along and up its band. Facades are
// pale, since each building tints its own.

namespace velkor::bake {
namespace {

enum class Bands { Facades, Pavings };

// Painters answer with hard edges; painting at twice the size each way and shrinking smooths them.
constexpr int OVERSAMPLING = 2;
constexpr Color FRAME{0.88f, 0.88f, 0.86f};
constexpr Color LAMPLIGHT{1, 0.8f, 0.5f};

struct Texel {
  Color color;
  Color light = Color::BLACK;  ///< at night
};

Color Grey(float value) { return {value, value, value}; }

/// Noise that repeats with the band.
float Grain(Vec2 point, Vec2 featureSize, int octaves, std::uint32_t seed) {
  // A whole number of features must fit the width for the noise to close on itself, so their size
  // gives way: on a band 24 m wide, features of 7 m become 3 of 8 m. Features over twice the width
  // of the band would leave none.
  const int period = RoundToInt(FACADE_METRES.x / featureSize.x);
  return Fbm({point.x / FACADE_METRES.x * period, point.y / featureSize.y}, octaves, seed, period, 0.65f);
}

// The shift by half a width centres lines on multiples of the spacing. With spacing 3 and width
// 0.1, 2.96 and 0.04 are on a line and 0.06 is not.
bool OnLine(float position, float spacing, float width) { return Repeat(position + width / 2, spacing) < width; }

/// One window's share of a wall.
struct Bay {
  // `at` is measured from the middle of the column and from the floor of the storey. It needs
  // `column` and `floor`, which are declared, and so set, before it.
  explicit Bay(Vec2 point)
      : column(FloorToInt(point.x / STOREY)),
        floor(FloorToInt(point.y / STOREY)),
        at{point.x - (column + 0.5f) * STOREY, point.y - floor * STOREY} {}

  /// How far inside a centred opening the point is; negative outside.
  float Inside(float width, float bottom, float top) const {
    // The nearest of the four sides decides. In an opening 1.2 wide from 1 to 2.25, the point
    // {0.5, 1.5} is 0.1 inside.
    return std::min({width / 2 - std::abs(at.x), at.y - bottom, top - at.y});
  }
  // The same for every point of a bay, so a window is lit or curtained as a whole. Each seed makes
  // a separate choice.
  float Luck(std::uint32_t seed) const { return Hash01(column, floor, seed); }

  int column, floor;
  Vec2 at;
};

Color Plaster(Vec2 point) {
  return Grey(0.8f + 0.07f * Grain(point, {3, 3}, 5, 1) + 0.05f * Grain(point, {0.4f, 4}, 2, 2));
}

Texel Window(const Bay& bay, Color wall, float width, float bottom, float top, float pane) {
  const float inside = bay.Inside(width, bottom, top);
  if (inside < 0) {
    // The sill comes first, as the strip of shadow tested next begins at the same height and would
    // cover it.
    if (bay.Inside(width + 0.25f, bottom - 0.09f, bottom) > 0) return {FRAME};
    const bool underSill = bay.Inside(width + 0.2f, bottom - 0.2f, bottom) > 0;
    return {wall.Brightened(underSill ? 0.75f : 1)};
  }
  // Bars are counted from the left side of the opening: with a width of 1.2 and panes of 0.6 they
  // fall on both sides, within the frame, and in the middle.
  if (inside < 0.06f || OnLine(bay.at.x + width / 2, pane, 0.06f)) return {FRAME.Brightened(0.85f)};
  const bool curtained = bay.Luck(3) < 0.35f && std::abs(bay.at.x) > width * 0.27f;
  const Color glass = Lerp(Color{0.12f, 0.15f, 0.18f}, {0.3f, 0.37f, 0.44f},
                           bay.Luck(4) * 0.7f + InverseLerp(bottom, top, bay.at.y) * 0.3f);
  return {(curtained ? Color{0.5f, 0.49f, 0.45f} : glass).Brightened(top - bay.at.y < 0.2f ? 0.55f : 1),
          bay.Luck(5) < 0.35f ? LAMPLIGHT : Color::BLACK};
}

Texel Cottage(Vec2 point, float windowWidth, float blankShare) {
  const Bay bay(point);
  const Color wall = Plaster(point).Brightened(point.y < 0.45f ? 0.72f : 1);
  if (bay.floor == 0 && bay.column % 4 == 1) {
    // The bottom lies far below ground, so the dark rim runs round the sides and top of the door
    // but not along its foot.
    const float inside = bay.Inside(1.15f, -1, 2.2f);
    return {inside < 0 ? wall : Color{0.36f, 0.25f, 0.17f}.Brightened(inside < 0.1f ? 0.65f : 1)};
  }
  return bay.Luck(6) < blankShare ? Texel{wall} : Window(bay, wall, windowWidth, 1, 2.25f, windowWidth / 2);
}

Texel Flats(Vec2 point) {
  const Bay bay(point);
  const bool joint = OnLine(point.x, STOREY, 0.05f) || OnLine(point.y, STOREY, 0.07f);
  const Color wall = Plaster(point).Brightened((joint ? 0.78f : 1) * (0.96f + 0.06f * bay.Luck(7)));
  if (bay.column % 4 != 2) return Window(bay, wall, 1.7f, 1, 2.4f, 0.85f);
  // Every fourth column is a balcony: the parapet hides what is behind it, and the wall above is
  // darkened to look set back.
  if (bay.Inside(2.8f, 0.1f, 1.15f) > 0) return {wall * Color{0.72f, 0.76f, 0.8f}};
  return Window(bay, wall.Brightened(0.5f), 2.4f, 1.15f, 2.6f, 0.8f);
}

Texel Offices(Vec2 point) {
  const Bay bay(point);
  // The first match wins, so pillars run unbroken over the thinner bars, and both over the panels
  // below the glass.
  if (OnLine(point.x, 2 * STOREY, 0.4f)) return {Grey(0.72f)};
  if (OnLine(point.x, STOREY / 2, 0.08f) || OnLine(point.y, STOREY, 0.1f)) return {Grey(0.55f)};
  if (bay.at.y < 0.8f) return {{0.42f, 0.5f, 0.56f}};
  const Color glass = Lerp(Color{0.19f, 0.3f, 0.39f}, {0.33f, 0.47f, 0.57f}, bay.Luck(8) * 0.6f + bay.at.y * 0.12f);
  // Halving the column lights the two bays between a pair of pillars together.
  return {glass, Hash01(bay.column / 2, bay.floor, 9) < 0.4f ? Color{0.8f, 0.85f, 0.8f} : Color::BLACK};
}

Color Sheeting(Vec2 point) {
  const float ribs = 0.05f * SinDeg(point.x / 0.4f * 360), sheet = Hash01(FloorToInt(point.x / 2), 0, 10);
  const Color metal = Grey((OnLine(point.y, 4, 0.05f) ? 0.6f : 0.76f) + ribs + 0.05f * sheet);
  return Lerp(metal, {0.55f, 0.45f, 0.36f}, Grain(point, {0.8f, 6}, 4, 11) * 1.1f - 0.1f);
}

Texel Industrial(Vec2 point) {
  if (point.y < 1.2f) return {Plaster(point).Brightened(0.75f)};
  const Bay bay(point);
  return bay.floor == 1 ? Window(bay, Sheeting(point), 2.5f, 1.3f, 2.3f, 0.625f) : Texel{Sheeting(point)};
}

Color Tiles(Vec2 point) {
  constexpr Vec2 TILE{0.3f, 0.4f};
  const int row = FloorToInt(point.y / TILE.y);
  // Counted in tiles, not metres, with every other row moved by half a tile.
  const float along = point.x / TILE.x + row % 2 * 0.5f;
  const float shade = 0.16f * Square(Repeat(point.y, TILE.y) / TILE.y) + (OnLine(along, 1, 0.15f) ? 0.08f : 0);
  return Grey(0.82f - shade + 0.12f * Hash01(FloorToInt(along), row, 12) + 0.16f * Grain(point, {3, 3}, 4, 13));
}

Texel FacadeAt(Facade facade, Vec2 point) {
  switch (facade) {
    case Facade::Cottage: return Cottage(point, 1.2f, 0.1f);
    case Facade::Flats: return Flats(point);
    case Facade::Offices: return Offices(point);
    case Facade::Industrial: return Industrial(point);
    case Facade::Tiles: return {Tiles(point)};
    case Facade::Concrete: return {Plaster(point)};
    case Facade::Sheeting: return {Sheeting(point)};
    case Facade::Adobe: return Cottage(point, 0.9f, 0.25f);
  }
  return {};
}

Color Asphalt(Vec2 point, float value) {
  const float mottle = 0.07f * Grain(point, {6, 1.5f}, 4, 20) + 0.1f * Grain(point, {0.12f, 0.12f}, 2, 21);
  return Color{value, value, value}.Brightened(1 + mottle * 1.6f);
}

/// `aside` is the distance from the middle of the band.
Color Carriageway(Vec2 point, float aside, bool hasEdgeLines) {
  const bool painted =
      (aside < 0.09f && Repeat(point.x, 12) < 4.5f) || (hasEdgeLines && std::abs(aside - 4.3f) < 0.08f);
  // The surface is darkest about 1.05 and 3.15 m from the middle, which gives two worn tracks on
  // each side.
  const Color surface = Asphalt(point, 0.29f - 0.012f * CosDeg(aside / 2.1f * 360 + 180));
  return painted ? Lerp(surface, Grey(0.82f), 0.85f + Grain(point, {0.5f, 0.5f}, 3, 22)) : surface;
}

Color PavingAt(Paving paving, Vec2 point) {
  // `ragged` is the same distance disturbed by noise, so that edges cut by it look uneven.
  const float aside = std::abs(point.y - PAVING_METRES.y / 2), ragged = aside + Grain(point, {1.5f, 1.5f}, 4, 23);
  const Color gravel = Color{0.48f, 0.43f, 0.35f}.Brightened(1 + 0.3f * Grain(point, {0.5f, 0.5f}, 4, 24));
  switch (paving) {
    case Paving::Road:
      // Where the noise is zero, gravel begins 4.8 m from the middle, has taken over by 4.97 m,
      // and the band turns transparent at 5.6 m.
      return Lerp(Carriageway(point, aside, true), gravel.Brightened(0.9f), (aside * 0.7f + ragged * 0.3f - 4.8f) * 6)
          .WithAlpha(ragged < 5.6f);
    case Paving::Street: return Carriageway(point, aside, false);
    case Paving::Track: return gravel.Brightened(1 + 0.07f * CosDeg((aside - 2) * 90)).WithAlpha(ragged < 5);
    case Paving::Slabs: {
      const bool joint = OnLine(point.x, 6, 0.07f) || OnLine(point.y, 6, 0.07f);
      const float slab = Hash01(FloorToInt(point.x / 6), FloorToInt(point.y / 6), 25);
      return Asphalt(point, joint ? 0.33f : 0.46f + 0.04f * slab) * Color{1, 0.98f, 0.9f};
    }
    case Paving::Lane: return Asphalt(point, 0.3f).WithAlpha(ragged < 5.6f);
    case Paving::Asphalt: return Asphalt(point, 0.25f + 0.03f * Grain(point, {24, 0.6f}, 3, 26));
    case Paving::Paint: return Asphalt(point, 0.8f);
  }
  return {};
}

template <class Paint>
Image PaintBands(int bands, Vec2 metres, int pixelsPerMetre, const Paint& paint) {
  const float scale = pixelsPerMetre * OVERSAMPLING;
  const int rows = RoundToInt(metres.y * scale);
  Image image(RoundToInt(metres.x * scale), rows * bands);
  // Rows count down the image but metres count up the band, hence the flip: of 100 rows, row 0 is
  // sampled at 99.5 and row 99 at 0.5. The halves aim at pixel centres.
  image.Fill([&](int x, int y) { return paint(y / rows, Vec2{x + 0.5f, rows - y % rows - 0.5f} / scale); });
  Image result = Shrink(image, OVERSAMPLING);
  // Gives transparent texels the colour of their neighbours, so that filtering draws no fringe
  // along the edge.
  BleedIntoTransparent(result, pixelsPerMetre);
  return result;
}

void BakeAtlas(BakeJob& job) {
  const Recipe recipe = job.ReadRecipe();
  const int scale = recipe["pixelsPerMetre"].Int();
  // The lights are baked at a quarter of this scale in whole numbers, so anything below 4 would
  // leave them no pixels.
  recipe["pixelsPerMetre"].Require(scale >= 4 && scale <= 40, "must be from 4 to 40");
  if (recipe["bands"].Enum<Bands>() == Bands::Pavings) {
    const auto paving = [](int band, Vec2 point) { return PavingAt(static_cast<Paving>(band), point); };
    return job.Write(job.Name() + ".png", EncodePng(PaintBands(PAVING_BANDS, PAVING_METRES, scale, paving)));
  }
  // The band number is cast straight to the enum, so the order of its values is the order of the
  // bands from the top of the image.
  const auto color = [](int band, Vec2 point) { return FacadeAt(static_cast<Facade>(band), point).color; };
  const auto light = [](int band, Vec2 point) { return FacadeAt(static_cast<Facade>(band), point).light; };
  job.Write(job.Name() + ".png", EncodePng(PaintBands(FACADE_BANDS, FACADE_METRES, scale, color)));
  job.Write(job.Name() + "-lights.png", EncodePng(PaintBands(FACADE_BANDS, FACADE_METRES, scale / 4, light)));
}

const RegisterKind registered({.suffix = ".atlas.json", .folders = {"scenery", "building/atlas"}, .bake = BakeAtlas});

}  // namespace
}  // namespace velkor::bake
