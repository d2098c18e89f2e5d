/*
 * Checks the rules of buildable definitions and of the objects placed from them: turns and angles,
 * weighted choice of templates, footprints in cells, notices from the modes, registration with a
 * grid, and identity and layer helpers. The first two tests call definitions and free functions
 * directly, while the others use a scene with a three-level ground grid. Objects bind to the modes
 * and scene objects register with the grid as frames pass, so a test sets modes, flags and levels
 * first, then steps the world, and only then reads results.
 */
#include <regex>

#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/asset.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"
#include "tests/game/placement/grid_scene.h"

namespace velkor {
namespace {

using FourWay = FourDirectionalRotation;
using EightWay = EightDirectionalRotation;

// A turn past either end wraps around: counter-clockwise from North gives West, and clockwise from
// West or NorthWest gives North.
TEST(BuildableObjectSO, TurnsStepAroundTheCompassAndGiveTheirAngles) {
  EXPECT_EQ(BuildableGridObjectSO::GetNextDirectionCounterClockwise(FourWay::North), FourWay::West);
  EXPECT_EQ(BuildableGridObjectSO::GetNextDirectionClockwise(FourWay::West), FourWay::North);
  EXPECT_EQ(BuildableEdgeObjectSO::GetNextDirectionClockwise(FourWay::South), FourWay::West);
  EXPECT_EQ(BuildableCornerObjectSO::GetNextEightDirectionalDirectionCounterClockwise(EightWay::NorthEast),
            EightWay::North);
  EXPECT_EQ(BuildableFreeObjectSO::GetNextEightDirectionalDirectionClockwise(EightWay::NorthWest), EightWay::North);
  EXPECT_EQ(BuildableFreeObjectSO::GetNextFourDirectionalDirectionCounterClockwise(FourWay::North), FourWay::West);

  // An edge's angle is the grid object's angle plus 270, wrapped at 360. East gives 90 + 270 =
  // 360, so 0, and South gives 180 + 270 = 450, so 90.
  const struct {
    FourWay direction;
    int grid, edge;
  } angles[] = {{FourWay::North, 0, 270}, {FourWay::East, 90, 0}, {FourWay::South, 180, 90}, {FourWay::West, 270, 180}};
  for (const auto& [direction, grid, edge] : angles) {
    EXPECT_EQ(BuildableGridObjectSO::GetRotationAngle(direction), grid) << EnumName(direction);
    EXPECT_EQ(BuildableEdgeObjectSO::GetRotationAngle(direction), edge) << EnumName(direction);
  }
  // SouthWest is five steps of 45 degrees clockwise from North.
  EXPECT_EQ(BuildableCornerObjectSO::GetEightDirectionalRotationAngle(EightWay::SouthWest), 225);
  EXPECT_EQ(BuildableFreeObjectSO::GetFourDirectionalRotationAngle(FourWay::West), 270);
}

TEST(BuildableObjectSO, DrawsTemplatesByWeightAndNamesItsUnit) {
  const std::vector<RandomPrefabs> none;
  RandomStream random(3);
  // With nothing to choose from, the result is empty rather than an error.
  EXPECT_FALSE(ChooseRandomPrefab(none, random));
  // Weights of 0 still give the first when the point drawn is 0.
  const std::vector<RandomPrefabs> weightless{{.probability = 0}, {.probability = 0}};
  EXPECT_EQ(ChooseRandomPrefab(weightless, random), weightless[0]);
  // The weights add up to 1 and then 4. A point of 1 still belongs to the first entry because its
  // upper bound is included, 1.5 falls to the second, and 4.5 lies beyond the total and finds
  // none.
  const std::vector<RandomPrefabs> weighted{{.probability = 1}, {.probability = 3}};
  EXPECT_EQ(RandomPrefabAt(weighted, 1), weighted[0]);
  EXPECT_EQ(RandomPrefabAt(weighted, 1.5f), weighted[1]);
  EXPECT_FALSE(RandomPrefabAt(weighted, 4.5f));

  TestWorld world;
  const auto crate = Assets::Load<BuildableGridObjectSO>("placement/dev/crate");
  EXPECT_EQ(crate->GetUnitId(), "Supply Crate");
  // An empty name is given back as it is, with no other name put in its place.
  crate->objectName = "";
  EXPECT_EQ(crate->GetUnitId(), "");
  // A fresh definition starts as every placement expects.
  const auto fresh = Assets::Create<BuildableEdgeObjectSO>();
  EXPECT_EQ(fresh->placementType, EdgeObjectPlacementType::FourDirectionWirePlacement);
  EXPECT_EQ(fresh->excludedMaterialChangeLayers, LayerMask::Of(9));
  EXPECT_TRUE(fresh->isObjectMovable && fresh->raiseObjectWithVerticalGrids && fresh->affectByAreaEnablers);
  EXPECT_EQ(fresh->painterBrushType, BrushType::Hard);
}

/// Placed objects on a ground grid of 2 m cells, which decides the plane of templates.
class BuildableObjectTest : public GridScene {
 protected:
  // Three levels make 0 to 2 the valid vertical grid indexes. The scene object test depends on
  // this, using 3 as a level that is lacking and 2 as the highest one.
  BuildableObjectTest() : grid(AddGrid("Ground", {}, 3)) {}

