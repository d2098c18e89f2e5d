/*
 * Builds small trees of scene objects, then moves, turns, reparents, switches and destroys them,
 * and checks where the objects end up and which components hear of it through OnMoved. A component
 * that watches its pose is told of the first move after its object was last placed, and then not
 * again until somebody looks. Position and GetPose place an object along with its ancestors, while
 * PeekPose works the pose out and places nothing. The random tests run from fixed seeds beside a
 * plain model of parent indices and flags, so a failing round comes back on a rerun. The last test
 * samples a height map.
 */
#include <array>
#include <bit>
#include <cstdint>
#include <random>

#include "engine/scene/height_map.h"
#include "tests/support/near.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

// Starts watching in Awake and has no call that stops it, so its count covers the component's
// whole life.
struct Watcher final : Component {
  int moves = 0;

  void Awake() override { WatchPose(true); }
  void OnMoved() override { ++moves; }
};

/// Watches only while enabled, as colliders and bodies do.
struct EnabledWatcher final : Component {
  int moves = 0;

  void OnEnable() override { WatchPose(true); }
  void OnDisable() override { WatchPose(false); }
  void OnMoved() override { ++moves; }
};

// Sits between two watchers on one object, to show that telling passes over a component that did
// not ask for it.
struct Bystander final : Component {};

TEST(Pose, FollowsTheParentAndSurvivesReparenting) {
  TestWorld world;
  // The parent doubles, then turns local Z onto world X, then adds 10. The child at local Z 1
  // therefore stands at X 10 + 2 = 12, and one more local unit along Z ends at 14.
  const auto parent = world.SpawnJson(R"({"scale": [2, 2, 2], "children": {"Child": {"position": [0, 0, 1]}}})",
                                      {10, 0, 0}, Quat::Euler(0, 90, 0));
  const auto child = parent->Child(0);
  EXPECT_THAT(child->Position(), Near({12, 0, 0}));
  EXPECT_THAT(child->InverseTransformPoint({14, 0, 0}), Near({0, 0, 1}));

  // Without a second argument the world pose is kept. The parent's doubling has to move into the
  // child's own scale here, and out of it again when the child returns, or the local scale below
  // would not come back to one.
  child->SetParent({});
  EXPECT_THAT(child->TransformPoint({0, 0, 1}), Near({14, 0, 0}));
  child->SetParent(parent);
  EXPECT_THAT(child->LocalPosition(), Near({0, 0, 1}));
  EXPECT_THAT(child->LocalScale(), Near(Vec3::ONE));

  // SetPose sets position and rotation in the world but leaves the scale alone, so the parent
  // still doubles the child and local Z 1 lands at Z 2.
  child->SetPose({0, 5, 0}, {});
  EXPECT_THAT(child->TransformPoint({0, 0, 1}), Near({0, 5, 2}));
  // With the local pose kept, the old local position becomes the world position. The child stood
  // at (-10, 5, 0) from the parent; turned back that is (0, 5, -10), and halved it is (0, 2.5,
  // -5).
  child->SetParent({}, Keep::LocalPose);
  EXPECT_THAT(child->Position(), Near({0, 2.5f, -5}));
}

