/*
 * Starts coroutine tasks on a component, steps the world frame by frame, and checks on which frame
 * a wait ends, how results and exceptions reach the awaiting task, and what ends a task early.
 * Leaf and Outer write their progress into a shared trace, and their scope exits show the order in
 * which an ended task unwinds.
 */
#include "engine/base/scope_exit.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct Owner final : Component {};

struct Tasks : testing::Test {
  /// Notes "name+" on the way in, "name." if it gets to its end, and "name-" on any way out.
  Task<> Leaf(std::string name, int framesBeforeAction, std::function<void()> action) {
    trace += name + "+ ";
    const ScopeExit leave([&] { trace += name + "- "; });
    // With zero frames the action runs inside StartTask itself, before the caller has a handle.
    if (framesBeforeAction > 0) co_await Frames(framesBeforeAction);
    action();
    trace += "acted ";
    co_await NextFrame();
    trace += name + ". ";
  }

  Task<> Outer(int framesBeforeAction, std::function<void()> action) {
    const ScopeExit leave([&] { trace += "outer- "; });
    co_await Leaf("inner", framesBeforeAction, action);
    trace += "outer. ";
  }

  // Declared before the world and so destroyed after it, which keeps it alive for tasks that
  // unwind while the world goes down.
  std::string trace;
  TestWorld world;
  Ref<Owner> owner = world.Add<Owner>();
};

Task<> Await(Wait wait) { co_await wait; }

TEST_F(Tasks, WaitsEndOnTheRightFrame) {
  // Counts the frames until the task is done, or gives -1 if it is still running when the time
  // allowed is up.
  const auto framesOf = [&](Wait wait) {
    const int start = Time::FrameCount();
    const TaskHandle task = owner->StartTask(Await(std::move(wait)));
    return world.RunUntil([&] { return !task.IsRunning(); }, 5) ? Time::FrameCount() - start : -1;
  };
  world.SetFrameRate(50);
  EXPECT_EQ(framesOf(Seconds(1)), 50);
  EXPECT_EQ(framesOf(Seconds(0)), 1);
  EXPECT_EQ(framesOf(Until([] { return true; })), 0);
  EXPECT_EQ(framesOf(Until([due = Time::FrameCount() + 4] { return Time::FrameCount() >= due; })), 4);
  EXPECT_EQ(framesOf(Finished(owner->StartTask(Await(Frames(7))))), 7);
  // Stops game time. Frames and real seconds go on, 0.5 s at 50 frames a second being 25, while
  // game seconds and physics steps do not come.
  Time::SetScale(0);
  EXPECT_EQ(framesOf(Frames(3)), 3);
  EXPECT_EQ(framesOf(RealSeconds(0.5f)), 25);
  EXPECT_EQ(framesOf(Seconds(0.1f)), -1);
  EXPECT_EQ(framesOf(PhysicsStep()), -1);
}

Task<std::unique_ptr<int>> Produce(int value, int frames) {
  if (frames > 0) co_await Frames(frames);
  if (value < 0) throw std::runtime_error("negative");
  co_return std::make_unique<int>(value);
}

Task<> Sum(int& sum) {
  // Runs from this call on, beside the awaits below. It is done at frame 3, so the sum goes 10 at
  // once, 110 at frame 1 and 111 at frame 3.
  auto started = Produce(1, 3);
  sum += *co_await Produce(10, 0);
  sum += *co_await Produce(100, 1);
  sum += *co_await started;
  try {
    co_await Produce(-1, 1);
  } catch (const std::runtime_error&) {
    sum += 1000;
  }
  // Nothing catches this one, so the task ends here, the sum is not reset, and the error is
  // logged.
  co_await Produce(-1, 1);
  sum = 0;
}

TEST_F(Tasks, PassOnResultsAndExceptions) {
  int sum = 0;
  owner->StartTask(Sum(sum));
  EXPECT_EQ(sum, 10);
  world.Step(3);
  EXPECT_EQ(sum, 111);
  world.Step(2);
  EXPECT_EQ(sum, 1111);
  EXPECT_THAT(world.TakeErrors(), ElementsAre(HasSubstr("negative")));
}

TEST_F(Tasks, EndWithTheirOwnerAsTheirKindSays) {
  const TaskHandle tied = owner->StartTask(Leaf("tied", 100, [] {}));
  const TaskHandle detached = owner->StartDetachedTask(Leaf("detached", 100, [] {}));
  // Disabling the component ends neither task. Deactivating its object ends the tied one, and the
  // detached one lasts until the owner is destroyed.
  owner->SetEnabled(false);
  EXPECT_TRUE(tied.IsRunning());
  owner->Node().SetActive(false);
  EXPECT_FALSE(tied.IsRunning());
  EXPECT_TRUE(detached.IsRunning());
  DestroyImmediate(owner);
  EXPECT_EQ(trace, "tied+ detached+ tied- detached- ");
}

TEST_F(Tasks, OneThatEndsItselfRunsOnToItsNextWaitAndUnwindsInsideOut) {
  TaskHandle handle;
  const std::function<void()> endings[] = {
      [&] { DestroyImmediate(owner->Node()); },
      [&] { owner->Node().SetActive(false); },
      [&] { owner->StopTasks(); },
      [&] { handle.Cancel(); },
  };
  for (const int framesBefore : {0, 1}) {
    // Until its first wait it has not been handed over, so only the fate of its owner can end it.
    for (const auto& ending : std::span(endings, framesBefore == 0 ? 2 : 4)) {
      Owner& current = *(owner = world.Add<Owner>());
      handle = current.StartTask(Outer(framesBefore, ending));
      world.Step(3);
      // The word "acted" shows that the code ran on after its own ending; the missing "inner."
      // shows that it did not come back from the next wait.
      EXPECT_EQ(std::exchange(trace, {}), "inner+ acted inner- outer- ");
      EXPECT_FALSE(handle.IsRunning());
    }
  }
}

// Takes the handle by reference, because it is assigned only after this task was made. The wait
// gives that assignment time to happen.
Task<> CancelAndReturn(TaskHandle& handle) {
  co_await NextFrame();
  handle.Cancel();
}

Task<> FailAfter(Task<> task) {
  co_await task;
  ADD_FAILURE() << "a cancelled task went on";
}

TEST_F(Tasks, ACancelledTaskIsNeverResumed) {
  TaskHandle byChild, byCondition, byNeighbour;
  byChild = owner->StartTask(FailAfter(CancelAndReturn(byChild)));
  byCondition = owner->StartTask(FailAfter(Await(Until([&] {
    byCondition.Cancel();
    return Time::FrameCount() > 0;
  }))));
  // Both tasks are due on the same frame, and the one that cancels was started first.
  owner->StartTask(CancelAndReturn(byNeighbour));
  byNeighbour = owner->StartTask(FailAfter(Await(NextFrame())));
  world.Step(2);
  EXPECT_FALSE(byChild.IsRunning() || byCondition.IsRunning() || byNeighbour.IsRunning());
}

}  // namespace
}  // namespace velkor
