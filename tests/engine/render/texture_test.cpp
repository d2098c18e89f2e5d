/*
 * Checks how pictures shrink into smaller levels and how PNG files become textures on screen. The
 * Image tests work on pixels in memory alone. The FileTextures tests write a PNG into the test
 * world's content, load it by name, and then read its size or put it on a quad and compare the
 * colours the camera sees.
 */
#include "engine/render/texture.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "tests/support/picture_test.h"

namespace velkor {
namespace {

Image Row(std::vector<std::uint8_t> values) {
  // Must be read before the move below, which takes the values out of the vector.
  const int width = static_cast<int>(values.size());
  return {width, 1, 1, std::move(values)};
}

TEST(Image, HalvesEachSideDownToOneTexel) {
  // Halves round down but never below one: 5 by 3 gives 2 by 1, and 1 by 6 gives 1 by 3.
  const struct {
    int width, height, halfWidth, halfHeight;
  } cases[] = {{8, 4, 4, 2}, {5, 3, 2, 1}, {1, 6, 1, 3}, {6, 1, 3, 1}, {1, 1, 1, 1}};
  for (const auto& size : cases) {
    const Image half = Image::Filled(size.width, size.height, Color::RED).HalfSize();
    EXPECT_EQ(std::pair(half.width, half.height), std::pair(size.halfWidth, size.halfHeight)) << size.width;
    EXPECT_EQ(half.pixels.size(), static_cast<std::size_t>(half.width) * half.height * 4);
    // The last corner is where an odd side would show a wrong step or a read past the edge.
    EXPECT_EQ(half.At(half.width - 1, half.height - 1), Color::RED);
  }
}

// Each texel is the last level sampled between its neighbours at its centre, rounded at each step: on an odd side
// the centre falls elsewhere than on a pair's border.
TEST(Image, TakesEachTexelFromTheLevelAboveAtItsCentre) {
  const Image square{2, 2, 1, {10, 20, 30, 40}};
  EXPECT_EQ(square.HalfSize().pixels, std::vector<std::uint8_t>{25});
  // The pairs average to 127.5 and 7.5, and both round up.
  EXPECT_EQ(Row({0, 255, 7, 8}).HalfSize().pixels, (std::vector<std::uint8_t>{128, 8}));
  // Three texels become one, whose centre lies on the middle texel, so 200 stays whole instead of
  // being averaged with the zeros.
  EXPECT_EQ(Row({0, 200, 0}).HalfSize().pixels, std::vector<std::uint8_t>{200});
}

class FileTextures : public PictureTest {
 protected:
  FileTextures() { camera->background = Color::BLACK; }

  Ref<Texture> WritePicture(std::string_view name, const Image& image) {
    world.WriteContent(fmt::format("{}.png", name), image.EncodePng());
    return Assets::Load<Texture>(name);
  }

  // Each call makes its own material, so the quads can carry different textures; the picture
  // repeats tiling times along each side.
  static void Show(const Ref<Texture>& texture, Vec3 position, float tiling) {
    const auto material = Material::Create("shaders/unlit");
    material->SetTexture("_BaseMap", texture);
    material->SetVector("_BaseMap_ST", Vec4{tiling, tiling, 0, 0});
    const auto object = CreatePrimitive(Primitive::Quad);
    object->SetPosition(position);
    object->GetComponent<MeshRenderer>()->SetMaterial(material);
  }
};

TEST_F(FileTextures, KnowSizeFromTheirHeaderBeforeTheyAreDrawn) {
  const auto wide = WritePicture("wide", Image::Filled(300, 7, Color::GREEN));
  EXPECT_EQ(std::pair(wide->Width(), wide->Height()), std::pair(300, 7));
  // With nothing after the first bytes of the signature there is no size to read, yet loading must
  // still give a texture, one texel wide.
  world.WriteContent("broken.png", "\x89PNG");
  EXPECT_EQ(Assets::Load<Texture>("broken")->Width(), 1);
}

// Pictures that are first drawn in one frame are decoded together, and a mipmapped one comes with all its levels.
TEST_F(FileTextures, ManyNewPicturesInOneFrameEachShowTheirOwnLevels) {
  Image checks = Image::Filled(SIZE, SIZE, Color::RED);
  for (int y = 0; y < SIZE; ++y) {
    // The starting column shifts by one on odd rows, which makes a chequerboard of single texels.
    for (int x = y % 2; x < SIZE; x += 2) checks.Set(x, y, Color::BLUE);
  }
  // Repeated 40 times, the squares are far finer than the screen's pixels, so a proper smaller
  // level shows an even mix of red and blue, while the full-size one could show either.
  Show(WritePicture("checks", checks), {0, 0, 4}, 40);
  Show(WritePicture("green", Image::Filled(16, 16, Color::GREEN)), {-1.2f, 0, 4}, 1);
  Show(WritePicture("white", Image::Filled(3, 5, Color::WHITE)), {1.2f, 0, 4}, 1);

  const Color far = SeenAt({0, 0, 4});
  EXPECT_GT(far.r, 0.2f);
  EXPECT_GT(far.b, 0.2f);
  EXPECT_NEAR(far.r, far.b, 0.1f);
  EXPECT_LT(far.g, 0.1f);
  // The plain pictures differ in size and colour, so a level given to the wrong texture would show
  // here.
  const Color green = SeenAt({-1.2f, 0, 4}), white = SeenAt({1.2f, 0, 4});
  EXPECT_TRUE(green.g > 0.7f && green.r < 0.1f && green.b < 0.1f);
  EXPECT_TRUE(white.r > 0.7f && white.g > 0.7f && white.b > 0.7f);
}

}  // namespace
}  // namespace velkor