  Ref<TessarelXZ> grid;
};

TEST_F(BuildableObjectTest, AGridDefinitionsFootprintIsItsTemplatesSizeInWholeCells) {
  const auto definition = Assets::Create<BuildableGridObjectSO>();
  // The prefab is inactive, so it serves as a source of measurements and does not act as an object
  // in the scene.
  const auto prefab =
      world.SpawnJson(R"({"active": false, "components": {"BuildableGridObject": {"objectScale": [5, 1, 2]}}})");
  const RandomPrefabs entry{.objectPrefab = prefab, .probability = 1};
  // 5 by 2 metres over cells of 2: 2.5 by 1 cells, a part of one counting whole.
  EXPECT_EQ(definition->GetObjectSizeRelativeToCellSize(2, entry), (Int2{3, 1}));
  // The offset brings a turned footprint back to start at its origin cell. The 3 by 1 block turned
  // clockwise to East covers 0 to 1 on x and -3 to 0 on z, so it needs (0, 3). South covers -3 to
  // 0 and -1 to 0 and needs (3, 1), and West covers -1 to 0 and 0 to 3 and needs (1, 0).
  EXPECT_EQ(definition->GetObjectRotationOffset(FourWay::East, 2, entry), (Int2{0, 3}));
  EXPECT_EQ(definition->GetObjectRotationOffset(FourWay::South, 2, entry), (Int2{3, 1}));
  EXPECT_EQ(definition->GetObjectRotationOffset(FourWay::West, 2, entry), (Int2{1, 0}));
  // Turned East, the three cells run along the second axis from the origin cell. Facing North they
  // run along the first.
  EXPECT_EQ(definition->GetObjectCellPositionsList({4, 6}, FourWay::East, 2, entry),
            (std::vector<Int2>{{4, 6}, {4, 7}, {4, 8}}));
  EXPECT_EQ(definition->GetObjectCellPositionsList({4, 6}, FourWay::North, 2, entry),
            (std::vector<Int2>{{4, 6}, {5, 6}, {6, 6}}));

  const auto edge = Assets::Create<BuildableEdgeObjectSO>();
  const auto fence = Assets::LoadTemplate("placement/dev/objects/fence");
  // The length is measured against the cell size passed in, so the same fence counts as one cell
  // of 2 m but four of half a metre.
  EXPECT_EQ(edge->GetObjectLengthRelativeToCellSize(2, {.objectPrefab = fence}), 1);
  EXPECT_EQ(edge->GetObjectLengthRelativeToCellSize(0.5f, {.objectPrefab = fence}), 4);
}

TEST_F(BuildableObjectTest, TheModesNoticesReachOnlyTheObjectTheyNameAndOnlyThroughAnOpenGate) {
  const auto destroyer = world.Add<BuildableObjectDestroyer>();
  const auto selector = world.Add<BuildableObjectSelector>();
  // Both modes must be on the manager before the first step, since the objects look for them there
  // when they bind.
  manager->buildableObjectDestroyer = destroyer;
  manager->buildableObjectSelector = selector;
  const auto a = world.Add<BuildableGridObject>();
  const auto b = world.Add<BuildableGridObject>();
  a->enableBoundEvents = true;
  b->enableBoundEvents = true;
  int heardA = 0, heardB = 0, selectedA = 0;
  a->Listen(a->OnHoverEnterByBuildableObjectDestroyerBoundEvent, [&] { ++heardA; });
  b->Listen(b->OnHoverEnterByBuildableObjectDestroyerBoundEvent, [&] { ++heardB; });
  a->Listen(a->OnSelectedByBuildableObjectSelectorBoundEvent, [&] { ++selectedA; });
  world.Step();  // they bind to the modes at the end of their first frame

  destroyer->OnBuildableObjectHoverEnter(a);
  selector->OnBuildableObjectSelected(a);
  EXPECT_EQ(heardA, 1);
  EXPECT_EQ(heardB, 0);
  EXPECT_EQ(selectedA, 1);
  // The gate is read when a notice arrives, so closing it after binding is enough to silence the
  // object.
  a->enableBoundEvents = false;
  destroyer->OnBuildableObjectHoverEnter(a);
  EXPECT_EQ(heardA, 1);

  // Disabled, an object hears the modes no more.
  a->enableBoundEvents = true;
  // The gate has been opened again, so the silence that follows can only come from the disabled
  // component.
  a->SetEnabled(false);
  destroyer->OnBuildableObjectHoverEnter(a);
  EXPECT_EQ(heardA, 1);
}

TEST_F(BuildableObjectTest, ASceneObjectOnALevelTheGridLacksStaysUnregistered) {
  const auto crate = world.Spawn("placement/dev/objects/crate", {0, 5, 0});
  const auto component = crate->GetComponent<BuildableGridObject>();
  component->activeSceneObject = true;
  // The grid has levels 0 to 2, so 3 is one past the last.
  component->verticalGridIndex = 3;
  world.Step(3);
  // Refusal leaves the scene object where it is: it is neither destroyed nor replaced.
  EXPECT_TRUE(crate);
  EXPECT_TRUE(
      world.Logged("Buildable Grid Object: crate(Clone): <color=red><b>Invalid Vertical Grid Index! Scene Object Spawn "
                   "Terminated!</b></color>"));

  // On a level it has, the grid is asked for a placed copy and the scene object makes way for it.
  const auto post = world.Spawn("placement/dev/objects/post", {3, 5, 3});
  const auto corner = post->GetComponent<BuildableCornerObject>();
  corner->activeSceneObject = true;
  corner->verticalGridIndex = 2;
  // The request shows in the grid's active level within two frames, and the scene object is gone
  // within two more.
  world.Step();
  world.Step();
  EXPECT_EQ(grid->GetActiveVerticalGridIndex(), 2);
  world.Step(2);
  // A reference turns false once its object has been destroyed.
  EXPECT_FALSE(post);
}

// A free object holds one cell and no offset, so the offset set here reads back as zero and its
// modified origin equals its plain one. An edge object takes the first of its cells as its origin
// and hands out the whole list.
TEST_F(BuildableObjectTest, KindsReportWhatTheyLackAsZeroAndRefuseOtherKindsDefinitions) {
  const auto free = world.Add<BuildableFreeObject>();
  free->objectOriginWorldPosition = {1, 2, 3};
  free->SetObjectOriginCellPosition({4, 5});
  free->SetObjectOffset({9, 9, 9});
  // The list starts out present but empty, so that the free object's clearing it to no value can
  // be seen.
  std::optional<std::vector<Int2>> cells{std::vector<Int2>{}};
  EXPECT_EQ(free->GetObjectOriginCellPosition(cells), (Int2{4, 5}));
  EXPECT_FALSE(cells);
  EXPECT_EQ(free->GetObjectCellPositionList(), (std::vector<Int2>{{4, 5}}));
  EXPECT_EQ(free->GetObjectModifiedOriginWorldPosition(), (Vec3{1, 2, 3}));
  EXPECT_EQ(free->GetObjectOffset(), Vec3{});

  const auto edge = world.Add<BuildableEdgeObject>();
  edge->SetObjectCellPositionList({{2, 3}, {3, 3}});
  edge->SetIsObjectFlipped(true);
  EXPECT_EQ(edge->GetObjectOriginCellPosition(cells), (Int2{2, 3}));
  EXPECT_EQ(cells->size(), 2u);
  EXPECT_TRUE(edge->GetIsObjectFlipped());
  EXPECT_FALSE(world.Add<BuildableGridObject>()->GetIsObjectBuilt());

  // A definition of another kind is refused with one logged error and leaves the object without a
  // definition. One of its own kind is then accepted.
  edge->SetBuildableObjectSO(Assets::Create<BuildableGridObjectSO>());
  EXPECT_FALSE(edge->GetBuildableObjectSO());
  EXPECT_EQ(world.TakeErrors().size(), 1u);
  edge->SetBuildableObjectSO(Assets::Create<BuildableEdgeObjectSO>());
  EXPECT_TRUE(edge->GetBuildableObjectSO());
}

TEST_F(BuildableObjectTest, IdentitiesLayersNamesAndLevelHeightsFollowTheirRules) {
  const auto a = world.Add<BuildableFreeObject>();
  const auto b = world.Add<BuildableFreeObject>();
  // The form is that of a UUID in lower-case hexadecimal, in groups of 8, 4, 4, 4 and 12 digits.
  EXPECT_TRUE(
      std::regex_match(a->GetUniqueID(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
  EXPECT_NE(a->GetUniqueID(), b->GetUniqueID());

  EXPECT_EQ(BuildableObject::GetHighestLayerSet(LayerMask::Of(3, 8)), 8);
  // An empty mask and layer 31 both give 0, so a result of 0 does not tell them apart from a mask
  // of layer 0.
  EXPECT_EQ(BuildableObject::GetHighestLayerSet({}), 0);
  EXPECT_EQ(BuildableObject::GetHighestLayerSet(LayerMask::Of(31)), 0);
  const auto crate = world.Spawn("placement/dev/objects/crate");
  const auto definition = Assets::Create<BuildableGridObjectSO>();
  // The layer is applied only if this flag is set. From a mask of 3 and 8 the higher one is taken,
  // and it reaches the children as well as the object itself.
  definition->setSpawnedObjectLayer = true;
  definition->spawnedObjectLayer = LayerMask::Of(3, 8);
  const auto placed = crate->GetComponent<BuildableGridObject>();
  placed->SetBuildableObjectSO(definition);
  placed->ApplyLayerIfNeeded();
  EXPECT_EQ(crate->Layer(), 8);
  EXPECT_EQ(crate->FindChild("Lid")->Layer(), 8);

  // A preview's copy is armed once for its kind, with a body that physics does not move.
  const auto copy = world.Add<BuildableCornerObject>();
  copy->SetBasicGridAreaTrigger();
  copy->SetBasicGridAreaTrigger();
  EXPECT_EQ(copy->Node().GetComponents<BasicGridAreaTrigger>().size(), 1u);
  EXPECT_EQ(copy->GetComponent<BasicGridAreaTrigger>()->triggerInvokerType,
            BasicGridAreaTriggerInvokerType::CornerObject);
  EXPECT_TRUE(copy->GetComponent<Rigidbody>()->IsKinematic());

  // Back towards level 0 by the levels' height, down on the ground and along +z on a wall.
  EXPECT_EQ(LoweredToFirstLevel(false, true, {1, 7.5f, 2}, 2.5f, 3), (Vec3{1, 0, 2}));
  EXPECT_EQ(LoweredToFirstLevel(false, false, {1, 2, -5}, 2.5f, 2), (Vec3{1, 2, 0}));
  EXPECT_EQ(LoweredToFirstLevel(true, true, {1, 7.5f, 2}, 2.5f, 3), (Vec3{1, 7.5f, 2}));

  // Repeated clone suffixes and the spaces around them are stripped, and a name made of nothing
  // else becomes empty.
  EXPECT_EQ(CleanedObjectName("Tower(Clone) (Clone)"), "Tower");
  EXPECT_EQ(CleanedObjectName("  (Clone)"), "");

  // Levels 4 m apart, snapping up from a quarter of a level above one.
  const LayerMask surfaces = LayerMask::Of(3);
  // A quarter of 4 is 1, so the threshold above level 4 lies at 5 and is included: 5 goes up to 8,
  // while 4.9 falls back to 4. With an empty surface mask, or with the first argument false, the
  // height is returned as given.
  EXPECT_EQ(GetClosestVerticalGridSnappingHeight(true, 25, surfaces, 0, 5, 4), 8);
  EXPECT_EQ(GetClosestVerticalGridSnappingHeight(true, 25, surfaces, 0, 4.9f, 4), 4);
  EXPECT_EQ(GetClosestVerticalGridSnappingHeight(true, 25, {}, 0, 4.9f, 4), 4.9f);
  EXPECT_EQ(GetClosestVerticalGridSnappingHeight(false, 25, surfaces, 0, 4.9f, 4), 4.9f);
}

}  // namespace
}  // namespace velkor
