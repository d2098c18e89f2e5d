/*
 * Checks which templates and assets are freed from a folder once nothing uses them. The fixture
 * writes templates whose Gunner components refer to badges and to other templates, so that loading
 * one brings in a chain. Each test then makes and destroys copies, asks for unused assets to be
 * freed, at once or after the frame, and looks at which references have turned false.
 */
#include "engine/scene/register.h"
#include "engine/scene/scene.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

struct Badge final : Asset {
  static constexpr std::string_view FILE_SUFFIX = ".badge";
  // The assignment copies the bytes, so the text does not depend on the buffer they came from.
  void LoadFile(std::string_view bytes) { text = bytes; }

  std::string text;
};

struct Gunner final : Component {
  Ref<Badge> badge;
  Ref<SceneObject> round;

  // Lets the JSON below fill both references by path: a badge file for one, a template for the
  // other.
  void Describe(Fields& fields) { VELKOR_FIELDS(fields, badge, round); }
};

const RegisterTypes<Gunner> registered;

struct AssetRelease : testing::Test {
  // The tank uses its own badge and the shell, and the shell uses the shared badge, as the jet
  // does. No template names the loose badge.
  AssetRelease() {
    world.WriteContent("units/tank.template.json",
                       R"({"components": {"Gunner": {"badge": "units/tank", "round": "units/shell"}}})");
    world.WriteContent("units/shell.template.json", R"({"components": {"Gunner": {"badge": "units/shared"}}})");
    world.WriteContent("units/jet.template.json", R"({"components": {"Gunner": {"badge": "units/shared"}}})");
    for (const char* badge : {"tank", "shared", "loose"})
      world.WriteContent(fmt::format("units/{}.badge", badge), badge);
  }

  TestWorld world;
};

TEST_F(AssetRelease, ATemplateGoesWithWhatItAloneAskedForOnceNoCopyIsLeft) {
  const auto tank = Assets::LoadTemplate("units/tank");
  const auto copy = Instantiate(tank);
  const auto badge = tank->GetComponent<Gunner>()->badge;
  const auto shell = tank->GetComponent<Gunner>()->round;
  const auto shared = shell->GetComponent<Gunner>()->badge;
  // The one living copy keeps its template, and through it the whole chain.
  EXPECT_EQ(Assets::FreeUnused("units"), 0);
  EXPECT_TRUE(tank && badge && shell && shared);

  DestroyImmediate(copy);
  // The four are the tank, its badge, the shell and the shared badge. The local references above
  // do not keep them alive.
  EXPECT_EQ(Assets::FreeUnused("units"), 4);
  EXPECT_FALSE(tank || badge || shell || shared);

  const auto again = Assets::LoadTemplate("units/tank");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetComponent<Gunner>()->badge->text, "tank");
  // A copy refers to the same shell template as its source; the shell itself is not copied along.
  EXPECT_EQ(Instantiate(again)->GetComponent<Gunner>()->round, again->GetComponent<Gunner>()->round);
}

TEST_F(AssetRelease, WhatAnythingStillUsesStays) {
  world.WriteContent("menu.scene.json",
                     R"({"children": {"Hangar": {"components": {"Gunner": {"round": "units/jet"}}}}})");
  Scenes::Load("menu");
  const auto jet = SceneObject::Find("Hangar")->GetComponent<Gunner>()->round;
  // Loading a template does not hold it, unlike the badge loaded directly below.
  const auto tank = Assets::LoadTemplate("units/tank");
  const auto shell = tank->GetComponent<Gunner>()->round;
  const auto loose = Assets::Load<Badge>("units/loose");  // the program may be holding it
  const auto inactive = InstantiateInactive(shell);       // as a pool keeps its copies

  // Only the named folder is searched, so the unused tank stays for now.
  EXPECT_EQ(Assets::FreeUnused("elsewhere"), 0);
  EXPECT_TRUE(tank);
  EXPECT_EQ(Assets::FreeUnused("units"), 2);  // the tank and its badge
  EXPECT_FALSE(tank);
  EXPECT_TRUE(jet && jet->GetComponent<Gunner>()->badge && loose && shell && shell->GetComponent<Gunner>()->badge);

  DestroyImmediate(inactive);
  // Just the shell goes: its badge is still used by the jet, which the hangar in the scene refers
  // to.
  EXPECT_EQ(Assets::FreeUnused("units"), 1);
  EXPECT_TRUE(!shell && jet->GetComponent<Gunner>()->badge->text == "shared");
}

TEST_F(AssetRelease, AfterTheFrameWhatTheNextCopiesShareIsKeptAndTheRestGoes) {
  const auto tank = Assets::LoadTemplate("units/tank");
  const auto jet = Assets::LoadTemplate("units/jet");
  const auto oldTank = Instantiate(tank);
  const auto oldJet = Instantiate(jet);

  // One match ends and the next, which brings the tank again, is built in the same frame.
  DestroyImmediate(oldTank);
  DestroyImmediate(oldJet);
  // This only makes the request. What is in use is judged at the end of the frame, when the new
  // tank counts.
  Assets::FreeUnusedAfterFrame("units");
  const auto newTank = Instantiate(Assets::LoadTemplate("units/tank"));
  EXPECT_TRUE(tank && jet);

  world.Step();
  EXPECT_TRUE(tank);  // the same template, not read again
  EXPECT_EQ(newTank->SourceTemplate(), tank);
  EXPECT_FALSE(jet);
  EXPECT_TRUE(tank->GetComponent<Gunner>()->round->GetComponent<Gunner>()->badge);  // the shell's, which the jet shared

  DestroyImmediate(newTank);
  // The tank is unused now, but the earlier request is spent, so this step frees nothing.
  world.Step();  // it was asked for once
  EXPECT_TRUE(tank);
}

}  // namespace
}  // namespace velkor