// Children leave from the front, the back and the middle of odd and even rows, and those left keep their order.
TEST(Pose, ChildrenLeaveFromAnyPlaceInTheirRow) {
  TestWorld world;
  for (const int count : {6, 7}) {
    const auto parent = SceneObject::Create("Parent");
    std::vector<Ref<SceneObject>> row;
    row.reserve(count);
    for (int i = 0; i < count; ++i) row.push_back(SceneObject::Create(fmt::format("Child{}", i), parent));
    for (const int from : {0, -1, 2, 1}) {  // the front, the back, the middle, next to the front
      // The values 2 and -1 are marks for the middle and the back, worked out from the present
      // length. A row of 6 loses index 0, then 4 of 5, then 2 of 4, then 1 of 3; a row of 7 loses
      // 0, 5, 2 and 1.
      const int leaving = from == 2 ? std::ssize(row) / 2 : from < 0 ? std::ssize(row) - 1 : from;
      SCOPED_TRACE(testing::Message() << std::ssize(row) << " children, the one at " << leaving << " leaves");
      // Runs before the next child leaves, so an index left stale by the removal before it shows
      // up here. It asserts, since a wrong index would make the later checks meaningless.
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
  // Moving the parent places the parent but not the child, so the child is still unplaced at the
  // second move and its watcher hears of the two as one.
  parent->Move(Vec3::UP);
  parent->Move(Vec3::UP);
  EXPECT_EQ(watcher->moves, 1);
  EXPECT_THAT(watcher->Position(), Near({0, 2, 0}));
  // The parent stands at this position already. The watcher has just looked, so it would be told
  // if setting an equal position counted as a move.
  parent->SetPosition({0, 2, 0});
  EXPECT_EQ(watcher->moves, 1);
  // A change of scale alone counts as a move for what is below, even for a child at the parent's
  // own position.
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
  // Entry i is the parent of node i + 1, and it names a node made earlier, so one pass can build
  // the tree. Node 9 gets the twelve children added on the next line.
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
  // Plain addition is enough for a world position, because no node in this test is turned or
  // scaled. It reads local positions alone, so it places nothing and cannot disturb what is being
  // tested.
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
  // Models which objects are placed: true from a look at the object or at something below it until
  // the next move at or above it.
  std::vector<bool> looked(nodes.size(), true);  // a watcher looks when it begins
  for (int round = 0; round < 1500; ++round) {
    const int index = static_cast<int>(random() % nodes.size());
    const int action = static_cast<int>(random() % 5);  // look, move or hang somewhere else
    const int newParent = static_cast<int>(random() % nodes.size());
    // Two of the five actions are looks, which keeps some branches placed and others not when the
    // next move comes.
    if (action < 2) ASSERT_THAT(nodes[index]->Position(), Near(expected(index))) << "round " << round;
    for (int i = index; i >= 0; i = parents[i]) looked[i] = true;  // moving looks first, too
    if (action < 2) continue;
    std::vector<int> before;
    before.reserve(watchers.size());
    for (const auto& watcher : watchers) before.push_back(watcher->moves);
    // The fourth action reparents where it can. The root, a parent the node already has, and a
    // parent inside the node's own branch, which would close a loop, fall back to a plain move.
    if (action < 4 || index == 0 || newParent == parents[index] || isUnder(newParent, index)) {
      // X grows by one each time, so the step cannot be empty and be passed over as no move.
      nodes[index]->Move({1, static_cast<float>(round), 0});
    } else {
      nodes[index]->SetParent(nodes[newParent], Keep::LocalPose);
      parents[index] = newParent;
    }
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
      const bool told = isUnder(i, index) && looked[i];
      // Exactly one call for a watcher that is at or below the moved node and was placed, and none
      // for the others. Too many calls fail here just as missing ones do.
      EXPECT_EQ(watchers[i]->moves - before[i], told ? 1 : 0) << "round " << round << ", node " << i;
      // The second watcher of the same object has to keep the same total, so telling must not stop
      // at the first one or at the component between them.
      EXPECT_EQ(lastWatchers[i]->moves, watchers[i]->moves) << "round " << round << ", node " << i;
      // These objects are unplaced now, and stay silent in the model until a later look reaches
      // them.
      if (isUnder(i, index)) looked[i] = false;
    }
  }
}

// A branch without watchers follows each move above it, whatever was read of it in between; a watcher that arrives on
// it, or is switched on again, hears of the next move.
TEST(Pose, AnUnwatchedBranchFollowsEveryMoveAbove) {
  TestWorld world;
  const auto top = SceneObject::Create("top");
  const auto topWatcher = top->AddComponent<EnabledWatcher>();
  const auto middle = SceneObject::Create("middle", top);
  const auto leaf = SceneObject::Create("leaf", middle);
  leaf->SetLocalPosition({0, 0, 1});
  EXPECT_THAT(leaf->Position(), Near({0, 0, 1}));

  // Only the top has a watcher, so nothing on the branch below asks to be told. The branch must
  // still notice that its placement is out of date.
  top->Move({1, 0, 0});
  // Looks at the middle but not at the leaf. The next move finds one of them placed and the other
  // not, and both have to follow.
  EXPECT_THAT(middle->Position(), Near({1, 0, 0}));
  top->Move({1, 0, 0});
  // Asked before Position, while the leaf is still unplaced, so the peek has to work through the
  // parents by itself.
  EXPECT_THAT(leaf->PeekPose().position, Near({2, 0, 1}));
  EXPECT_THAT(leaf->Position(), Near({2, 0, 1}));
  top->SetRotation(Quat::Euler(0, 90, 0));
  EXPECT_THAT(leaf->Position(), Near({3, 0, 0}));
  EXPECT_THAT(leaf->Forward(), Near({1, 0, 0}));
  // Each of the three changes came after a look below the top, which placed the top as well, so
  // none of them merged with the one before.
  EXPECT_EQ(topWatcher->moves, 3);

  const auto other = SceneObject::Create("other");
  other->SetPosition({0, 5, 0});
  middle->SetParent(other, Keep::LocalPose);
  EXPECT_THAT(leaf->Position(), Near({0, 5, 1}));
  // The old parent must have no hold left on the branch. The leaf was just placed under the new
  // one, and this move must not shift it.
  top->Move({1, 0, 0});
  EXPECT_THAT(leaf->Position(), Near({0, 5, 1}));

  const auto leafWatcher = leaf->AddComponent<EnabledWatcher>();
  other->Move({0, 1, 0});
  // The leaf was placed when its watcher began and is not looked at between these two moves, so
  // they count as one.
  other->Move({0, 1, 0});
  EXPECT_EQ(leafWatcher->moves, 1);
  EXPECT_THAT(leaf->Position(), Near({0, 7, 1}));
  // Switching the object off runs OnDisable, which ends the watching. The two moves that follow
  // must not reach the watcher, though a look at the middle lies between them.
  leaf->SetActive(false);
  other->Move({0, 1, 0});
  EXPECT_THAT(middle->Position(), Near({0, 8, 0}));
  other->Move({0, 1, 0});
  // Watching begins again here and places the leaf at height 9, so the single move that follows is
  // heard and brings the count to 2.
  leaf->SetActive(true);
  EXPECT_THAT(leaf->PeekPose().position, Near({0, 9, 1}));
  other->Move({0, 1, 0});
  EXPECT_EQ(leafWatcher->moves, 2);
  EXPECT_THAT(leaf->Position(), Near({0, 10, 1}));
}

// A peek works out what placing the object would, to the bit, down chains of every kind of local pose: moved, turned,
// scaled, flattened, and standing where the parent does; the signs of zeros count too.
TEST(Pose, APeekIsWhatPlacingGivesToTheBit) {
  TestWorld world;
  struct Local {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  // Each entry is the local pose of one link below the one before it. Plain links stand between
  // the others, so the path for an object at its parent's place is taken below several kinds of
  // parent; the link with a Y scale of zero has a matrix that cannot be inverted.
  const std::vector<Local> locals{
      {{}, {}, Vec3::ONE},
      {{0.3f, -1.7f, 2.9f}, Quat::Euler(13, -71, 5), Vec3::ONE},
      {{}, {}, Vec3::ONE},
      {{-0.0f, 0, 4.1f}, Quat::Euler(0, 33, 0), {1.5f, 0.5f, 2}},
      {{}, {}, Vec3::ONE},
      {{1e-3f, 250, -7}, Quat::Euler(-89, 2, 177), {1, 0, 1}},
      {{0.25f, 0, 0}, {}, Vec3::ONE},
      {{}, Quat::Euler(45, 45, 45), Vec3::ONE},
  };
  const auto top = SceneObject::Create("top");
  std::vector<Ref<SceneObject>> chain{top};
  for (const Local& local : locals) {
    chain.push_back(SceneObject::Create("link", chain.back()));
    chain.back()->SetLocalPosition(local.position);
    chain.back()->SetLocalRotation(local.rotation);
    chain.back()->SetLocalScale(local.scale);
  }
  // Compares the raw bits of three position and four rotation floats, since == takes 0 and -0 as
  // equal. The cast compiles only while Pose is exactly these seven floats in size.
  const auto bits = [](const Pose& pose) { return std::bit_cast<std::array<std::uint32_t, 7>>(pose); };
  std::mt19937 random(3);
  // Gives a value from -range to range in 2001 steps. A draw of 500 with a range of 180 gives (0.5
  // - 1) * 180 = -90.
  const auto any = [&random](float range) { return (static_cast<float>(random() % 2001) / 1000 - 1) * range; };
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    // Every other round lies far out, where neighbouring floats are up to 1/256 apart, so a sum
    // taken in another order would round differently and show.
    const bool far = round % 2 == 1;
    top->SetPose({any(far ? 4e4f : 3), any(far ? 2e3f : 3), round % 5 == 0 ? -0.0f : any(far ? 4e4f : 3)},
                 round % 7 == 0 ? Quat() : Quat::Euler(any(180), any(180), any(180)));
    // Changes a link in the middle of the chain as well, so that what lies above it and what lies
    // below it go out of date for different reasons.
    if (round % 3 == 0) chain[2]->SetLocalRotation(Quat::Euler(0, any(180), 0));
    std::vector<Pose> peeked;
    peeked.reserve(chain.size());
    // All peeks come before the first GetPose. A look places the links, and a peek after it could
    // simply read the placed pose and prove nothing.
    for (const auto& link : chain) peeked.push_back(link->PeekPose());
    for (std::size_t i = 0; i < chain.size(); ++i) ASSERT_EQ(bits(peeked[i]), bits(chain[i]->GetPose())) << i;
  }
}

// As NoMixOfMovesAndLooksLeavesAPlacementBehind, with watchers on only some objects, which come and go as their objects
// are switched off and on.
TEST(Pose, NoMixOfMovesLooksAndSwitchesLeavesAnUnwatchedPlacementBehind) {
  TestWorld world;
  const auto root = SceneObject::Create("root");
  std::vector<Ref<SceneObject>> nodes{root};
  std::vector<int> parents{-1};
  for (const int parent : {0, 0, 1, 1, 2, 3, 3, 5, 0, 9, 9, 9, 9, 9, 12, 12, 14, 15, 16}) {
    nodes.push_back(SceneObject::Create("node", nodes[parent]));
    parents.push_back(parent);
  }
  const int count = static_cast<int>(nodes.size());
  std::vector<Ref<EnabledWatcher>> watchers(count);
  // Every third node from 2 on gets a watcher and the other entries stay null, so watched and
  // unwatched objects mix along the same branches.
  for (int i = 2; i < count; i += 3) watchers[i] = nodes[i]->AddComponent<EnabledWatcher>();

  const auto chain = [&](int index) {
    std::vector<int> up;
    for (; index >= 0; index = parents[index]) up.push_back(index);
    return up;
  };
  const auto expected = [&](int index) {
    Vec3 sum;
    for (const int i : chain(index)) sum += nodes[i]->LocalPosition();
    return sum;
  };
  const auto isUnder = [&](int index, int ancestor) { return std::ranges::count(chain(index), ancestor) > 0; };
  // An object is active only if it and all its ancestors are switched on, and its watcher is
  // enabled exactly then.
  const auto enabled = [&](int index) {
    return std::ranges::all_of(chain(index), [&](int i) { return nodes[i]->IsActiveSelf(); });
  };

  std::mt19937 random(11);
  std::vector<bool> looked(count, true);  // a watcher looks when it begins
  const auto look = [&](int index) {
    for (const int i : chain(index)) looked[i] = true;
  };
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const int index = static_cast<int>(random() % count);
    const int action = static_cast<int>(random() % 8);
    const int newParent = static_cast<int>(random() % count);
    if (action < 2) {
      ASSERT_THAT(nodes[index]->Position(), Near(expected(index)));
      look(index);
      continue;
    }
    // A peek must leave no trace, so the model's flags stay as they are. If peeking placed
    // anything, a later round would count a call too many.
    if (action == 2) {
      ASSERT_THAT(nodes[index]->PeekPose().position, Near(expected(index)));
      continue;
    }
    std::vector<bool> wasEnabled(count);
    std::vector<int> before(count);
    for (int i = 0; i < count; ++i) {
      wasEnabled[i] = enabled(i);
      before[i] = watchers[i] ? watchers[i]->moves : 0;
    }
    std::vector<bool> told(count, false);
    // Call it after look and after the parents are updated, since it reads both. It notes who
    // should hear of the move, then marks the whole branch unplaced, including objects whose
    // watcher is missing or switched off.
    const auto tell = [&](int moved) {
      for (int i = 0; i < count; ++i) {
        if (!isUnder(i, moved)) continue;
        told[i] = looked[i] && wasEnabled[i];
        looked[i] = false;
      }
    };
    const bool canHang = index != 0 && newParent != parents[index] && !isUnder(newParent, index);
    if (action == 7) {
      nodes[index]->SetActive(!nodes[index]->IsActiveSelf());
    } else if (action < 5 || !canHang) {
      look(index);
      nodes[index]->Move({1, static_cast<float>(round), 0});
      tell(index);
    } else {
      const Keep keep = action == 5 ? Keep::LocalPose : Keep::WorldPose;
      look(index);
      nodes[index]->SetParent(nodes[newParent], keep);
      parents[index] = newParent;
      // Keeping the world pose needs the new parent's pose to work out the local one, so the new
      // parent's chain is placed too. The moved branch is still told and unplaced, though it stays
      // where it was.
      if (keep == Keep::WorldPose) look(newParent);
      tell(index);
    }
    for (int i = 0; i < count; ++i) {
      if (!watchers[i]) continue;
      // A watcher that comes on places its object and the ancestors. Without this the model would
      // expect silence at the next move. Switching itself tells nobody, so told is still false
      // throughout.
      if (enabled(i) && !wasEnabled[i]) look(i);
      EXPECT_EQ(watchers[i]->moves - before[i], told[i] ? 1 : 0) << "node " << i;
    }
  }
}

