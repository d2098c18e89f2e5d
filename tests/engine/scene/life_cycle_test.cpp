#include "engine/base/memory_use.h"
#include "engine/scene/internal/update_lists.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct Script {
  std::string heard;
  std::map<std::string, std::function<void(Component&)>> actions;  ///< by "name.Hook", each done once
};

WorldLocal<Script> script;

std::string Heard() { return std::exchange(script->heard, {}); }
void On(const std::string& event, std::function<void(Component&)> action) {
  script->actions[event] = std::move(action);
}

/// Notes each hook as "name.Hook ", and does what the test has asked for at that point.
class Probe : public Component {
 public:
  void Note(std::string_view hook) {
    const std::string event = fmt::format("{}.{}", Name(), hook);
    script->heard += event + ' ';
    if (auto action = script->actions.extract(event)) action.mapped()(*this);
  }

 private:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("Enable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("Disable"); }
  void OnDestroy() override { Note("Destroy"); }
};

struct EarlyProbe final : Probe {
  static constexpr int EXECUTION_ORDER = -1;
};

class FrameProbe final : public Probe {
  void FixedUpdate() override { Note("Fixed"); }
  void LateUpdate() override { Note("Late"); }
};

/// A probe whose frame's update can be rested and woken.
class Sleeper final : public Probe {
 public:
  void Rest() { RestUpdate(UpdateKind::Frame); }
  void Wake() { WakeUpdate(UpdateKind::Frame); }
};

/// Holds many small blocks, as the units of a match do, so that they lie in the shared heap and not on pages of their
/// own.
class Ballast final : public Component {
 public:
  static constexpr int BLOCKS = 20'000;
  static constexpr std::size_t BLOCK_BYTES = 2000;

  Ballast() {
    for (int i = 0; i < BLOCKS; ++i) _blocks.push_back(std::vector<char>(BLOCK_BYTES, 'x'));
  }

 private:
  std::vector<std::vector<char>> _blocks;
};

const RegisterTypes<Probe, EarlyProbe, Sleeper, Ballast> registered;

Ref<SceneObject> Make(std::string_view name, Ref<SceneObject> parent = {}) {
  const auto object = SceneObject::Create(name, parent);
  object->AddComponent<Probe>();
  return object;
}

struct LifeCycle : testing::Test {
  /// a holds b, c stands apart, and all have started.
  void MakeThree() {
    a = Make("a");
    b = Make("b", a);
    c = Make("c");
    world.Step();
    Heard();
  }

  /// p0 to p<count - 1>, all started, with gaps where p1 and p3 left the update list.
  std::vector<Ref<SceneObject>> MakeRowWithGaps(int count) {
    std::vector<Ref<SceneObject>> p;
    for (int i = 0; i < count; ++i) p.push_back(Make(fmt::format("p{}", i)));
    world.Step();
    p[1]->SetActive(false);
    p[3]->SetActive(false);
    return p;
  }

  TestWorld world;
  Ref<SceneObject> a, b, c;
};

TEST_F(LifeCycle, WakesByExecutionOrderThenTreeOrder) {
  const auto tree = world.SpawnJson(R"({"children": {
      "a": {"components": {"Probe": {}}, "children": {"off": {"components": {"Probe": {"enabled": false}}}}},
      "asleep": {"active": false, "components": {"Probe": {}}},
      "early": {"components": {"EarlyProbe": {}}}}})");
  EXPECT_EQ(Heard(), "early.Awake early.Enable a.Awake a.Enable off.Awake ");
  world.Step();
  EXPECT_EQ(Heard(), "early.Start a.Start early.Update a.Update ");

  const auto copy = InstantiateInactive(tree);
  DestroyImmediate(copy);
  EXPECT_EQ(Heard(), "");

  Destroy(tree);
  EXPECT_TRUE(tree);
  world.Step();
  EXPECT_EQ(Heard(), "early.Update a.Update early.Disable a.Disable early.Destroy a.Destroy off.Destroy ");
  EXPECT_TRUE(tree.WasDestroyed());
}

Task<> NoteAfter(Probe& probe, Wait wait, const char* note) {
  co_await wait;
  probe.Note(note);
}

