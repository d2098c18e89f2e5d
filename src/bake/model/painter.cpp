/*
 * Paints the textures of a model. PaintAtlas first settles which face each texel shows, then has
 * Painter work out that point on the model and lay its colours in a fixed order: camouflage or a
 * set colour, marks, panel lines and wear, dust, occlusion. The patterns of paint are computed
 * from positions in the model's space rather than in the atlas, so they run on across the seams of
 * the unwrapping. PaintTile makes the small textures that do not depend on the model.
 */
#include "bake/model/painter.h"

#include "bake/common/noise.h"
#include "bake/model/raster.h"
#include "bake/model/unwrap.h"

namespace velkor::bake {
namespace {

// The share of the first patch colour, and of every later one. Later colours are laid over earlier
// ones, so they eat into these as well as into the base.
constexpr float FIRST_PATCH_SHARE = 0.42f, LATER_PATCH_SHARE = 0.2f;
constexpr float PANEL_LINE_DARKNESS = 0.26f;
constexpr float PANEL_TINT = 0.07f;
constexpr float EDGE_WIDTH = 1.6f;  // texels

/// Which face a texel shows.
struct Texel {
  // Both point into the blueprint, whose solids and faces must stay in place while the grid is
  // used.
  const Solid* solid = nullptr;
  const Face* face = nullptr;
  Vec3 weights;
};

/// Faces claim the texels they cover first, and then those of their gutters.
Grid<Texel> AssignTexels(const Blueprint& blueprint, int size) {
  Grid<Texel> texels(size, size);
  // The margins grow from pass to pass, so no gutter takes a texel that another face really
  // covers. The middle pass gives texels cut by an edge to a close face before the wide gutters
  // spread.
  for (const float margin : {0.0f, 0.75f, static_cast<float>(ATLAS_GUTTER)}) {
    for (const Solid& solid : blueprint.solids) {
      if (solid.finish != Finish::Paint) continue;
      for (const Face& face : solid.surface) {
        const auto& [a, b, c] = face.corners;
        Rasterize(a.uv * size, b.uv * size, c.uv * size, size, size, margin, [&](int x, int y, Vec3 weights) {
          // The first claim stands, within a pass as well as between passes.
          if (texels.At(x, y).face) return;
          // Beyond the edge of a face some weight is negative. Clamping and rescaling move the
          // point back onto the face: (1.2, -0.2, 0) becomes (1, 0, 0), the first corner. The
          // gutter thus repeats the colour of the edge.
          const Vec3 inside = Max(weights, Vec3::ZERO);
          texels.At(x, y) = {&solid, &face, inside / (inside.x + inside.y + inside.z)};
        });
      }
    }
  }
  return texels;
}

class Painter {
 public:
  // Marks, paint and occlusion are kept by reference, so they must outlive the painter.
  Painter(const Blueprint& blueprint, const Occlusion& occlusion, float texelsPerMetre)
      : _marks(blueprint.marks), _paint(blueprint.paint), _occlusion(occlusion), _texelSize(1 / texelsPerMetre) {
    // Layer 0 gets a level too, which keeps the index equal to the layer, though Camouflage starts
    // at 1.
    for (int layer = 0; layer < std::ssize(_paint.colors); ++layer)
      _patchLevels.push_back(PatchLevel(blueprint, layer));
  }

  Color Paint(const Texel& texel) const {
    const Face& face = *texel.face;
    const Corner at = Interpolate(face, texel.weights);
    // A colour set on the face or its solid replaces the camouflage, including the colour of the
    // underside.
    Color color = face.color || texel.solid->color ? BaseColor(_paint, *texel.solid, face) : Camouflage(at);
    for (const Mark& mark : _marks) {
      if (!mark.reach.Contains(at.position)) continue;
      // Marks are laid in their order, a later one over an earlier. An alpha of 0.5 at half
      // coverage mixes in a quarter of the mark's colour.
      color = Lerp(color, mark.color.WithAlpha(1), mark.color.a * mark.Coverage(at.position, at.normal, _texelSize));
    }
    // Dust goes on after lines and wear, so it hides them low down; occlusion comes last and
    // darkens everything, dust included.
    color = Dusted(color.Brightened(Panelling(face, at.panel) * Weathering(texel, at)), at);
    return Occluded(color, _occlusion.Openness(at.position, at.normal));
  }