/// Writes its number down each time it is told, while enabled.
struct LoggingWatcher final : Component {
  // Set after AddComponent, when OnEnable has already run. That works because just OnMoved uses
  // it, but it has to be set before the first move.
  std::vector<int>* log = nullptr;
  int number = 0;

  void OnEnable() override { WatchPose(true); }
  void OnDisable() override { WatchPose(false); }
  void OnMoved() override { log->push_back(number); }
};

// Two trees alike, one of them with objects that keep a list of marking, live through the same random rounds of moves,
// looks, reparenting, reordering, switches, and watchers that come and go. Both tell the same watchers in the same
// order, and place each object at the same pose to the bit.
TEST(Pose, AListOfMarkingTellsWhatTheTreeWould) {
  TestWorld world;
  struct Twin {
    std::vector<Ref<SceneObject>> nodes;
    std::vector<Ref<LoggingWatcher>> watchers;
    std::vector<int> log;
  };
  std::array<Twin, 2> twins;
  std::vector<int> parents{-1};
  // Node i + 1 hangs under entry i. Node 20 ends up with twenty children, two from this line and
  // eighteen from the next, and the whole tree has 41 nodes.
  std::vector<int> layout{0, 0, 1, 1, 2, 3, 3, 5, 0, 9, 9, 9, 9, 9, 12, 12, 14, 15, 16, 1, 20, 20};
  layout.insert(layout.end(), 18, 20);  // a parent of many, whose unwatched children change places
  parents.insert(parents.end(), layout.begin(), layout.end());
  for (Twin& twin : twins) {
    for (const int parent : parents) {
      twin.nodes.push_back(SceneObject::Create("node", parent < 0 ? nullptr : twin.nodes[parent]));
    }
  }
  const int count = static_cast<int>(parents.size());
  // Counts, for each node of the second tree, the calls of SetMovesOften(true) not yet taken back,
  // so the rounds below never take back more than was given.
  std::vector<int> keepers(count, 0);
  // Just the second tree gets the lists; the first stays without them and serves as the reference.
  for (const int often : {0, 1, 9, 14}) {
    twins[1].nodes[often]->SetMovesOften(true);
    ++keepers[often];
  }
  int made = 0;  // each watcher's number, alike in both trees
  const auto addWatcher = [&](int index) {
    for (Twin& twin : twins) {
      const auto watcher = twin.nodes[index]->AddComponent<LoggingWatcher>();
      watcher->log = &twin.log;
      watcher->number = made;
      twin.watchers.push_back(watcher);
    }
    ++made;
  };
  // Mixes the rows of components: node 15 gets a watcher, a bystander and a second watcher, node 3
  // a watcher and a bystander, node 7 a lone watcher.
  for (int i = 1; i < count; i += 2) {
    addWatcher(i);
    for (Twin& twin : twins) {
      if (i % 3 == 0) twin.nodes[i]->AddComponent<Bystander>();
    }
    if (i % 5 == 0) addWatcher(i);
  }
  const auto isUnder = [&](int index, int ancestor) {
    for (; index >= 0; index = parents[index]) {
      if (index == ancestor) return true;
    }
    return false;
  };

  std::mt19937 random(5);
  int told = 0;
  for (int round = 0; round < 10000; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const int index = static_cast<int>(random() % count);
    const int action = static_cast<int>(random() % 14);
    const int other = static_cast<int>(random() % count);
    const float amount = static_cast<float>(random() % 100) / 10;
    // Decided once for both trees, and the parents are updated after both have changed. Updating
    // them inside the loop would have the second tree judged by a different layout.
    const bool canHang = action == 6 && index != 0 && !isUnder(other, index);
    for (Twin& twin : twins) twin.log.clear();
    for (Twin& twin : twins) {
      SceneObject& node = *twin.nodes[index];
      // Marks the second pass. Actions that touch the second tree alone, or that handle both trees
      // in one go, run there so that they happen once a round.
      const bool once = &twin == &twins[1];
      if (action == 0) {
        node.GetPose();
      } else if (action < 3) {
        for (const auto& each : twin.nodes) each->GetPose();
      } else if (action == 3) {
        node.PeekPose();
      } else if (action == 4) {
        node.Move({amount, 1, 0});
      } else if (action == 5) {
        node.SetLocalRotation(Quat::Euler(amount * 10, 0, amount));
      } else if (canHang) {
        node.SetParent(twin.nodes[other], amount < 5 ? Keep::LocalPose : Keep::WorldPose);
      } else if (action == 7) {
        node.SetSiblingIndex(static_cast<int>(amount));
      } else if (action == 8 && index != 0) {
        node.SetActive(amount < 8);  // mostly on, or little would be told
      } else if (action == 9 && once) {
        // With nothing to take back it has to switch on; otherwise amount decides, at about even
        // odds.
        const bool often = amount < 5 || keepers[index] == 0;
        node.SetMovesOften(often);
        keepers[index] += often ? 1 : -1;
      } else if (action == 10 && once && amount < 4 && !twin.watchers.empty()) {
        // One position serves both trees, because their watchers are added and erased in step.
        const int at = other % static_cast<int>(twin.watchers.size());
        for (Twin& each : twins) {
          DestroyImmediate(each.watchers[at]);
          each.watchers.erase(each.watchers.begin() + at);
        }
      } else if (action == 11 && once) {
        addWatcher(index);
      } else if (action > 11) {
        // Picks among the nodes that began with a list, so those lists see far more moves than
        // random choice would give them.
        twin.nodes[std::array{0, 1, 9, 14}[other % 4]]->SetPose({amount, 0, 1}, Quat::Euler(0, amount, 0));
      }
    }
    if (canHang) parents[index] = other;
    ASSERT_EQ(twins[0].log, twins[1].log);
    told += static_cast<int>(twins[0].log.size());
    for (int i = 0; i < count; ++i) {
      // Peeks rather than looks, so the check itself places nothing and objects can stay unplaced
      // from one round to the next.
      ASSERT_TRUE(twins[0].nodes[i]->PeekPose() == twins[1].nodes[i]->PeekPose()) << "node " << i;
    }
  }
  EXPECT_GT(told, 3000);  // the rounds are not idle
}