TEST_F(LifeCycle, RunsAFrameInOrder) {
  const auto probe = SceneObject::Create("p")->AddComponent<FrameProbe>();
  probe->StartTask(NoteAfter(*probe, EndOfFrame(), "End"));
  probe->StartTask(NoteAfter(*probe, NextFrame(), "Task"));
  probe->StartTask(NoteAfter(*probe, PhysicsStep(), "Step"));
  probe->Listen(World::On(Phase::Input), [=] { probe->Note("Input"); });
  probe->Listen(World::On(Phase::Physics), [=] { probe->Note("Solve"); });
  probe->Listen(World::On(Phase::Draw), [=] { probe->Note("Draw"); });
  Destroy(probe);
  Heard();
  world.SetFrameRate(25);
  world.Step(2);
  EXPECT_EQ(Heard(),
            "p.Input p.Start p.Fixed p.Solve p.Step p.Fixed p.Solve p.Update p.Task p.Late p.Draw p.End p.Disable "
            "p.Destroy ");
}

TEST_F(LifeCycle, HooksMayCreateDisableAndDestroyDuringAPass) {
  MakeThree();
  On("a.Update", [&](Component& self) {
    Make("new");
    b->SetActive(false);
    DestroyImmediate(self.Node());
    EXPECT_EQ(self.Name(), "a");
  });
  world.Step();
  EXPECT_EQ(Heard(), "a.Update new.Awake new.Enable b.Disable a.Disable a.Destroy b.Destroy c.Update new.Start ");
  world.Step();
  EXPECT_EQ(Heard(), "c.Update new.Update ");
}

// Each leaver leaves a gap, which the next pass closes as it goes: whoever leaves during that pass, before or after
// the pass has reached it, and whoever leaves after it, must leave from its own place.
TEST_F(LifeCycle, LeaversLeaveFromTheirOwnPlacesWhileTheGapsClose) {
  const std::vector<Ref<SceneObject>> p = MakeRowWithGaps(6);
  Heard();
  On("p2.Update", [&](Component&) {
    p[0]->SetActive(false);
    p[4]->SetActive(false);
    p[1]->SetActive(true);
  });
  world.Step();
  EXPECT_EQ(Heard(), "p0.Update p2.Update p0.Disable p4.Disable p1.Enable p5.Update ");
  world.Step();
  EXPECT_EQ(Heard(), "p2.Update p5.Update p1.Update ");
  p[2]->SetActive(false);
  p[3]->SetActive(true);
  world.Step();
  EXPECT_EQ(Heard(), "p2.Disable p3.Enable p5.Update p1.Update p3.Update ");
  p[5]->SetActive(false);
  world.Step();
  EXPECT_EQ(Heard(), "p5.Disable p1.Update p3.Update ");
}

// The lists keep count of their gaps, so that they close them once there are enough: a pass that closes them closes
// those that leavers make ahead of it, and counts those they leave behind it, which the next pass closes.
TEST_F(LifeCycle, APassThatClosesTheGapsCountsThoseLeftBehindIt) {
  using detail::Hook, detail::UpdateLists;
  struct Case {
    const char* who;
    std::vector<int> leave;  ///< during p2's update
  };
  for (const auto& [who, leave] : {Case{"one already passed", {0}}, Case{"the one updating", {2}},
                                   Case{"one not reached", {4}}, Case{"all of them", {4, 2, 0}}}) {
    SCOPED_TRACE(who);
    World::ReturnFreeMemoryNow();
    const std::vector<Ref<SceneObject>> p = MakeRowWithGaps(6);
    const auto before = UpdateLists::Count(Hook::Update);
    ASSERT_EQ(before.gaps, 2u);
    On("p2.Update", [&](Component&) {
      for (const int i : leave) p[i]->SetActive(false);
    });
    world.Step();
    const auto after = UpdateLists::Count(Hook::Update);
    EXPECT_EQ(after.members, before.members - leave.size());
    world.Step();
    EXPECT_EQ(UpdateLists::Count(Hook::Update).gaps, 0u) << "the next pass closes them";
    EXPECT_EQ(UpdateLists::Count(Hook::Update).members, after.members);
    for (const auto& object : p) DestroyImmediate(object);
    Heard();
  }
}

