#include "engine/ui/painter.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/render/draw_list.h"
#include "engine/ui/drawing/paint_list.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

// The list paints in the screen's pixels, so a unit is a pixel.
struct Painted {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
};

Painted Paint(const std::function<void(Painter&)>& paint) {
  PaintList list;
  DrawList draws;
  list.Begin(draws, {});
  Painter painter(list);
  paint(painter);
  list.Flush();
  return {{draws.Vertices().begin(), draws.Vertices().end()}, {draws.Indices().begin(), draws.Indices().end()}};
}

bool Same(const Vertex& a, const Vertex& b) {
  return a.position == b.position && a.uv == b.uv && a.color == b.color && a.extra == b.extra;
}

bool Same(const Painted& a, const Painted& b) {
  return a.indices == b.indices &&
         std::ranges::equal(a.vertices, b.vertices, [](auto& x, auto& y) { return Same(x, y); });
}

constexpr Rect MASK{0, 0, 100, 100};

enum class Kept { Whole, Cut, Gone };
using enum Kept;

// A mask keeps what lies inside it as it is, down to the vertex, cuts what crosses its edge so that nothing is left
// outside, and drops what lies beyond it.
TEST(Painter, AMaskKeepsWholeWhatIsInsideAndCutsWhatCrossesItsEdge) {
  TestWorld world;
  const struct {
    const char* name;
    bool round;
    std::function<void(Painter&)> paint;
    Kept kept;
  } cases[] = {
      {"a box in the middle", true, [](Painter& p) { p.Box({40, 40, 20, 20}, Color::WHITE); }, Whole},
      {"a line in the middle", true, [](Painter& p) { p.Line({30, 50}, {70, 55}, {Color::WHITE, 2}); }, Whole},
      {"a ring inside the round mask", true, [](Painter& p) { p.Ring({50, 50}, 30, {Color::WHITE, 2}); }, Whole},
      // Its fading edge lies on the mask's: not beyond it.
      {"a square against the edge", false,
       [](Painter& p) { p.Polygon(std::array<Vec2, 4>{{{0.5f, 10}, {30, 10}, {30, 40}, {0.5f, 40}}}, Color::WHITE); },
       Whole},
      {"a box across the edge", true, [](Painter& p) { p.Box({70, 40, 40, 20}, Color::WHITE); }, Cut},
      {"a line across the edge", false, [](Painter& p) { p.Line({50, 50}, {150, 60}, {Color::WHITE, 2}); }, Cut},
      {"a box beyond the mask", true, [](Painter& p) { p.Box({200, 200, 10, 10}, Color::WHITE); }, Gone},
      {"a box in the round mask's corner", true, [](Painter& p) { p.Box({1, 1, 8, 8}, Color::WHITE); }, Gone},
  };
  for (const auto& test : cases) {
    const Painted bare = Paint(test.paint);
    const Painted masked = Paint([&](Painter& painter) {
      painter.PushClip(MASK, test.round);
      test.paint(painter);
      painter.Pop();
    });
    switch (test.kept) {
      case Whole: EXPECT_TRUE(Same(masked, bare)) << test.name; break;
      case Gone: EXPECT_TRUE(masked.vertices.empty()) << test.name; break;
      case Cut:
        EXPECT_FALSE(masked.indices.empty()) << test.name;
        EXPECT_FALSE(Same(masked, bare)) << test.name;
        for (const Vertex& vertex : masked.vertices) {
          const Vec2 at = vertex.position.XY();
          const Vec2 nearest = Min(Max(at, MASK.Min()), MASK.Max());
          const bool inside = test.round ? Distance(at, MASK.Center()) <= 50.01f : Distance(nearest, at) < 0.01f;
          EXPECT_TRUE(inside) << test.name << ": " << at.x << ", " << at.y;
        }
        break;
    }
  }
}

