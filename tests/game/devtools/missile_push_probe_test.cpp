#include <gmock/gmock.h>

#include "engine/physics/rigidbody.h"
#include "game/core/runtime/floating_origin.h"
#include "game/devtools/probes/missile_push_probe.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

TEST(MissilePushProbe, KeepsOnlyTheNewest110Lines) {
  TestWorld world;
  const auto probe = world.Add<MissilePushProbe>();
  for (int i = 0; i < 200; ++i) probe->Add(fmt::format("line {}", i));
  ASSERT_EQ(probe->Lines().size(), 110);
  EXPECT_EQ(probe->Lines().front(), "line 90");
  EXPECT_EQ(probe->Lines().back(), "line 199");
}

TEST(MissilePushProbe, AnOriginShiftDoesNotShowAsMotionAndWithoutAMissileNothingGoesOff) {
  TestWorld world;
  const auto probe = world.Add<MissilePushProbe>({0, 0, 0});
  const auto body = probe->Node().AddComponent<Rigidbody>();
  body->SetKinematic(true);
  probe->body = body;
  world.Step(3);
  body->SetPosition(body->BodyPosition() + Vec3{500, 0, 0});
  FloatingOrigin::Shifted()({500, 0, 0});
  world.Step(3);
  for (const std::string& line : probe->Lines()) EXPECT_THAT(line, testing::HasSubstr("moved=(0.0,0.0,0.0)"));
  EXPECT_GE(probe->Lines().size(), 4);
  EXPECT_EQ(probe->AfterCount(), -1);
}

}  // namespace
}  // namespace velkor
