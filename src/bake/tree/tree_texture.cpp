/*
 * Paints the four tiles of a tree's texture on a canvas twice the final size, then shrinks it,
 * which smooths the hard edges of the strokes. The spray and bark tiles come first, because View
 * draws the mesh into the other two with texels from them. Strokes, bark and triangles all walk
 * their pixels through ForEachPixel. Places within a tile run from 0 to 1 until TileUv and CANVAS
 * turn them into pixels.
 */
#include "bake/common/noise.h"
#include "bake/tree/tree.h"
#include "engine/base/random.h"

namespace velkor::bake {
namespace {

constexpr int SIZE = 512, OVERSAMPLING = 2, CANVAS = SIZE * OVERSAMPLING;

Vec2 Direction(float angle) { return {SinDeg(angle), CosDeg(angle)}; }

/// Calls `visit(x, y, pixelCentre)` over the box round some points, all in pixels.
template <class Visit>
void ForEachPixel(std::initializer_list<Vec2> points, float margin, const Visit& visit) {
  Vec2 low{INF, INF}, high{-INF, -INF};
  for (const Vec2 point : points) low = Min(low, point), high = Max(high, point);
  // The box is cut to the canvas, so the points themselves may lie outside it.
  for (int y = std::max(FloorToInt(low.y - margin), 0); y < std::min(CeilToInt(high.y + margin), CANVAS); ++y) {
    for (int x = std::max(FloorToInt(low.x - margin), 0); x < std::min(CeilToInt(high.x + margin), CANVAS); ++x) {
      visit(x, y, Vec2{x + 0.5f, y + 0.5f});
    }
  }
}

class TreePainter {
 public:
  // The seed is one more than the mesh's, so the two streams start from different seeds.
  explicit TreePainter(const TreeSpec& tree)
      : _tree(tree), _random(tree.seed + 1), _image(CANVAS, CANVAS, Color::CLEAR) {}

  Image Paint(const GltfPrimitive& mesh) {
    switch (_tree.form) {
      case TreeForm::Broadleaf: Twigs(); break;
      case TreeForm::Conifer: Bough(); break;
      case TreeForm::Palm: Frond(); break;
    }
    Bark();
    const float extent = _tree.Extent();
    View(mesh, TreeTile::SideView, [&](Vec3 p) { return Vec3{p.x / extent + 0.5f, p.y / extent, p.z}; });
    // The smaller depth wins in View, so a negated height puts the highest leaves in front.
    View(mesh, TreeTile::TopView, [&](Vec3 p) { return Vec3{p.x / extent + 0.5f, p.z / extent + 0.5f, -p.y}; });
    Image texture = Shrink(_image, OVERSAMPLING);
    BleedIntoTransparent(texture, 48);
    return texture;
  }

 private:
  Color Leaf(float youth) {
    return Lerp(_tree.leaves, _tree.youngLeaves, youth + _random.Range(-0.3f, 0.3f))
        .Brightened(_random.Range(0.85f, 1.1f));
  }

  /// A blade in the spray's tile that is pointed at both ends.
  void Stroke(Vec2 from, Vec2 to, float width, Color color) {
    const Vec2 a = TileUv(TreeTile::Spray, from) * CANVAS, b = TileUv(TreeTile::Spray, to) * CANVAS;
    // A tile is half the canvas, so half the width comes to CANVAS / 4 times the width. A length
    // of at least 1 avoids dividing by zero when both ends meet.
    const float half = width * CANVAS / 4, length = Max(Distance(a, b), 1);
    ForEachPixel({a, b}, half, [&](int x, int y, Vec2 pixel) {
      const float along = Dot(pixel - a, b - a) / Square(length), aside = Cross(b - a, pixel - a) / length;
      // The test is an ellipse: along runs from 0 to 1 between the ends, and aside is the distance
      // from the middle line in pixels. A hit overwrites what was there, so later strokes lie on
      // top.
      if (Square(2 * along - 1) + Square(aside / half) < 1) _image.At(x, y) = color.Brightened(aside > 0 ? 1 : 0.9f);
    });
  }

  /// Tufts of leaves on twigs that spread from the middle.
  void Twigs() {
    constexpr Vec2 MIDDLE{0.5f, 0.5f};
    for (int tuft = 0; tuft < 34; ++tuft) {
      // Tufts run from the outside in. The farthest leaf ends 0.39 + 0.062 + 0.045 = 0.497 from
      // the middle, just within the 0.5 to the tile's edge.
      const Vec2 tip = MIDDLE + Direction(tuft * 137.5f) * (std::sqrt(1 - tuft / 34.0f) * _random.Range(0.28f, 0.39f));
      if (tuft < 9) Stroke(MIDDLE, tip, 0.01f, _tree.barkMarks);
      const float youth = _random.Range(0.1f, 0.8f);
      for (int leaf = 0; leaf < 26; ++leaf) {
        const Vec2 stalk = tip + _random.InsideUnitCircle() * 0.062f;
        Stroke(stalk, stalk + Direction(_random.Range(0, 360)) * 0.045f, 0.026f, Leaf(youth * leaf / 18));
      }
    }
  }

