/*
 * Renders small scenes and checks single pixels or the frame's draw counts. Most tests put
 * primitives in view with Place, often in a plain colour from Flat, and read the colour at a world
 * point with SeenAt. Objects stay in the world until destroyed, so loops that place one per pass
 * remove it at the end. Tests of effects that compare frames step the world between captures.
 */
#include "tests/support/picture_test.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_volume.h"
#include "engine/render/primitives.h"
#include "engine/render/render_texture.h"
#include "engine/scene/mesh.h"

namespace velkor {
namespace {

class Picture : public PictureTest {
 protected:
  // An empty material leaves the primitive with its own.
  static Ref<MeshRenderer> Place(Primitive shape, Vec3 position, float size, Ref<Material> material = {}) {
    const auto object = CreatePrimitive(shape);
    object->SetPosition(position);
    object->SetLocalScale(Vec3::ONE * size);
    const auto renderer = object->GetComponent<MeshRenderer>();
    if (material) renderer->SetMaterial(material);
    return renderer;
  }

  // Unlit, so that the colour read back does not depend on the sun.
  static Ref<Material> Flat(Color color, BlendMode blend = BlendMode::Opaque) {
    const auto material = Material::Create("shaders/unlit", blend);
    material->SetColor("_BaseColor", color);
    return material;
  }
};

TEST_F(Picture, TellsApartSurfacesAMeterApartAtNinetyKilometers) {
  Place(Primitive::Quad, {0, 0, 90000}, 50000, Flat(Color::GREEN));
  Place(Primitive::Quad, {0, 0, 90001}, 50000, Flat(Color::RED));
  // This surface makes the depth range span from 0.21 m to 90 km. It stands off centre to leave
  // the view of the far two clear.
  Place(Primitive::Quad, {0.08f, 0.08f, 0.21f}, 0.03f, Flat(Color::BLUE));
  EXPECT_GT(SeenAt({0, 0, 1}).g, 0.7f);
  EXPECT_GT(SeenAt({0.08f, 0.08f, 0.21f}).b, 0.7f);
}

TEST_F(Picture, ShowsTheOutsideOfEveryShapeMirroredOrNot) {
  // The sun shines from behind the camera. A scale of -1 reverses the winding, so if culling did
  // not follow it, the near faces would vanish and the unlit inside would show.
  Lighting::Current().toSun = Vec3::BACK;
  for (const Primitive shape : {Primitive::Cube, Primitive::Sphere, Primitive::Cylinder, Primitive::Quad}) {
    for (const float mirror : {1.0f, -1.0f}) {
      const auto renderer = Place(shape, {0, 0, 3}, 1);
      renderer->Node().SetLocalScale({mirror, 1, 1});
      EXPECT_GT(SeenAt({0, 0, 3}).r, 0.7f) << renderer->Name() << mirror;
      DestroyImmediate(renderer->Node());
    }
  }
}

TEST_F(Picture, ACasterOutOfViewShadesTheGroundInEveryCascade) {
  Graphics::Quality().shadowDistance = 400;
  Lighting::Current().toSun = Vec3::UP;
  // The camera looks down, and the caster hangs above it. With the sun overhead, the shadow falls
  // straight below: at a height of 80, a cube of 16 m at x = 20 darkens the ground there but not
  // at -20.
  camera->Node().SetRotation(Quat::Euler(90, 0, 0));
  for (const float height : {10.0f, 80.0f, 250.0f}) {
    const auto ground = Place(Primitive::Plane, {0, -height, 0}, 1000);
    const auto caster = Place(Primitive::Cube, {height / 4, height, 0}, height / 5);
    EXPECT_LT(SeenAt({height / 4, -height, 0}).r, SeenAt({-height / 4, -height, 0}).r - 0.25f) << height;
    DestroyImmediate(ground->Node());
    DestroyImmediate(caster->Node());
  }
}

TEST_F(Picture, LikeObjectsShareADrawAndUnseenOnesCostNothing) {
  Graphics::Capture();
  const FrameStats empty = Graphics::LastFrame();
  for (int i = 0; i < 50; ++i) Place(i % 2 ? Primitive::Cube : Primitive::Quad, {0, 0, 10.0f + i}, 5);
  // This sphere is behind the camera, the next too small to see at 5 km, and the third on a masked
  // layer: none is drawn.
  Place(Primitive::Sphere, {0, 0, -10}, 1);
  Place(Primitive::Sphere, {0, 0, 5000}, 1);
  Place(Primitive::Sphere, {0, 0, 5}, 1)->Node().SetLayer(9);
  // At this distance its lower mesh is drawn, so it joins the cubes: 26 cubes of 12 triangles and
  // 25 quads of 2, in two draws.
  Place(Primitive::Sphere, {0, 0, 20}, 1)->lowerMesh = PrimitiveMesh(Primitive::Cube);
  camera->cullingMask = ~LayerMask::Of(9);
  Graphics::Capture();
  EXPECT_EQ(Graphics::LastFrame().draws - empty.draws, 2);
  EXPECT_EQ(Graphics::LastFrame().triangles - empty.triangles, 26 * 12 + 25 * 2);
}

TEST_F(Picture, AnOverrideColoursOnlyItsOwnRenderer) {
  const auto shared = Flat(Color::GREEN);
  Place(Primitive::Quad, {-1, 0, 4}, 1, shared)->properties.SetColor("_BaseColor", Color::RED);
  Place(Primitive::Quad, {1, 0, 5}, 1, shared);
  EXPECT_GT(SeenAt({-1, 0, 4}).r, 0.7f);
  EXPECT_LT(SeenAt({1, 0, 5}).r, 0.1f);
}

// A far tree's top card, seen from the ground, drew a streak through the crown.
TEST_F(Picture, ALeafCardFadesOutAsItTurnsEdgeOn) {
  Lighting::Current().toSun = Vec3::BACK;
  const auto leaves = Material::Create("shaders/lit", BlendMode::Cutout);
  leaves->keywords = {"FOLIAGE"};
  leaves->cull = CullMode::None;
  // At 3 degrees the card is still 20 * sin 3, about 1 m, tall and covers the point, so it has to
  // fade rather than slip out of sight.
  for (const auto [degrees, shown] : {std::pair{90.0f, true}, {30.0f, true}, {3.0f, false}}) {
    const auto card = Place(Primitive::Quad, {0, 0, 20}, 20, leaves);
    card->Node().SetRotation(Quat::Euler(90 - degrees, 0, 0));
    EXPECT_EQ(SeenAt({0, 0, 20}).g > 0.05f, shown) << degrees << " degrees off edge-on: " << SeenAt({0, 0, 20}).g;
    DestroyImmediate(card->Node());
  }
}

TEST_F(Picture, BlendsFromFarToNear) {
  // The nearer pane is placed first, so blending in order of creation would put the far one on
  // top.
  Place(Primitive::Quad, {0, 0, 2}, 1, Flat(Color::RED.WithAlpha(0.9f), BlendMode::Alpha));
  Place(Primitive::Quad, {0, 0, 3}, 1, Flat(Color::BLUE.WithAlpha(0.9f), BlendMode::Alpha));
  const Color seen = SeenAt({0, 0, 2});
  EXPECT_GT(seen.r, seen.b + 0.3f);
  EXPECT_GT(seen.b, 0.15f);
}

TEST_F(Picture, HeatStandsOutInTheDarkWithEveryEffectOn) {
  Graphics::Quality() = {.level = 3, .motionBlur = true, .ambientOcclusion = true};
  // With the lights out, what shows has to come from the thermal view: heat bright, the rest dim
  // but visible, and the hot cube without a tint.
  Lighting::Current() = {.sunColor = {}, .ambientSky = {}, .ambientHorizon = {}, .ambientGround = {}};
  Place(Primitive::Cube, {-1.5f, 0, 5}, 1)->Node().AddComponent<HeatSource>();
  Place(Primitive::Cube, {1.5f, 0, 5}, 1);
  world.Add<PostVolume>()->thermal = true;
  Graphics::Capture();
  world.Step();
  const Color hot = SeenAt({-1.5f, 0, 5}), cold = SeenAt({1.5f, 0, 5});
  EXPECT_GT(hot.r, cold.r + 0.3f);
  EXPECT_GT(cold.r, 0.1f);
  EXPECT_NEAR(hot.r, hot.b, 0.01f);
}

// The leaves' variant of the lit shader takes the thermal view's heat term as every other does: a name that both
// declared left the woods out of the view.
TEST_F(Picture, TheThermalViewShowsHeatOnLeavesAsOnAnySurface) {
  Lighting::Current() = {.sunColor = {}, .ambientSky = {}, .ambientHorizon = {}, .ambientGround = {}};
  // Has to follow the assignment above, which replaces the whole lighting, the sun's direction
  // included.
  Lighting::Current().toSun = Vec3::BACK;
  world.Add<PostVolume>()->thermal = true;
  for (const bool leaves : {false, true}) {
    const auto material = Material::Create("shaders/lit", leaves ? BlendMode::Cutout : BlendMode::Opaque);
    if (leaves) material->keywords = {"FOLIAGE"};
    material->cull = CullMode::None;
    const auto card = Place(Primitive::Quad, {0, 0, 20}, 20, material);
    card->Node().AddComponent<HeatSource>();
    Graphics::Capture();
    world.Step();
    EXPECT_GT(SeenAt({0, 0, 20}).r, 0.3f) << (leaves ? "leaves" : "a plain surface");
    DestroyImmediate(card->Node());
  }
}

TEST_F(Picture, OnlyWhatGlowsBlooms) {
  Graphics::Quality().bloom = true;
  const auto material = Flat(Color::WHITE);
  Place(Primitive::Quad, {0, 0, 5}, 1, material);
  // The quad ends at x = 0.5, so light at 0.9 has spilled over from it.
  EXPECT_LT(SeenAt({0.9f, 0, 5}).r, 0.02f);
  material->SetColor("_BaseColor", Color::WHITE.Brightened(3));
  EXPECT_GT(SeenAt({0.9f, 0, 5}).r, 0.2f);
}

TEST_F(Picture, ATurnOfTheCameraBlursButAShiftOfTheWorldDoesNot) {
  Graphics::Quality().motionBlur = true;
  Place(Primitive::Quad, {0, 0, 200}, 50, Flat(Color::WHITE));
  Place(Primitive::Quad, {0, 0, 210}, 500, Flat(Color::BLACK));
  // A white quad before a black one gives no grey in the middle row while its edges are sharp;
  // blur mixes the two. The step comes first, so that an earlier capture counts as the previous
  // frame.
  const auto nextFrameIsSharp = [&] {
    world.Step();
    const Image image = Graphics::Capture();
    for (int x = 0; x < SIZE; ++x) {
      if (const float grey = image.At(x, SIZE / 2).r; grey > 0.1f && grey < 0.8f) return false;
    }
    return true;
  };
  EXPECT_TRUE(nextFrameIsSharp());
  // Camera and quads shift together, so nothing moves on the screen.
  World::Shift({300, 0, 0});
  EXPECT_TRUE(nextFrameIsSharp());
  camera->Node().SetRotation(Quat::Euler(0, 5, 0));
  EXPECT_FALSE(nextFrameIsSharp());
}

TEST_F(Picture, ACameraDrawsIntoATextureOverAClearBackground) {
  Place(Primitive::Quad, {0, 1, 3}, 1, Flat(Color::GREEN));
  camera->background = Color::CLEAR;
  camera->targetTexture = RenderTexture::Create(32, 32);
  // Render draws on demand, though the camera is disabled.
  camera->SetEnabled(false);
  camera->Render();
  const Image image = camera->targetTexture->ReadPixels();
  // Rows count from the top: the quad, 1 m up, is at row 6 and bare background at 26.
  EXPECT_GT(image.At(16, 6).g, 0.7f);
  EXPECT_EQ(image.At(16, 6).a, 1);
  EXPECT_EQ(image.At(16, 26).a, 0);
}

TEST_F(Picture, PaintingKeepsItsOrderItsScissorAndWhatWasPaintedBefore) {
  const auto texture = RenderTexture::Create(8, 8);
  const auto material = Flat(Color::WHITE);
  material->keywords = {"DISPLAY"};
  const auto paint = [&](Color color, Rect area, std::optional<Color> clear) {
    Properties properties;
    properties.SetColor("_BaseColor", color);
    DrawList draws;
    draws.Add({.mesh = PrimitiveMesh(Primitive::FullScreen),
               .material = material,
               .properties = &properties,
               .scissor = area});
    texture->Paint(draws, clear);
  };
  paint(Color::WHITE, {0, 0, 8, 8}, Color::WHITE);
  paint(Color::RED, {0, 0, 4, 8}, Color::BLUE);
  paint(Color::GREEN, {0, 4, 8, 4}, {});
  const Image image = texture->ReadPixels();
  // Clearing ignores the scissor: blue reaches x = 6 though red stops at 4. The scissor's y counts
  // from the bottom, so green from 4 up fills the image's upper rows, and row 6 keeps the colours
  // painted before.
  EXPECT_EQ(image.At(1, 6), Color::RED);
  EXPECT_EQ(image.At(6, 6), Color::BLUE);
  EXPECT_EQ(image.At(1, 1), Color::GREEN);
}

TEST_F(Picture, DamagedAssetsAreLoggedOnceAndShownInMagenta) {
  world.WriteContent("bad.glsl", "#include \"common.glsl\"\nvoid main() { nonsense(); }");
  world.WriteContent("bad.png", "not a picture");
  const auto textured = Flat(Color::WHITE);
  textured->SetTexture("_BaseMap", Assets::Load<Texture>("bad"));
  // A scale of zero makes the whole quad read one point of the texture, at (0.2, 0.05).
  textured->SetVector("_BaseMap_ST", Vec4{0, 0, 0.2f, 0.05f});
  Place(Primitive::Quad, {-1, 0, 4}, 1, Material::Create("bad"));
  Place(Primitive::Quad, {1, 0, 4}, 1, textured);
  for (const float x : {-1.0f, 1.0f}) {
    const Color seen = SeenAt({x, 0, 4});
    EXPECT_TRUE(seen.r > 0.7f && seen.g < 0.1f && seen.b > 0.7f) << x;
  }
  // The loop looks at the scene twice, yet each damaged file may leave just one error.
  EXPECT_THAT(world.TakeErrors(),
              testing::UnorderedElementsAre(testing::HasSubstr("bad.glsl"), testing::HasSubstr("bad.png")));
}

}  // namespace
}  // namespace velkor