 private:
  /// High inside the patches of one colour.
  float PatchField(Vec3 position, int layer) const {
    // Scaling x by 0.8 makes patches a quarter longer across the model. The offset moves each
    // layer to another part of the noise.
    const Vec3 p = Scale(position, {0.8f, 1, 1}) / _paint.patchSize + Vec3{3.7f, 1.3f, 7.1f} * layer;
    // Leaves room for 16 layers per seed: seed 3 with layer 1 is 49, and seed 4 starts at 64.
    const std::uint32_t seed = _paint.seed * 16 + layer;
    if (!_paint.splinter) return Fbm(p, 3, seed, 0.38f);
    // All points of a cell share one number, so a splinter patch is flat inside and ends at the
    // straight borders of its cell.
    const Cell cell = NearestCell(Vec2{p.x + p.y + 0.5f * p.z, 0.6f * p.z - 0.4f * p.y} * 2, seed);
    return static_cast<float>(cell.id % 1000);
  }

  /// The level of that field above which the colour covers its share of what is seen from above and from the sides.
  float PatchLevel(const Blueprint& blueprint, int layer) const {
    // Samples every face at three points, each weighted by the face's area, and walks down from
    // the highest field value until the share is used up. With ten samples of area 1 and a share
    // of 0.42, 4.2 is to be covered, and the fifth highest value is the level.
    std::vector<std::pair<float, float>> areaAtLevel;
    float area = 0;
    for (const Solid& solid : blueprint.solids) {
      if (solid.finish != Finish::Paint || solid.color) continue;
      for (const Face& face : solid.surface) {
        if (face.AreaVector().Normalized().y < -0.5f) continue;
        for (const Vec3 weights : {Vec3{4, 1, 1}, Vec3{1, 4, 1}, Vec3{1, 1, 4}}) {
          areaAtLevel.emplace_back(PatchField(Interpolate(face, weights / 6).position, layer),
                                   face.AreaVector().Length());
          area += areaAtLevel.back().second;
        }
      }
    }
    std::ranges::sort(areaAtLevel, std::greater());
    float toCover = area * (layer == 1 ? FIRST_PATCH_SHARE : LATER_PATCH_SHARE);
    for (const auto& [level, faceArea] : areaAtLevel) {
      if ((toCover -= faceArea) <= 0) return level;
    }
    // Reached when no face was sampled, as in a model whose painted solids all have a colour of
    // their own.
    return 0;
  }

  Color Camouflage(const Corner& at) const {
    Color color = _paint.colors[0];
    // The border between colours is at least 0.015 of the field wide and grows with coarse texels:
    // 2 cm texels on patches of 1 m give 0.03.
    const float softness = Max(0.015f, 1.5f * _texelSize / _paint.patchSize);
    for (int layer = 1; layer < std::ssize(_paint.colors); ++layer) {
      color = Lerp(color, _paint.colors[layer], (PatchField(at.position, layer) - _patchLevels[layer]) / softness);
    }
    // The underside fades in as the normal turns down, from -0.22 to -0.36; at -0.29 it is half
    // mixed. Upright walls keep the camouflage.
    return _paint.underside ? Lerp(color, *_paint.underside, InverseLerp(-0.22f, -0.36f, at.normal.y)) : color;
  }

  /// Panels lie like bricks, each a shade apart from its neighbours.
  float Panelling(const Face& face, Vec2 panel) const {
    const auto& [a, b, c] = face.corners;
    const float area = face.AreaVector().Length();
    const int row = FloorToInt(panel.y);
    // Odd rows are shifted by 0.4 of a panel, so upright joints do not line up from row to row.
    // The tint below uses the shifted place, so it changes at the same joints.
    if (row % 2 != 0) panel.x += 0.4f;
    float line = 0;
    for (const int axis : {0, 1}) {
      const Vec3 across = (c.position - a.position) * (b.panel[axis] - a.panel[axis]) -
                          (b.position - a.position) * (c.panel[axis] - a.panel[axis]);
      // How far the panel coordinate moves over one texel. Dividing by it keeps a line about a
      // texel wide whatever the size of the panels: at 0.02 per texel, a point 0.005 from a joint
      // gets 0.75 of the line.
      const float perTexel = across.Length() / area * _texelSize;
      // Along an axis where the coordinate does not change over the face there is no line, and no
      // division by zero.
      if (perTexel > 1e-5f) line = Max(line, 1 - std::abs(panel[axis] - Round(panel[axis])) / perTexel);
    }
    // Subtracting the hash of panel (0, 0) leaves that panel exactly untinted, so a face whose
    // panel coordinates are all zero keeps its colour.
    const float tint = Hash01(FloorToInt(panel.x), row, 1) - Hash01(0, 0, 1);
    return (1 - PANEL_LINE_DARKNESS * line) * (1 + PANEL_TINT * tint);
  }