// A resting member is passed over in its own place, which it keeps while the gaps round it close, and wakes into
// that place: in the same pass if it is woken before the pass reaches it. Leaving forgets the rest.
TEST_F(LifeCycle, ARestingUpdateKeepsItsPlace) {
  std::vector<Ref<Sleeper>> p;
  for (int i = 0; i < 4; ++i) p.push_back(SceneObject::Create(fmt::format("p{}", i))->AddComponent<Sleeper>());
  world.Step();
  Heard();
  p[1]->Rest();
  p[3]->Rest();
  world.Step();
  EXPECT_EQ(Heard(), "p0.Update p2.Update ");
  p[0]->Node().SetActive(false);
  p[2]->Node().SetActive(false);
  p[1]->Wake();
  world.Step();
  EXPECT_EQ(Heard(), "p0.Disable p2.Disable p1.Update ");
  p[0]->Node().SetActive(true);
  world.Step();
  EXPECT_EQ(Heard(), "p0.Enable p1.Update p0.Update ");
  On("p1.Update", [&](Component&) { p[3]->Wake(); });
  On("p3.Update", [&](Component&) { p[1]->Rest(); });
  world.Step();
  world.Step();
  EXPECT_EQ(Heard(), "p1.Update p3.Update p0.Update p3.Update p0.Update ");
  p[1]->Node().SetActive(false);
  p[1]->Node().SetActive(true);
  world.Step();
  EXPECT_EQ(Heard(), "p1.Disable p1.Enable p3.Update p0.Update p1.Update ");
}

// Giving memory back closes the gaps at once: the order stays, and a later leaver still leaves from its own place.
TEST_F(LifeCycle, ReturningMemoryClosesTheGapsInOrder) {
  const std::vector<Ref<SceneObject>> p = MakeRowWithGaps(5);
  World::ReturnFreeMemoryNow();
  p[4]->SetActive(false);
  p[1]->SetActive(true);
  Heard();
  world.Step();
  EXPECT_EQ(Heard(), "p0.Update p2.Update p1.Update ");
}

TEST_F(LifeCycle, AnObjectMayBackOutWhileItWakes) {
  const std::pair<std::function<void(Component&)>, const char*> cases[] = {
      {[](Component& self) { self.SetEnabled(false); }, "a.Awake b.Awake b.Enable "},
      {[](Component& self) { self.Node().SetActive(false); }, "a.Awake "},
      {[](Component& self) { DestroyImmediate(self); }, "a.Awake a.Destroy b.Awake b.Enable "},
      {[](Component& self) { DestroyImmediate(self.Node().Root()); }, "a.Awake a.Destroy "},
  };
  for (const auto& [action, expected] : cases) {
    On("a.Awake", action);
    world.SpawnJson(
        R"({"children": {"a": {"components": {"Probe": {}}, "children": {"b": {"components": {"Probe": {}}}}}}})");
    EXPECT_EQ(Heard(), expected);
  }
}

TEST_F(LifeCycle, ReparentingFollowsTheNewParentsState) {
  MakeThree();
  c->SetActive(false);
  On("a.Update", [&](Component&) { b->SetParent(c); });
  world.Step();
  b->SetParent({});
  world.Step();
  EXPECT_EQ(Heard(), "c.Disable a.Update b.Disable b.Enable a.Update b.Update ");
  EXPECT_THROW(a->SetParent(Make("child", a)), std::logic_error);
}

TEST_F(LifeCycle, ABranchCarriedOutOfADyingTreeSurvives) {
  MakeThree();
  On("a.Destroy", [&](Component&) {
    b->SetParent(c);
    Make("late", a);
  });
  DestroyImmediate(a);
  EXPECT_EQ(Heard(), "a.Disable b.Disable a.Destroy late.Awake late.Enable b.Enable late.Disable late.Destroy ");
  world.Step();
  EXPECT_EQ(Heard(), "c.Update b.Update ");
}

