#include <random>

#include "engine/scene/height_map.h"
#include "tests/support/near.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

struct Watcher final : Component {
  int moves = 0;

  void Awake() override { WatchPose(true); }
  void OnMoved() override { ++moves; }
};

struct Bystander final : Component {};

TEST(Pose, FollowsTheParentAndSurvivesReparenting) {
  TestWorld world;
  const auto parent = world.SpawnJson(R"({"scale": [2, 2, 2], "children": {"Child": {"position": [0, 0, 1]}}})",
                                      {10, 0, 0}, Quat::Euler(0, 90, 0));
  const auto child = parent->Child(0);
  EXPECT_THAT(child->Position(), Near({12, 0, 0}));
  EXPECT_THAT(child->InverseTransformPoint({14, 0, 0}), Near({0, 0, 1}));

  child->SetParent({});
  EXPECT_THAT(child->TransformPoint({0, 0, 1}), Near({14, 0, 0}));
  child->SetParent(parent);
  EXPECT_THAT(child->LocalPosition(), Near({0, 0, 1}));
  EXPECT_THAT(child->LocalScale(), Near(Vec3::ONE));

  child->SetPose({0, 5, 0}, {});
  EXPECT_THAT(child->TransformPoint({0, 0, 1}), Near({0, 5, 2}));
  child->SetParent({}, Keep::LocalPose);
  EXPECT_THAT(child->Position(), Near({0, 2.5f, -5}));
}

// Children leave from the front, the back and the middle of odd and even rows, and those left keep their order.
TEST(Pose, ChildrenLeaveFromAnyPlaceInTheirRow) {
  TestWorld world;
  for (const int count : {6, 7}) {
    const auto parent = SceneObject::Create("Parent");
    std::vector<Ref<SceneObject>> row;
    for (int i = 0; i < count; ++i) row.push_back(SceneObject::Create(fmt::format("Child{}", i), parent));
    for (const int from : {0, -1, 2, 1}) {  // the front, the back, the middle, next to the front
      const int leaving = from == 2 ? std::ssize(row) / 2 : from < 0 ? std::ssize(row) - 1 : from;
      SCOPED_TRACE(testing::Message() << std::ssize(row) << " children, the one at " << leaving << " leaves");
      for (int i = 0; i < std::ssize(row); ++i) ASSERT_EQ(row[i]->SiblingIndex(), i);
      row[leaving]->SetParent({});
      EXPECT_EQ(row[leaving]->Parent(), nullptr);
      row.erase(row.begin() + leaving);
      EXPECT_EQ(parent->Children(), row);
    }
  }
}

TEST(Pose, AWatcherIsToldOnceUntilItLooks) {
  TestWorld world;
  const auto parent = SceneObject::Create("parent");
  const auto watcher = SceneObject::Create("child", parent)->AddComponent<Watcher>();
  parent->Move(Vec3::UP);
  parent->Move(Vec3::UP);
  EXPECT_EQ(watcher->moves, 1);
  EXPECT_THAT(watcher->Position(), Near({0, 2, 0}));
  parent->SetPosition({0, 2, 0});
  EXPECT_EQ(watcher->moves, 1);
  parent->SetLocalScale(Vec3::ONE * 2);
  EXPECT_EQ(watcher->moves, 2);
}