  /// Stains, streaks that run down walls and back along decks, and edges rubbed bright.
  float Weathering(const Texel& texel, const Corner& at) const {
    // Measured in texels, not metres, so the grain of the wear follows the density of the atlas.
    const Vec3 p = at.position / _texelSize;
    const float stains = Fbm(p / 50, 3, 11);
    // A small factor draws the noise out: 0.014 gives features some 70 texels long, against 5 for
    // 0.2.
    const Vec3 stretch = std::abs(at.normal.y) > 0.6f ? Vec3{0.2f, 0.2f, 0.014f} : Vec3{0.16f, 0.018f, 0.16f};
    const float streaks = Max(0, Noise(Scale(p, stretch), 12)) * Clamp01(0.5f + 2 * stains);
    float edge = 0;
    const Face& face = *texel.face;
    for (int i = 0; i < 3; ++i) {
      if (!face.sharpEdges[i]) continue;
      const float height =
          face.AreaVector().Length() / Distance(face.corners[i].position, face.corners[(i + 1) % 3].position);
      // Edge i is opposite corner i + 2, so that corner's weight times the height is the distance
      // from the edge. With texels of 5 cm the rubbed band is 8 cm wide, and a point 4 cm in gets
      // 0.5.
      edge = Max(edge, 1 - texel.weights[(i + 2) % 3] * height / (EDGE_WIDTH * _texelSize));
    }
    // A wear of 0 gives exactly 1, which leaves the colour as it is.
    return 1 + _paint.wear * (0.3f * edge - 0.16f * stains - 0.24f * streaks);
  }

  Color Dusted(Color color, const Corner& at) const {
    // A dust height of zero or less turns dust off, which also keeps the division below from a
    // range of nothing.
    if (at.position.y >= _paint.dustHeight || _paint.dustHeight <= 0) return color;
    const float lowness = InverseLerp(_paint.dustHeight, 0, at.position.y);
    return Lerp(color, _paint.dust, lowness * (0.75f + Fbm(at.position * 3, 3, 13)));
  }

  std::span<const Mark> _marks;
  const PaintScheme& _paint;
  const Occlusion& _occlusion;
  float _texelSize;
  std::vector<float> _patchLevels;
};

/// Three links, each with a raised cleat, between two rows of end connectors.
float TrackShade(Vec2 uv) {
  // Three whole links fit the tile, so it repeats along the track without a break.
  const float link = Repeat(uv.x * 3, 1), fromMiddle = std::abs(uv.y - 0.5f);
  if (link < 0.16f) return 0.25f;
  if (fromMiddle > 0.42f) return link > 0.35f && link < 0.8f ? 1 : 0.5f;
  // The middle of the cleat moves from 0.4 at the centre line to 0.6 at 0.4 off it, which makes a
  // chevron.
  return std::abs(link - 0.4f - 0.5f * fromMiddle) < 0.13f ? 1 : 0.62f;
}

}  // namespace

Color BaseColor(const PaintScheme& paint, const Solid& solid, const Face& face) {
  return face.color.value_or(solid.color.value_or(paint.colors[0]));
}

// Brightness rises fast at first and then levels out: openness 0 gives 0.5, 0.5 gives 0.875 and 1
// gives 1.
Color Occluded(Color color, float openness) { return color.Brightened(Lerp(0.5f, 1, openness * (2 - openness))); }

Image PaintAtlas(const Blueprint& blueprint, const Occlusion& occlusion, int size, float texelsPerMetre) {
  const Grid<Texel> texels = AssignTexels(blueprint, size);
  const Painter painter(blueprint, occlusion, texelsPerMetre);
  Image atlas(size, size);
  atlas.Fill([&](int x, int y) {
    return texels.At(x, y).face ? painter.Paint(texels.At(x, y)) : blueprint.paint.colors[0].Brightened(0.85f);
  });
  return atlas;
}

Image PaintTile(Finish finish) {
  constexpr int SIZE = 64, GRAIN = 16;
  if (finish != Finish::Track && finish != Finish::Cockpit && finish != Finish::Glass) return {};
  Image tile(SIZE, SIZE);
  tile.Fill([&](int x, int y) {
    const Vec2 uv = Vec2{x + 0.5f, y + 0.5f} / SIZE;
    const float grain = 0.95f + (finish == Finish::Glass ? 0.01f : 0.05f) * Noise(uv * GRAIN, 1, GRAIN);
    // Stays close to white because the tile is multiplied by the corner colour, which carries the
    // actual hue.
    return Color::WHITE.Brightened(grain * (finish == Finish::Track ? TrackShade(uv) : 1));
  });
  return tile;
}

}  // namespace velkor::bake
