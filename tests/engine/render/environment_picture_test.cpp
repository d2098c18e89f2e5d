/*
 * Renders terrain, sky, sea and fire into small pictures and judges them by their pixels. The
 * fixture fixes the picture's size and switches shadows and bloom off; a test changes the quality
 * it needs before it calls Graphics::Capture. Some tests count the pixels that meet a condition
 * with CountPixels, others read a single pixel, found by projecting a point through the camera or
 * by aiming at it.
 */
#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/environment/sky.h"
#include "engine/render/environment/terrain.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/texture.h"
#include "engine/scene/height_map.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

class EnvironmentPicture : public testing::Test {
 protected:
  EnvironmentPicture() {
    // The tests rely on this size: pixel (120, 67) is the picture's centre.
    Screen::SetSize(240, 135);
    Graphics::Quality() = {.level = 1, .shadowDistance = 0, .bloom = false};
  }

  /// Rough land that is centred on the origin, and agrees with no other.
  void AddTerrain(float side, float hole, std::uint64_t seed) {
    // That makes 128 gaps across a side: 4 m each for land of 512 m, 64 m each for 8192 m.
    constexpr int RESOLUTION = 129;
    RandomStream random(seed);
    std::vector<float> samples(RESOLUTION * RESOLUTION);
    for (float& sample : samples) sample = random.Value();
    const auto heights = Assets::Create<HeightMap>();
    heights->Reset(RESOLUTION);
    heights->Write(0, 0, RESOLUTION, samples);
    // The hole is a square given by its corner and size, centred in the land: a side of 8192 with
    // a hole of 512 has it start at 3840. Doubled braces come out of fmt as single ones.
    const std::string json =
        fmt::format(R"({{"components": {{"Terrain": {{"hole": [{0}, {0}, {1}, {1}]}}}}}})", (side - hole) / 2, hole);
    world.SpawnJson(json, {-side / 2, 0, -side / 2})->GetComponent<Terrain>()->SetShape(heights, {side, 3, side});
  }

  // The predicate takes the colour and the pixel's x and y; its bool adds 0 or 1 to the count.
  template <class Predicate>
  static int CountPixels(const Image& image, Predicate predicate) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) count += predicate(image.At(x, y), x, y);
    }
    return count;
  }

  // Must stay declared above the camera, whose initializer adds it to this world.
  TestWorld world;
  Ref<Camera> camera = world.Add<Camera>();
};

// The inner land fills the hole of the outer one, and their random edges disagree. Samples start
// at 0, so the red plane at -0.05 lies just under the lowest ground and shows through a gap at the
// seam.
TEST_F(EnvironmentPicture, NothingShowsThroughNestedTerrains) {
  AddTerrain(512, 0, 1);
  AddTerrain(8192, 512, 2);
  camera->clear = CameraClear::Color;
  Graphics::Quality().level = 0;  // smoothing would hide a thin crack
  const auto underlay = CreatePrimitive(Primitive::Plane);
  underlay->SetPosition({0, -0.05f, 0});
  underlay->SetLocalScale(Vec3::ONE * 8000);
  const auto red = Material::Create("shaders/unlit");
  red->SetColor("_BaseColor", Color::RED);
  underlay->GetComponent<MeshRenderer>()->SetMaterial(red);
  for (const Vec3 eye : {Vec3{230, 20, 0}, Vec3{290, 20, 250}, Vec3{-200, 250, -330}}) {
    for (const float heading : {0, 100, 200, 300}) {
      camera->Node().SetPose(eye, Quat::Euler(38, heading, 0));
      const auto isRed = [](Color color, int, int) { return color.r > 2 * color.g; };
      EXPECT_EQ(CountPixels(Graphics::Capture(), isRed), 0) << eye.x << ", heading " << heading;
    }
  }
}

TEST_F(EnvironmentPicture, StaysTheSameAcrossAShift) {
  Sky& sky = *world.Spawn("environment/sky")->GetComponent<Sky>();
  sky.ChangeWeatherInstantly(sky.FindWeather("Cloudy 2"));
  AddTerrain(512, 0, 1);
  world.SpawnJson(R"({"components": {"Sea": {}}})", {0, 1.5f, 0});
  world.Spawn("effects/fire", {0, 8, 20});
  camera->Node().SetPosition({0, 12, 0});
  world.Run(2);

  // No step is taken between the two captures, so that the shift alone is compared. Fewer than 30
  // of the 32400 pixels may differ.
  const Image before = Graphics::Capture();
  World::Shift({-2048, 1024, 4096});
  const auto differs = [&](Color color, int x, int y) { return std::abs(color.g - before.At(x, y).g) > 0.04f; };
  EXPECT_LT(CountPixels(Graphics::Capture(), differs), 30);
}