  void Bough() {
    Stroke({0.5f, 0}, {0.5f, 0.95f}, 0.02f, _tree.barkMarks);
    for (float along = 0.04f; along < 0.95f; along += 0.04f) {
      // Twigs lengthen until about a third of the way along, then shorten toward the tip.
      const float reach = 0.54f * Min(0.35f + along * 2.2f, (1.03f - along) * 1.5f) * _random.Range(0.75f, 1);
      for (const float side : {-1.0f, 1.0f}) {
        const float angle = side * _random.Range(42, 58);
        // The cap keeps the needles in the tile: at 58 degrees 0.52 reaches 0.44 sideways, and a
        // needle adds at most 0.05.
        for (float out = 0; out < Min(reach, 0.52f); out += 0.006f) {
          const Vec2 root = Vec2{0.5f, along} + Direction(angle) * out;
          Stroke(root, root + Direction(angle + _random.Range(-60, 60)) * 0.05f, 0.011f, Leaf(out / reach * 0.8f));
        }
      }
    }
  }

  void Frond() {
    for (float along = 0.1f; along < 0.93f; along += 0.026f) {
      // The angle stays between 0 and 180 degrees, where the sine is positive, as a fractional
      // power needs. At 90 degrees the reach is 0.5, the tile's edge.
      const float reach = 0.5f * std::pow(SinDeg(Lerp(15, 172, along)), 0.6f);
      for (const float side : {-1.0f, 1.0f}) {
        Stroke({0.5f, along}, {0.5f + side * reach * _random.Range(0.85f, 1), along + 0.07f}, 0.014f,
               Leaf(along * 0.6f));
      }
    }
    // Drawn last, so that the stem covers the roots of the leaflets.
    Stroke({0.5f, -0.2f}, {0.5f, 1}, 0.045f, _tree.youngLeaves);
  }

  void Bark() {
    const bool ringed = _tree.form == TreeForm::Palm || _tree.bark.g > 0.7f;
    // Noise cells to a tile: 9 across and 42 up give flat rings, while 46 across and 22 up give
    // upright streaks.
    const Vec2 grain = ringed ? Vec2{9, 42} : Vec2{46, 22};
    ForEachPixel({TileUv(TreeTile::Bark, {0.1f, 0.05f}) * CANVAS, TileUv(TreeTile::Bark, {0.9f, 0.95f}) * CANVAS}, 0,
                 [&](int x, int y, Vec2 pixel) {
                   const float marks = Fbm(Scale(pixel, grain) / (CANVAS / 2), 3, _tree.seed);
                   _image.At(x, y) = Lerp(_tree.bark, _tree.barkMarks, marks * 3);
                 });
  }

  /// Draws the mesh into a tile. `project` gives a place in the tile and a depth.
  template <class Project>
  void View(const GltfPrimitive& mesh, TreeTile tile, const Project& project) {
    Grid<float> depths(CANVAS, CANVAS, INF);
    for (std::size_t first = 0; first < mesh.indices.size(); first += 3) {
      const std::span corners(&mesh.indices[first], 3);
      const auto pixelOf = [&](int i) { return TileUv(tile, project(mesh.positions[corners[i]]).XY()) * CANVAS; };
      const Vec2 a = pixelOf(0), b = pixelOf(1), c = pixelOf(2);
      const float area = Cross(b - a, c - a);
      // A triangle seen edge-on has no area to divide by.
      if (area == 0) continue;
      ForEachPixel({a, b, c}, 0, [&](int x, int y, Vec2 pixel) {
        // The signed area makes the weights positive inside the triangle whichever way it winds,
        // so both sides of a leaf are drawn.
        const Vec3 weights = Vec3{Cross(c - b, pixel - b), Cross(a - c, pixel - c), Cross(b - a, pixel - a)} / area;
        if (std::min({weights.x, weights.y, weights.z}) < 0) return;
        Vec2 uv;
        float depth = 0, shade = 0;
        for (int i = 0; i < 3; ++i) {
          uv += mesh.uvs[corners[i]] * weights[i];
          depth += project(mesh.positions[corners[i]]).z * weights[i];
          // Light falls from above: a normal pointing up gives 0.98, and one pointing down 0.66.
          shade += mesh.colors[corners[i]].r * (0.82f + 0.16f * mesh.normals[corners[i]].y) * weights[i];
        }
        const Color texel = _image.Clamped(FloorToInt(uv.x * CANVAS), FloorToInt(uv.y * CANVAS));
        // A clear texel must leave before its depth is stored, or it would hide the leaves behind
        // it.
        if (texel.a == 0 || depth > depths.At(x, y)) return;
        depths.At(x, y) = depth;
        _image.At(x, y) = texel.Brightened(shade);
      });
    }
  }

  const TreeSpec& _tree;
  RandomStream _random;
  Image _image;
};

}  // namespace

Image PaintTree(const TreeSpec& tree, const GltfPrimitive& mesh) { return TreePainter(tree).Paint(mesh); }

}  // namespace velkor::bake