// Glyphs that lie inside a mask keep their own four corners; only those that cross its edge are cut.
TEST(Painter, ALabelAcrossAMaskIsCutGlyphByGlyph) {
  TestWorld world;
  const TextStyle style{.size = 28, .outline = 2};
  const auto label = [&](Painter& painter) { painter.Label("WWWWWWWW", {40, 50}, style, Color::WHITE); };
  const Painted bare = Paint(label);
  const Painted masked = Paint([&](Painter& painter) {
    painter.PushClip(MASK);
    label(painter);
    painter.Pop();
  });
  ASSERT_EQ(bare.vertices.size() % 4, 0u);
  ASSERT_EQ(bare.indices.size(), bare.vertices.size() / 4 * 6) << "a quad for each glyph and its outline";

  // The outlines come first, then the glyphs; in each the first ones lie wholly inside.
  std::size_t inside = 0;
  while (inside < bare.vertices.size() / 8 &&
         std::ranges::all_of(
             std::span(bare.vertices).subspan(inside * 4, 4),
             [](const Vertex& corner) { return corner.position.x <= MASK.Max().x; }))
    ++inside;
  ASSERT_GT(inside, 0u);
  ASSERT_LT(inside, bare.vertices.size() / 8) << "the label should reach past the mask";
  for (std::size_t i = 0; i < inside * 4; ++i) {
    EXPECT_TRUE(Same(masked.vertices[i], bare.vertices[i])) << "corner " << i;
  }
  for (const Vertex& vertex : masked.vertices) EXPECT_LE(vertex.position.x, MASK.Max().x + 0.01f);

  const Painted within = Paint([&](Painter& painter) {
    painter.PushClip({0, 0, 1000, 1000});
    label(painter);
    painter.Pop();
  });
  EXPECT_TRUE(Same(within, bare)) << "a label wholly inside";
}

// When the atlas fills up in the middle of a label, what was drawn from the old page is drawn before the new one is
// used, and not a glyph is lost.
TEST(Painter, ALabelThatFillsTheAtlasIsDrawnFromEachPageInTurn) {
  TestWorld world;
  constexpr std::string_view LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  PaintList list;
  DrawList draws;
  list.Begin(draws, {});
  Painter(list).Label(LETTERS, {0, 0}, {.size = 250, .outline = 4}, Color::WHITE);
  list.Flush();

  const std::size_t quads = 2 * LETTERS.size();  // an outline and a glyph each
  ASSERT_GE(draws.Items().size(), 2u) << "the label should not fit in one page";
  EXPECT_EQ(draws.Vertices().size(), 4 * quads);
  int indices = 0;
  for (const auto& item : draws.Items()) indices += item.indices.count;
  EXPECT_EQ(indices, static_cast<int>(6 * quads));
  std::set<ObjectId> pages;
  for (const auto& item : draws.Items()) {
    for (const auto& entry : draws.PropertiesOf(item)) {
      if (entry.texture) pages.insert(entry.texture.Id());
    }
  }
  EXPECT_EQ(pages.size(), draws.Items().size()) << "each draw from a page of its own";
}

// A line of two points is laid out as the two ends of a longer straight one, down to the bit.
TEST(Painter, AStraightLineIsDrawnAsTheEndsOfALongerOne) {
  TestWorld world;
  const Pen pen{Color::WHITE, 3};
  const Painted two = Paint([&](Painter& p) { p.Line({10, 20}, {70, 100}, pen); });
  const Painted three =
      Paint([&](Painter& p) { p.Polyline(std::array<Vec2, 3>{{{10, 20}, {40, 60}, {70, 100}}}, pen); });
  ASSERT_EQ(two.vertices.size(), 16u);
  ASSERT_EQ(three.vertices.size(), 20u);
  // Four bands at each point, then the fades past either end.
  for (const auto& [from, to] : {std::pair(0, 0), std::pair(4, 8), std::pair(8, 12), std::pair(12, 16)}) {
    for (int band = 0; band < 4; ++band) EXPECT_TRUE(Same(two.vertices[from + band], three.vertices[to + band]));
  }

  // Opaque across its thickness, it fades to nothing within a pixel to either side and past either end.
  const Vec2 along = Vec2{60, 80} / 100, across{along.y, -along.x};
  for (const Vertex& vertex : two.vertices) {
    const Vec2 at = vertex.position.XY() - Vec2{10, 20};
    const float side = std::abs(Dot(at, across)), length = Dot(at, along);
    if (vertex.color.a > 0) {
      EXPECT_NEAR(side, 1, 1e-4f);
      EXPECT_TRUE(std::abs(length - 0.5f) < 1e-4f || std::abs(length - 99.5f) < 1e-4f) << length;
    } else {
      EXPECT_TRUE(std::abs(side - 2) < 1e-4f || std::abs(length + 0.5f) < 1e-4f || std::abs(length - 100.5f) < 1e-4f);
    }
  }
}

}  // namespace
}  // namespace velkor