// What is destroyed below an object that keeps a list of marking leaves the list with it, before it is freed: a branch
// with watchers, a lone watcher, a branch that watches nothing, and one destroyed at the end of the frame.
TEST(Pose, AListOfMarkingTellsNothingThatIsDestroyed) {
  TestWorld world;
  std::vector<int> log;
  const auto body = SceneObject::Create("body");
  body->SetMovesOften(true);
  const auto watch = [&](const Ref<SceneObject>& node, int number) {
    const auto watcher = node->AddComponent<LoggingWatcher>();
    watcher->log = &log;
    watcher->number = number;
    return watcher;
  };
  const auto branch = SceneObject::Create("branch", body);
  const auto leaf = SceneObject::Create("leaf", branch);
  const auto bare = SceneObject::Create("bare", body);
  SceneObject::Create("bud", bare);
  const auto twig = SceneObject::Create("twig", body);
  watch(body, 0);
  watch(branch, 1);
  watch(leaf, 2);
  const auto lone = watch(twig, 3);
  watch(twig, 4);
  // The looks after the move place the objects again, so that every watcher still alive is due at
  // the next move. The log is written during the move, before the frame ends.
  const auto moveAndLook = [&] {
    log.clear();
    body->Move({1, 0, 0});
    for (const auto& node : {body, branch, leaf, twig, bare}) {
      if (node) node->GetPose();
    }
    world.Step();  // frees what was destroyed
    return log;
  };
  // Children are told before their parent: the leaf, the branch, both watchers of the twig in the
  // order they were added, then the body.
  EXPECT_EQ(moveAndLook(), (std::vector<int>{2, 1, 3, 4, 0}));

  DestroyImmediate(branch);
  EXPECT_EQ(moveAndLook(), (std::vector<int>{3, 4, 0}));
  DestroyImmediate(lone);
  EXPECT_EQ(moveAndLook(), (std::vector<int>{4, 0}));
  DestroyImmediate(bare);
  EXPECT_EQ(moveAndLook(), (std::vector<int>{4, 0}));
  // Takes effect at the end of the frame. The next move comes before that, so number 4 is still
  // told once and is gone the time after.
  Destroy(twig);
  EXPECT_EQ(moveAndLook(), (std::vector<int>{4, 0})) << "destroyed at the end of the frame";
  EXPECT_EQ(moveAndLook(), (std::vector<int>{0}));
}