// A gunship's sight 3 km off the ground sees a few metres of it, which should be shaded as finely as round a normal
// eye.
TEST_F(EnvironmentPicture, AZoomedSightSeesShadowsOnTheLandFarOff) {
  Graphics::Quality().shadowDistance = 400;
  Lighting::Current().toSun = Vec3{1, 1, 0}.Normalized();
  const auto flat = Assets::Create<HeightMap>();
  flat->Reset(129);
  world.SpawnJson(R"({"components": {"Terrain": {}}})", {-4096, 0, -4096})
      ->GetComponent<Terrain>()
      ->SetShape(flat, {8192, 100, 8192});
  const auto block = CreatePrimitive(Primitive::Cube);
  block->SetPosition({0, 8, 0});
  block->SetLocalScale(Vec3::ONE * 16);
  // The sun stands at 45 degrees on the side of +x, so the block, 16 m high and reaching 8 m to
  // each side, throws its shadow from x = -8 to -24.
  const Vec3 shaded{-14, 0, 0}, lit{14, 0, 0};
  for (const float zoom : {11.6f, 30.0f}) {
    // Zoom divides the tangent of the half angle: 11.6 turns 50 degrees into about 4.6. The eye is
    // 3000 m off, far past the shadow distance of 400, so shadows have to reach farther as the
    // view narrows.
    camera->fieldOfView = 2 * Atan2Deg(TanDeg(25), zoom);
    const Vec3 eye = Vec3{0.3f, 0.5f, -1}.Normalized() * 3000;
    camera->Node().SetPose(eye, Quat::LookRotation(-eye));
    const Image picture = Graphics::Capture();
    const auto seen = [&](Vec3 point) {
      const Vec3 pixel = camera->WorldToScreenPoint(point);
      // Screen y runs upwards but image rows run downwards, so the row is counted from the other
      // end.
      const Color color = picture.At(FloorToInt(pixel.x), picture.height - 1 - FloorToInt(pixel.y));
      return color.r + color.g + color.b;
    };
    EXPECT_LT(seen(shaded), 0.9f * seen(lit)) << zoom;  // through 3 km of haze
  }
}

TEST_F(EnvironmentPicture, CragsShowFartherOffInAZoomedSight) {
  const auto flat = Assets::Create<HeightMap>();
  flat->Reset(129);
  Terrain& land = *world.SpawnJson(R"({"components": {"Terrain": {}}})", {-16000, 0, -16000})->GetComponent<Terrain>();
  land.layerMap = Texture::Create(Image::Filled(1, 1, {0, 0, 1, 0}));  // all rock
  // The map's third channel picks the third layer, so a reddish pixel means that the rock shows.
  for (const Color color : {Color::GRAY, Color::GRAY, Color{0.5f, 0.1f, 0.1f}, Color::GRAY}) {
    land.layers.push_back({.texture = Texture::Create(Image::Filled(4, 4, color), TextureWrap::Repeat)});
  }
  land.SetShape(flat, {32000, 100, 32000});
  // Beyond where a normal eye sees crags, and where the sight's tiling layers reach.
  const Vec3 eye = Vec3{0, 0.2f, -1}.Normalized() * 15000;
  camera->Node().SetPose(eye, Quat::LookRotation(-eye));
  for (const auto& [fieldOfView, rocky] : {std::pair{60.0f, false}, {2 * Atan2Deg(TanDeg(25), 11.6f), true}}) {
    camera->fieldOfView = fieldOfView;
    const Color seen = Graphics::Capture().At(120, 67);
    EXPECT_EQ(seen.r > seen.g + 0.1f, rocky) << fieldOfView << " degrees: " << seen.r << " " << seen.g;
  }
}

TEST_F(EnvironmentPicture, IsNeverTooDarkToPlay) {
  Sky& sky = *world.Spawn("environment/sky")->GetComponent<Sky>();
  world.SpawnJson(R"({"components": {"Sea": {}}})");
  camera->Node().SetPose({0, 30, 0}, Quat::Euler(-20, 0, 0));
  for (const int level : {0, 1}) {
    Graphics::Quality().level = level;
    for (const Ref<Weather>& weather : sky.Weathers()) {
      for (const float hour : {0.0f, 12.0f, 20.0f}) {
        sky.ChangeWeatherInstantly(weather);
        sky.SetTimeOfDay(hour);
        // Black means less than 0.1 for the three channels together, and a single such pixel fails
        // the test.
        const auto isBlack = [](Color color, int, int) { return color.r + color.g + color.b < 0.1f; };
        EXPECT_EQ(CountPixels(Graphics::Capture(), isBlack), 0) << weather->Name() << " at " << hour;
      }
    }
  }
}

}  // namespace
}  // namespace velkor
