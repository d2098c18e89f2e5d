#include "engine/ui/drawing/atlas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

// A glyph's quad reaches the outer edge of its gutter, and an opaque sprite's gutter repeats its edge: unless a clear
// texel lies between two entries, a glyph drawn between pixels shows a thin line of whatever was stored beside it.
TEST(Atlas, EntriesAreKeptApartByClearTexels) {
  TestWorld world;
  const auto sprite = Sprite::FromTexture(Texture::Create(Image::Filled(8, 8, Color::WHITE)));
  Atlas atlas;
  const Rect first = atlas.FindSprite(*sprite, 8, 8).uv;
  const Rect second = atlas.FindSprite(*sprite, 16, 16).uv;
  const Image page = atlas.Page()->ReadPixels();
  const int side = page.width;

  // Each sprite's outermost texels are its gutter; what lies between the two gutters must be clear.
  const int firstGutter = static_cast<int>(std::lround(std::max(first.Min().x, first.Max().x) * side));
  const int secondGutter = static_cast<int>(std::lround(std::min(second.Min().x, second.Max().x) * side)) - 1;
  const int row = static_cast<int>(first.Center().y * side);
  ASSERT_GT(secondGutter - firstGutter, 1) << "no texel between the two entries";
  for (int x = firstGutter + 1; x < secondGutter; ++x) {
    EXPECT_EQ(page.pixels[(row * side + x) * page.channels + 3], 0) << "column " << x;
  }
  EXPECT_EQ(page.pixels[(row * side + firstGutter) * page.channels + 3], 255) << "the gutter repeats the edge";
}

}  // namespace
}  // namespace velkor