// Whatever was looked at or rearranged in between, a look finds where each object is now, and each watcher below a move
// hears of it. One node has more children than a parent keeps note of.
TEST(Pose, NoMixOfMovesAndLooksLeavesAPlacementBehind) {
  TestWorld world;
  const auto root = SceneObject::Create("root");
  std::vector<Ref<SceneObject>> nodes{root};
  std::vector<int> parents{-1};
  std::vector<int> layout{0, 0, 1, 1, 2, 3, 3, 5, 0};
  layout.insert(layout.end(), 12, 9);
  for (const int parent : layout) {
    nodes.push_back(SceneObject::Create("node", nodes[parent]));
    parents.push_back(parent);
  }
  std::vector<Ref<Watcher>> watchers, lastWatchers;  // with a component between them that watches nothing
  for (const auto& node : nodes) {
    watchers.push_back(node->AddComponent<Watcher>());
    node->AddComponent<Bystander>();
    lastWatchers.push_back(node->AddComponent<Watcher>());
  }
  const auto expected = [&](int index) {
    Vec3 sum;
    for (; index >= 0; index = parents[index]) sum += nodes[index]->LocalPosition();
    return sum;
  };
  const auto isUnder = [&](int index, int ancestor) {
    for (; index >= 0; index = parents[index]) {
      if (index == ancestor) return true;
    }
    return false;
  };

  std::mt19937 random(7);
  std::vector<bool> looked(nodes.size(), true);  // a watcher looks when it begins
  for (int round = 0; round < 1500; ++round) {
    const int index = static_cast<int>(random() % nodes.size());
    const int action = static_cast<int>(random() % 5);  // look, move or hang somewhere else
    const int newParent = static_cast<int>(random() % nodes.size());
    if (action < 2) ASSERT_THAT(nodes[index]->Position(), Near(expected(index))) << "round " << round;
    for (int i = index; i >= 0; i = parents[i]) looked[i] = true;  // moving looks first, too
    if (action < 2) continue;
    std::vector<int> before;
    for (const auto& watcher : watchers) before.push_back(watcher->moves);
    if (action < 4 || index == 0 || newParent == parents[index] || isUnder(newParent, index)) {
      nodes[index]->Move({1, static_cast<float>(round), 0});
    } else {
      nodes[index]->SetParent(nodes[newParent], Keep::LocalPose);
      parents[index] = newParent;
    }
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
      const bool told = isUnder(i, index) && looked[i];
      EXPECT_EQ(watchers[i]->moves - before[i], told ? 1 : 0) << "round " << round << ", node " << i;
      EXPECT_EQ(lastWatchers[i]->moves, watchers[i]->moves) << "round " << round << ", node " << i;
      if (isUnder(i, index)) looked[i] = false;
    }
  }
}

TEST(Pose, AShiftMovesEachRootAsItsModeSays) {
  TestWorld world;
  const auto unit = world.SpawnJson("{}", {1, 0, 0});
  const auto screen = world.SpawnJson(R"({"shiftMode": "Stay"})");
  const auto folder = world.SpawnJson(R"({"shiftMode": "MoveChildren", "children": {"Tree": {}}})");
  unit->KeepAcrossScenes();
  World::Shift({-2016, 0, 0});
  EXPECT_EQ(unit->Position().x + World::Origin().x, 1);
  EXPECT_EQ(unit->Position().x, -2015);
  EXPECT_EQ(folder->Child(0)->Position().x, -2016);
  EXPECT_EQ(std::pair(screen->Position().x, folder->Position().x), std::pair(0.0f, 0.0f));
}

TEST(HeightMap, IsSampledOnItsTwoTriangles) {
  HeightMap map;
  map.LoadFile(std::string_view("\0\0\0\0\0\0\xff\xff", 8));
  EXPECT_FLOAT_EQ(map.Sample({0.5f, 0.5f}), 0);
  EXPECT_FLOAT_EQ(map.Sample({0.75f, 0.75f}), 0.5f);
  EXPECT_FLOAT_EQ(map.Sample({2, 2}), 1);
  EXPECT_THAT(map.Normal({0.9f, 0.9f}, {10, 10, 20}), Near(Vec3{-1, 1, -0.5f}.Normalized()));

  map.Write(-1, 1, 2, std::array{0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_THAT(std::vector(map.Heights().begin(), map.Heights().end()), testing::ElementsAre(0, 0, 0.2f, 1));
  EXPECT_THROW(map.LoadFile(std::string(32, 'x')), ContentError);
}

}  // namespace
}  // namespace velkor
