/*
 * Checks the line that describes a placed unit, with the stage diagnostics hooked in and without
 * them. The hook and both Instance pointers are static and outlive a test, so their values are set
 * here first.
 */
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/devtools/tools/debug_overlays.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

// The spawn manager's line on a placed unit ends with the diagnostics' summary of the stage around it.
TEST(PlacementDiagnostics, DescribesTheUnitAndEndsWithTheStagesSurroundings) {
  TestWorld world;
  StageEnvironment::Instance = {};
  Stage::Instance = {};
  // The former hook is kept so that it can be put back at the end.
  const auto previous = std::exchange(SpawnManager::placementDiagnostics, &PxDiag::Env);

  const auto tank = world.Spawn("units/ground/m1-abrams/m1-abrams")->GetComponent<IUnit>();
  ASSERT_TRUE(tank);
  tank->unitName = "M1";
  EXPECT_EQ(SpawnManager::DescribePlacement(*tank),
            "Place unit=M1 type=Ground rb=ok env=null scene=none cfg=null stage=null");

  tank->rigidbody = {};
  StageEnvironment::Instance = world.Add<StageEnvironment>();
  const std::string described = SpawnManager::DescribePlacement(*tank);
  // Only the start is compared, as the environment's details follow it.
  EXPECT_TRUE(described.starts_with("Place unit=M1 type=Ground rb=null env=alive:")) << described;
  StageEnvironment::Instance = {};

  SpawnManager::placementDiagnostics = {};
  // Without a hook the line stops after the separating space.
  EXPECT_EQ(SpawnManager::DescribePlacement(*tank), "Place unit=M1 type=Ground rb=null ");
  SpawnManager::placementDiagnostics = previous;
}

}  // namespace
}  // namespace velkor
