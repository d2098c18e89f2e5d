/*
 * Checks the push probe's line log: its limit, its figures across an origin shift, and its contact
 * lines. The first two tests need no collision; the last drops a crate on a floor and searches the
 * log for what the physics reported.
 */
#include <gmock/gmock.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_types.h"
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
  // 200 lines less the 110 kept leaves 90 dropped, numbers 0 to 89.
  EXPECT_EQ(probe->Lines().front(), "line 90");
  EXPECT_EQ(probe->Lines().back(), "line 199");
}

TEST(MissilePushProbe, AnOriginShiftDoesNotShowAsMotionAndWithoutAMissileNothingGoesOff) {
  TestWorld world;
  const auto probe = world.Add<MissilePushProbe>({0, 0, 0});
  const auto body = probe->Node().AddComponent<Rigidbody>();
  // Kinematic, so gravity cannot add motion of its own to the lines.
  body->SetKinematic(true);
  probe->body = body;
  world.Step(3);
  body->SetPosition(body->BodyPosition() + Vec3{500, 0, 0});
  // The body jumps 500 m and the same offset is announced as a shift. The two must cancel, or a
  // line would show the jump in its moved figure.
  FloatingOrigin::Shifted()({500, 0, 0});
  world.Step(3);
  for (const std::string& line : probe->Lines()) EXPECT_THAT(line, testing::HasSubstr("moved=(0.0,0.0,0.0)"));
  // Without this the loop above would pass on an empty log.
  EXPECT_GE(probe->Lines().size(), 4);
  EXPECT_EQ(probe->AfterCount(), -1);
}

TEST(MissilePushProbe, ContactsNameTheOtherColliderItsLayerAndOwnSide) {
  TestWorld world;
  world.WriteContent("settings/physics.asset.json", R"({"type": "PhysicsSettings"})");
  const auto floor = SceneObject::Create("Floor");
  floor->SetLayer(GROUND_LAYER);
  floor->AddComponent<BoxCollider>()->SetShape({}, {20, 1, 20});
  const auto crate = SceneObject::Create("Crate");
  crate->SetPosition({0, 2, 0});
  crate->AddComponent<BoxCollider>();
  const auto probe = crate->AddComponent<MissilePushProbe>();
  probe->body = crate->AddComponent<Rigidbody>();
  world.Run(0.7f);  // it lands after about 0.45 s
  const auto& lines = probe->Lines();
  const auto entered =
      std::ranges::find_if(lines, [](const std::string& line) { return line.find("CONTACT ENTER") != line.npos; });
  ASSERT_NE(entered, lines.end());
  // The floor has a collider but no Rigidbody, hence otherBody=[none].
  EXPECT_THAT(*entered, testing::HasSubstr(" other=Floor layer=Ground otherBody=[none] own=Crate impulse="));
  EXPECT_TRUE(
      std::ranges::any_of(lines, [](const std::string& line) { return line.find("CONTACT STAY") != line.npos; }));
}

}  // namespace
}  // namespace velkor