TEST(Pose, AShiftMovesEachRootAsItsModeSays) {
  TestWorld world;
  const auto unit = world.SpawnJson("{}", {1, 0, 0});
  const auto screen = world.SpawnJson(R"({"shiftMode": "Stay"})");
  const auto folder = world.SpawnJson(R"({"shiftMode": "MoveChildren", "children": {"Tree": {}}})");
  unit->KeepAcrossScenes();
  // The origin goes the opposite way: position 1 - 2016 = -2015 plus origin 2016 is still 1. These
  // are whole numbers that a float holds exactly, hence the plain EXPECT_EQ.
  World::Shift({-2016, 0, 0});
  EXPECT_EQ(unit->Position().x + World::Origin().x, 1);
  EXPECT_EQ(unit->Position().x, -2015);
  EXPECT_EQ(folder->Child(0)->Position().x, -2016);
  EXPECT_EQ(std::pair(screen->Position().x, folder->Position().x), std::pair(0.0f, 0.0f));
}

// A folder's children move through the world, whether the folder is turned or not, and whether they were placed since
// their last move or not.
TEST(Pose, AShiftMovesAFoldersChildrenThroughTheWorld) {
  for (const bool turned : {false, true}) {
    TestWorld world;
    const auto folder = world.SpawnJson(R"({"shiftMode": "MoveChildren", "children": {"Placed": {}, "Moved": {}}})");
    if (turned) folder->SetLocalRotation(Quat::AngleAxis(90, Vec3::UP));
    const auto placed = folder->Child(0);
    const auto moved = folder->Child(1);
    placed->SetLocalPosition({3, 4, 5});
    const Vec3 placedAt = placed->Position();
    moved->SetLocalPosition({-7, 1, 2});
    // Worked out through the folder, because asking the child for its position would place it, and
    // an unplaced child is the case wanted here.
    const Vec3 movedAt = folder->TransformPoint({-7, 1, 2});
    EXPECT_FALSE(moved->IsPlaced());

    // The shift is given in world axes. Under the turned folder it has to be turned back before it
    // can be added to a child's local position.
    World::Shift({-2016, 1, 48});
    EXPECT_THAT(placed->Position(), Near(placedAt + Vec3{-2016, 1, 48})) << turned;
    EXPECT_THAT(moved->Position(), Near(movedAt + Vec3{-2016, 1, 48})) << turned;
    EXPECT_EQ(folder->Position(), Vec3::ZERO);
  }
}

