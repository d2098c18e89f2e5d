/*
 * Plays short scenes of the arcade demo, each in a fresh world, and checks what they leave behind.
 * A test wires up its objects by hand, steps the world, then reads a label, a velocity or a
 * reference. A reference that has turned false means its object is gone, which is how spent
 * missiles and bullets are checked. Where something ends after a set time, one run stops just
 * short of it and the next passes it.
 */
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "game/devtools/demos/arcade/arcade_aircraft.h"
#include "game/devtools/demos/arcade/arcade_scenery.h"
#include "game/devtools/demos/arcade/arcade_weapons.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using Arcade::Bullet;
using Arcade::Missile;
using Arcade::TargetBalloon;

// Gravity is off so that the velocity given here stays constant while a test steps the world.
Ref<Rigidbody> FloatingBody(SceneObject& object, Vec3 velocity) {
  const auto body = object.AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetVelocity(velocity);
  return body;
}

// A missile's own body rides its carrier and has no motion of its own to give it.
TEST(ArcadeMissile, LeavesWithItsCarriersMotionAndWithoutATargetBlowsUpOnceLit) {
  TestWorld world;
  const auto carrier = SceneObject::Create("Carrier");
  FloatingBody(*carrier, {0, 0, 60});
  const auto missile = SceneObject::Create("Missile", carrier)->AddComponent<Missile>();
  const auto body = missile->Node().AddComponent<Rigidbody>();
  body->SetKinematic(true);
  missile->Node().AddComponent<SphereCollider>();
  world.Step(5);

  missile->Launch({});
  world.Step(1);
  EXPECT_NEAR(body->Velocity().z, 60, 0.5f);
  EXPECT_FALSE(missile->Node().Parent());

  world.Run(missile->timer - 0.1f);
  EXPECT_TRUE(missile);
  world.Run(0.2f);
  EXPECT_FALSE(missile);
}

TEST(ArcadeBullet, AFastRoundCannotPassThroughAThinWallAndOneThatMissesIsTakenAway) {
  TestWorld world;
  const auto balloon = world.Add<TargetBalloon>({0, 0, 30});
  balloon->balloon = SceneObject::Create("Body", &balloon->Node());
  // The collider hangs on a child, so a hit on the wall has to reach the TargetBalloon on its
  // parent.
  const auto wall = SceneObject::Create("Wall", &balloon->Node());
  wall->AddComponent<BoxCollider>()->SetShape({}, {10, 10, 0.05f});

  const auto fire = [&](Vec3 direction) {
    const auto round = SceneObject::Create("Round")->AddComponent<Bullet>();
    round->Node().SetRotation(Quat::LookRotation(direction));
    round->speed = 1000;  // 17 m a frame
    round->damageAmount = 1;
    round->hitMatrix = LayerMask::Of(DEFAULT_LAYER);
    return round;
  };
  const auto hitting = fire(Vec3::FORWARD);
  // The round is at about 16.7 m after one frame and 33.3 m after two, so no frame finds it inside
  // the 0.05 m wall at 30 m. It hits only if the path between frames is tested.
  world.Step(4);
  EXPECT_FALSE(hitting);
  EXPECT_TRUE(balloon->exploded);

  const auto missing = fire(Vec3::BACK);
  world.Run(missing->lifetime - 0.5f);
  EXPECT_TRUE(missing);
  world.Run(1);
  EXPECT_FALSE(missing);
}

TEST(ArcadeBalloons, EachPopsOnceAndTheGameIsWonWhenAllHave) {
  TestWorld world;
  const auto game = world.Add<Arcade::BalloonMinigame>();
  game->txt = game->Node().AddComponent<Text>();
  game->win = SceneObject::Create("Win");
  game->win->SetActive(false);
  std::vector<Ref<TargetBalloon>> balloons;
  for (int i = 0; i < 2; ++i) {
    const auto balloon = world.Add<TargetBalloon>();
    balloon->balloon = SceneObject::Create("Body", &balloon->Node());
    balloon->explosion = SceneObject::Create("Bang");
    balloon->explosion->SetActive(false);
    // The game is given the body inside each target, not the target itself.
    game->balloons.push_back(balloon->balloon);
    balloons.push_back(balloon);
  }
  world.Step(1);
  EXPECT_EQ(game->txt->GetText(), "0/2\n<size=12> Balloons Popped </size>");

  // A hit of 0 damage pops the balloon as well. The second hit lands on one already popped and
  // must change neither the count nor the number of explosion clones.
  balloons[0]->Damage(0);
  world.Step(1);
  balloons[0]->Damage(5);
  world.Step(1);
  EXPECT_EQ(game->txt->GetText(), "1/2\n<size=12> Balloons Popped </size>");
  EXPECT_FALSE(game->win->IsActiveSelf());
  const auto& roots = Scenes::Active()->Roots();
  EXPECT_EQ(std::ranges::count(roots, std::string("Bang(Clone)"), [](Ref<SceneObject> root) { return root->Name(); }),
            1);

  balloons[1]->Damage(1);
  world.Step(2);
  EXPECT_TRUE(game->win->IsActiveSelf());
}

// With nothing under it the height reads 9999 m; without input it holds 98 % of its weight.
TEST(ArcadeHelicopter, SinksSlowlyWithoutInputAndReadsNothingBelowAs9999) {
  TestWorld world;
  const auto object = SceneObject::Create("Helicopter");
  object->SetPosition({0, 500, 0});
  const auto body = object->AddComponent<Rigidbody>();
  object->AddComponent<BoxCollider>();
  const auto helicopter = object->AddComponent<Arcade::Helicopter>();
  helicopter->heightAGL = SceneObject::Create("Height")->AddComponent<Text>();
  helicopter->camera = SceneObject::Create("View");
  world.Run(2);
  EXPECT_EQ(helicopter->heightAGL->GetText(), "<size=50>9999</size> <i>m AGL</i>");
  // With gravity at -9.81 this is 0.02 x -9.81 x 2 = -0.39 m/s after two seconds, against -19.6 in
  // free fall.
  const float expected = (1 - Arcade::Helicopter::HOVER_SHARE) * Physics::Gravity().y * 2;
  EXPECT_NEAR(body->Velocity().y, expected, 0.03f);
}

}  // namespace
}  // namespace velkor
