#pragma once

#include <gtest/gtest.h>

#include "engine/base/scalar.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "tests/support/test_world.h"

namespace velkor {

/// A world drawn on a small square screen at the lowest quality, by one camera, read back pixel by pixel.
class PictureTest : public testing::Test {
 protected:
  static constexpr int SIZE = 64;

  PictureTest() {
    Screen::SetSize(SIZE, SIZE);
    Graphics::Quality() = {.level = 0, .shadowDistance = 0, .bloom = false};
    camera->clear = CameraClear::Color;
  }

  /// The colour of the last captured frame where `point` was seen.
  Color SeenAt(Vec3 point) const {
    const Vec3 pixel = camera->WorldToScreenPoint(point);
    return Graphics::Capture().At(FloorToInt(pixel.x), SIZE - 1 - FloorToInt(pixel.y));
  }

  TestWorld world;
  Ref<Camera> camera = world.Add<Camera>();
};

}  // namespace velkor