TEST_F(LifeCycle, ADyingChildMayDestroyItsParent) {
  MakeThree();
  On("b.Disable", [&](Component&) {
    DestroyImmediate(b);
    DestroyImmediate(a);
  });
  DestroyImmediate(b);
  EXPECT_EQ(Heard(), "b.Disable a.Disable a.Destroy b.Destroy ");
  EXPECT_FALSE(a || b);
}

TEST_F(LifeCycle, AListenerDestroyedInASignalIsNotTold) {
  MakeThree();
  Signal<int> signal;
  c->GetComponent<Probe>()->Listen(signal, [&] { DestroyImmediate(a); });
  b->GetComponent<Probe>()->Listen(signal, [](int) { ADD_FAILURE(); });
  signal(1);
  EXPECT_FALSE(b);
}

TEST_F(LifeCycle, SignalsAndTasksMayCreateDisableAndReparent) {
  const std::function<void()> rearrange = [&] {
    c->SetActive(false);
    b->SetParent(c);
    Make("d", a);
  };
  const auto expectRearranged = [&] {
    EXPECT_THAT(Heard(), HasSubstr("c.Disable b.Disable d.Awake d.Enable "));
    world.Step();
    EXPECT_EQ(Heard(), "d.Start a.Update d.Update ");
    for (const auto root : {a, c}) Destroy(root);
    world.Step();
  };

  MakeThree();
  Signal<> signal;
  const Connection listening = signal.Connect(rearrange);
  signal();
  expectRearranged();

  MakeThree();
  StartWorldTask([](std::function<void()> action) -> Task<> {
    co_await EndOfFrame();
    action();
  }(rearrange));
  world.Step();
  expectRearranged();
}

TEST_F(LifeCycle, AHookThatThrowsIsLoggedAndTheFrameGoesOn) {
  MakeThree();
  On("b.Update", [](Component&) { Ref<SceneObject>()->SetActive(true); });
  world.Step();
  EXPECT_EQ(Heard(), "a.Update b.Update c.Update ");
  EXPECT_THAT(world.TakeErrors(), ElementsAre(HasSubstr("Probe::Update on a/b")));
}

TEST_F(LifeCycle, DelayedDestructionKeepsScaledTime) {
  MakeThree();
  Time::SetScale(0.5f);
  Destroy(a, 1);
  world.Step(119);
  EXPECT_TRUE(a);
  world.Step();
  EXPECT_FALSE(a);

  // Its place in the table is taken by others, and the old reference stays false.
  for (int i = 0; i < 10; ++i) Make("other");
  EXPECT_TRUE(a.WasDestroyed());
  EXPECT_FALSE(Ref<SceneObject>().WasDestroyed());
}

// What a frame destroys is freed at its end, so the memory can go back to the system only after that.
TEST_F(LifeCycle, FreedMemoryGoesBackToTheSystemAfterTheFrameOrAtOnce) {
#ifndef __GLIBC__
  GTEST_SKIP() << "only the GNU allocator is told to give memory back";
#endif
#ifdef __has_feature
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer's allocator keeps what is freed";
#endif
#endif
  const auto ballast = world.Add<Ballast>();
  const std::vector<char> above(100'000, 'x');  // taken from the top, it keeps the freed blocks inside the heap
  world.Step();
  const double held = ResidentMegabytes();
  ASSERT_GT(held, 0);

  DestroyImmediate(ballast->Node());
  std::vector<double> seen;  // by what is told once it is done
  World::ReturnFreeMemoryAfterFrame([&] { seen.push_back(ResidentMegabytes()); });
  world.Step();
  world.Step();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_LT(seen[0], held - 30);

  // A task that builds the next large thing gives back what the last one left in this frame before it starts.
  DestroyImmediate(world.Add<Ballast>()->Node());
  World::ReturnFreeMemoryAfterFrame([&] { seen.push_back(ResidentMegabytes()); });
  World::ReturnFreeMemoryNow();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_LT(seen[1], held - 30);
  world.Step();
  EXPECT_EQ(seen.size(), 2u) << "told twice";
}

}  // namespace
}  // namespace velkor
