/*
 * Places crates and drums on a grid under a disabler volume and checks which of them the volume
 * refuses, then asks a lone trigger which areas apply to it. In the first test the pointer moves
 * the preview into the volume, the grid raises a flag for it, and a click builds or does not
 * build. Time must run between pointing and clicking, which Hover sees to. The second test needs
 * no grid: it sets the trigger's kind by hand and compares the answers for one disabler and one
 * enabler.
 */
#include <gtest/gtest.h>

#include "engine/base/json.h"
#include "engine/physics/collider.h"
#include "engine/scene/asset.h"
#include "game/placement/areas/basic_grid_area_trigger.h"
#include "game/placement/areas/grid_area_disabler_manager.h"
#include "game/placement/areas/grid_area_enabler_manager.h"
#include "game/placement/previews/buildable_free_object_ghost.h"
#include "game/placement/previews/buildable_grid_object_ghost.h"
#include "tests/game/placement/placement_fixture.h"

namespace velkor {
namespace {

/// The ground fixture with the scene's grid- and free-object previews and the area managers, and a basic disabler
/// volume over cells (6, 6) to (7, 7) that blocks grid objects.
class BasicGridAreaTest : public PlacementFixture {
 protected:
  // The managers go in through the callback that the fixture takes for its hub, while the previews
  // and the volume are made in the body, once the base has been constructed.
  BasicGridAreaTest()
      : PlacementFixture(GridPlane::XZ, [](SceneObject& hub) {
          hub.AddComponent<GridAreaDisablerManager>();
          hub.AddComponent<GridAreaEnablerManager>();
        }) {
    manager->buildableGridObjectGhost = SceneObject::Create("GridGhost")->AddComponent<BuildableGridObjectGhost>();
    manager->buildableFreeObjectGhost = SceneObject::Create("FreeGhost")->AddComponent<BuildableFreeObjectGhost>();
    // Centred on (4, 0, 4) with a size of 4, the box spans 2 to 6 on x and on z.
    volume = world
                 .SpawnJson(R"({"components": {"BoxCollider": {"size": [4, 4, 4]},
                                                "BasicGridAreaDisabler": {"blockGridObjects": true}}})",
                            {4, 0, 4})
                 ->GetComponent<BasicGridAreaDisabler>();
    world.Step(2);
    manager->SetActiveGridModeInAllGrids(GridMode::BuildMode, false);
  }

  /// A one-cell crate with a body the volume can notice.
  Ref<BuildableGridObjectSO> Crate() {
    const auto definition = Definition(1, 1);
    // The counter gives the template of each crate its own name, so two crates in one test do not
    // share a template. The body is 1.8 wide against a scale of 2, which leaves 0.1 free on each
    // side and keeps it clear of the cell's borders.
    definition->randomPrefabs[0].objectPrefab =
        Assets::MakeTemplate("basic-area-test/crate" + std::to_string(++_templates),
                             Json::Parse(R"({"components": {"BuildableGridObject": {"objectScale": [2, 1, 2]},
                                       "BoxCollider": {"center": [0, 0.5, 0], "size": [1.8, 1, 1.8]}}})"));
    return definition;
  }

  // Unlike a crate it has a fixed template name, so a second call would pass the same name again.
  Ref<BuildableFreeObjectSO> Drum() {
    const auto definition = Assets::Create<BuildableFreeObjectSO>("Drum");
    definition->buildableFreeObjectCategorySO = Assets::Create<BuildableFreeObjectCategorySO>();
    definition->randomPrefabs = {{.objectPrefab = Assets::MakeTemplate(
                                      "basic-area-test/drum", Json::Parse(R"({"components": {"BuildableFreeObject": {},
                                                     "BoxCollider": {"center": [0, 0.5, 0], "size": [1, 1, 1]}}})")),
                                  .probability = 1}};
    return definition;
  }

  // The half second lets the preview follow the pointer and the volume notice its body before a
  // test reads the flag or clicks.
  void Hover(Int2 cell) {
    PointAt(CellCentre(cell));
    world.Run(0.5f);
  }

  Ref<BasicGridAreaDisabler> volume;

 private:
  int _templates = 0;
};