// An object that stands where its parent does takes the parent's matrix as it is, where that is what the product
// would give to the bit; the signs of zeros are where the two could part. Two levels, so the parent is a product too.
TEST(Pose, AnObjectAtItsParentsPlaceIsPlacedAsTheProductPlacesIt) {
  struct Case {
    const char* what;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  const Case cases[] = {
      {"turned every way", {1.5f, -2, 3e4f}, Quat::Euler(10, 20, 30), {1, 2, 3}},
      {"unturned at the origin", {}, {}, Vec3::ONE},
      {"a negative zero in its place", {-0.0f, 7, -3}, Quat::Euler(0, 45, 0), Vec3::ONE},
      {"a half turn", {4, 5, 6}, Quat::AngleAxis(180, Vec3::UP), Vec3::ONE},
      {"flattened", {4, 5, 6}, Quat::Euler(5, 6, 7), {1, 0, 1}},
      {"mirrored", {-1, -2, -3}, Quat::Euler(-30, 60, -90), {-1, 1, -0.5f}},
  };
  // Both compare equal to no move and no turn, yet the second differs in its sign bits, so a test
  // for the shortcut by == alone could give other bits than the product.
  const Case locals[] = {
      {"plain", {}, {}, Vec3::ONE},
      {"with negative zeros", {-0.0f, 0, -0.0f}, {-0.0f, 0, -0.0f, 1}, Vec3::ONE},
  };
  const auto bits = [](const Mat4& matrix) { return std::bit_cast<std::array<std::uint32_t, 16>>(matrix); };
  const auto turnBits = [](Quat turn) { return std::bit_cast<std::array<std::uint32_t, 4>>(turn); };
  for (const Case& top : cases) {
    for (const Case& middle : cases) {
      for (const Case& local : locals) {
        SCOPED_TRACE(testing::Message() << top.what << ", then " << middle.what << ", then " << local.what);
        TestWorld world;
        const auto root = SceneObject::Create("Root");
        const auto parent = SceneObject::Create("Parent", root);
        const auto child = SceneObject::Create("Child", parent);
        root->SetLocalPosition(top.position);
        root->SetLocalRotation(top.rotation);
        root->SetLocalScale(top.scale);
        parent->SetLocalPosition(middle.position);
        parent->SetLocalRotation(middle.rotation);
        parent->SetLocalScale(middle.scale);
        child->SetLocalPosition(local.position);
        child->SetLocalRotation(local.rotation);

        const Mat4 above = Mat4::Compose(top.position, top.rotation, top.scale) *
                           Mat4::Compose(middle.position, middle.rotation, middle.scale);
        EXPECT_EQ(bits(parent->LocalToWorld()), bits(above));
        EXPECT_EQ(bits(child->LocalToWorld()), bits(above * Mat4::Compose(local.position, local.rotation)));
        // Multiplied from the top down, as float products grouped another way may differ in the
        // last bit.
        const Quat turn = top.rotation * middle.rotation * local.rotation;
        EXPECT_EQ(turnBits(child->Rotation()), turnBits(turn));
      }
    }
  }
}

TEST(HeightMap, IsSampledOnItsTwoTriangles) {
  HeightMap map;
  // Two bytes a height make a grid of two by two, zero but for the last corner at full height. The
  // length is given because the zeros would otherwise end the string.
  map.LoadFile(std::string_view("\0\0\0\0\0\0\xff\xff", 8));
  EXPECT_FLOAT_EQ(map.Sample({0.5f, 0.5f}), 0);
  // The first sample lies on the diagonal between the two zero corners, where the triangles meet.
  // Beyond it the height is x + y - 1, here 0.5, and a sample outside the map takes the edge.
  EXPECT_FLOAT_EQ(map.Sample({0.75f, 0.75f}), 0.5f);
  EXPECT_FLOAT_EQ(map.Sample({2, 2}), 1);
  // Over a size of (10, 10, 20) the corner rises 10 across 10 in X and across 20 in Z. The slopes
  // are 1 and 0.5, and the normal leans against both.
  EXPECT_THAT(map.Normal({0.9f, 0.9f}, {10, 10, 20}), Near(Vec3{-1, 1, -0.5f}.Normalized()));

  // A block two wide that starts at column -1 and row 1. Of its four values only 0.2 falls on the
  // map, at column 0 of row 1; the others are dropped.
  map.Write(-1, 1, 2, std::array{0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_THAT(std::vector(map.Heights().begin(), map.Heights().end()), testing::ElementsAre(0, 0, 0.2f, 1));
  EXPECT_THROW(map.LoadFile(std::string(32, 'x')), ContentError);
}

}  // namespace
}  // namespace velkor