TEST_F(BasicGridAreaTest, AVolumeRefusesGridObjectsInItAlsoAfterAPreviewRebuildAndAdmitsFreeObjects) {
  const auto crate = Crate();
  Choose(crate);
  Hover({7, 7});
  EXPECT_TRUE(grid->IsBuildableObjectDisabledByBasicGridAreaDisablers());
  Click({7, 7});
  EXPECT_FALSE(At({7, 7}, crate));

  // A new preview copy, as every change of definition makes.
  Choose(Crate());
  // The first crate is chosen again so that At can be asked about the same definition as before.
  Choose(crate);
  Hover({7, 7});
  Click({7, 7});
  EXPECT_FALSE(At({7, 7}, crate));

  // Out of the volume the flag goes, and the crate with it.
  Hover({2, 2});
  EXPECT_FALSE(grid->IsBuildableObjectDisabledByBasicGridAreaDisablers());
  Click({2, 2});
  EXPECT_TRUE(At({2, 2}, crate));

  // The volume has only blockGridObjects set, so the same cell that refused the crate must take a
  // drum.
  grid->SetInputActiveBuildableObjectSO(Drum(), std::nullopt, false);
  Hover({7, 7});
  EXPECT_FALSE(grid->IsBuildableObjectDisabledByBasicGridAreaDisablers());
  // The drum is checked by count: one click must add exactly one built object.
  const auto before = built->GetBuiltObjectsList().size();
  Click({7, 7});
  EXPECT_EQ(built->GetBuiltObjectsList().size(), before + 1);
}

// The trigger and both areas sit on one object, and the answers follow the kind given in the last
// InvokeBasicGridAreaTrigger call. The disabler blocks free objects and the enabler admits edge
// objects, so GridObject gets no from the disabler, FreeObject gets yes there and no from the
// enabler, and EdgeObject gets yes from the enabler.
TEST(BasicGridAreaTrigger, ATriggerAnswersForItsOwnKindOnly) {
  TestWorld world;
  const auto object = SceneObject::Create("Preview");
  const auto trigger = object->AddComponent<BasicGridAreaTrigger>();
  const auto disabler = object->AddComponent<BasicGridAreaDisabler>();
  const auto enabler = object->AddComponent<BasicGridAreaEnabler>();
  disabler->blockFreeObjects = true;
  enabler->enableAllEdgeObjects = true;
  trigger->InvokeBasicGridAreaTrigger(BasicGridAreaTriggerInvokerType::GridObject);
  EXPECT_FALSE(trigger->IsPossibleToDisabledByBasicGridAreaDisabler(*disabler));
  trigger->InvokeBasicGridAreaTrigger(BasicGridAreaTriggerInvokerType::FreeObject);
  EXPECT_TRUE(trigger->IsPossibleToDisabledByBasicGridAreaDisabler(*disabler));
  EXPECT_FALSE(trigger->IsPossibleToEnabledByBasicGridAreaDisabler(*enabler));
  trigger->InvokeBasicGridAreaTrigger(BasicGridAreaTriggerInvokerType::EdgeObject);
  EXPECT_TRUE(trigger->IsPossibleToEnabledByBasicGridAreaDisabler(*enabler));

  // Going, it leaves every volume, whether it was in one or not.
  int exits = 0;
  const Connection left = BasicGridAreaTrigger::OnGhostObjectExitBasicGridAreaDisabler().Connect([&] { ++exits; });
  const Connection leftEnabler =
      BasicGridAreaTrigger::OnGhostObjectExitBasicGridAreaEnabler().Connect([&] { ++exits; });
  // One notice from each of the two exit events makes 2. The count is read after a frame has
  // passed.
  Destroy(object);
  world.Step();
  EXPECT_EQ(exits, 2);
}

}  // namespace
}  // namespace velkor
