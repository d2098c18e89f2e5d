/*
 * Resumes suspended coroutines from one wait list per point of the frame, and keeps the links
 * between tasks that await one another. `Wait::Begin` puts a wait in its list;
 * `WaitList::ResumeDue` tests the waits there and passes the task of a finished one to `RunChain`
 * through `next`. `resumed` marks the task being run or tested, so that `TaskState::Cancel` can
 * tell whether a coroutine frame is in use and must outlive the current stretch. A started task is
 * kept by a `TaskGroup`, while a `TaskHandle` merely observes it.
 */
#include "engine/scene/task.h"

#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/internal/clocks.h"
#include "engine/scene/internal/scheduler.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace detail {
namespace {

// Only `WaitList::ResumeDue` resumes a task, so there is one at a time. A task in its first stretch, before any wait,
// is not counted: nobody holds it yet, so nobody can cancel it.
constinit TaskState* resumed = nullptr;
constinit TaskState* next = nullptr;
constinit std::vector<TaskState*> cancelledWhileRunning;

WorldLocal<TaskGroup> worldTasks;

// Follows the awaiters up from the resumed task. If A awaits B and B is running, both are in use,
// since A's frame may own B's.
bool IsInUse(const TaskState& task) {
  for (const TaskState* user = resumed; user; user = user->awaiter) {
    if (user == &task) return true;
  }
  return false;
}

void DestroyCancelled() {
  // Cleared first, so that a task cancelled by the destructors below is destroyed at once and not
  // queued again.
  resumed = nullptr;
  for (TaskState* task : std::exchange(cancelledWhileRunning, {})) task->coroutine.destroy();
}

/// Resumes `next` and then, each time that a task ends, the one that awaited it.
void RunChain() {
  while (TaskState* task = resumed = std::exchange(next, nullptr)) {
    task->coroutine.resume();
    if (task->coroutine.done()) {
      // Emptying the holder cancels the task, which is still `resumed`, so its frame goes to the
      // cancelled list and lasts until `DestroyCancelled` below.
      if (task->holder) *task->holder = {};
      next = std::exchange(task->awaiter, nullptr);
      if (next) next->awaited = nullptr;
    }
    DestroyCancelled();
  }
}

}  // namespace

TaskState::~TaskState() {
  if (awaiter) awaiter->awaited = nullptr;
  if (awaited) awaited->awaiter = nullptr;
  if (next == this) next = nullptr;
  try {
    RethrowError();
  } catch (...) {
    Log::CurrentException("Task");
  }
}

void TaskState::unhandled_exception() noexcept { error = std::current_exception(); }

void TaskState::Cancel() {
  // The owner is letting go, so `RunChain` must not write through this pointer any more.
  holder = nullptr;
  if (IsInUse(*this)) {
    cancelledWhileRunning.push_back(this);
  } else {
    coroutine.destroy();
  }
}

void TaskState::Await(TaskState& other) {
  if (other.awaiter) throw std::logic_error("a task can be awaited by only one other");
  awaited = &other;
  other.awaiter = this;
}

void TaskState::RethrowError() {
  // Taking the error out keeps the destructor from logging it a second time.
  if (error) std::rethrow_exception(std::exchange(error, nullptr));
}

TaskHandle TaskGroup::Start(Task<> task) {
  TaskHandle handle;
  if (!task.IsRunning()) return handle;
  if (_tasks.size() == _tasks.capacity()) std::erase_if(_tasks, [](const auto& held) { return !held->IsRunning(); });
  const std::shared_ptr<Task<>>& held = _tasks.emplace_back(std::make_shared<Task<>>(std::move(task)));
  held->_state->holder = held.get();
  handle._task = held;
  return handle;
}

void TaskGroup::CancelAll() {
  for (const std::shared_ptr<Task<>>& task : std::exchange(_tasks, {})) *task = {};
}

WaitList& WaitList::At(Wait::Point point) {
  static constinit WaitList lists[3];
  return lists[static_cast<int>(point)];
}

void WaitList::Add(Wait& wait) {
  wait._slot = _waits.size();
  _waits.push_back(&wait);
}

void WaitList::Remove(Wait& wait) { _waits[std::exchange(wait._slot, -1)] = nullptr; }

void WaitList::ResumeDue() {
  // `count` is fixed at the start: a wait added by a resumed task is appended and first tested in
  // the next pass. Removal leaves a null rather than shifting entries, so indices hold until the
  // list is packed at the end.
  for (std::size_t i = 0, count = _waits.size(); i < count; ++i) {
    Wait* wait = _waits[i];
    if (!wait) continue;
    resumed = wait->_task;  // its condition may cancel it
    if (wait->IsOver()) {
      Remove(*wait);
      next = resumed;
    }
    // If the condition cancelled its own task, this destroys it, and `~TaskState` clears `next`,
    // so `RunChain` finds nothing to resume.
    DestroyCancelled();
    RunChain();
  }
  std::erase(_waits, nullptr);
  for (int slot = 0; Wait * wait : _waits) wait->_slot = slot++;
}

void CancelWorldTasks() { worldTasks->CancelAll(); }

}  // namespace detail

bool TaskHandle::IsRunning() const {
  const auto task = _task.lock();
  return task && task->IsRunning();
}

void TaskHandle::Cancel() {
  if (const auto task = _task.lock()) *task = {};
}

TaskHandle StartWorldTask(Task<> task) { return detail::worldTasks->Start(std::move(task)); }

Wait::~Wait() {
  if (_slot >= 0) detail::WaitList::At(_terms.point).Remove(*this);
}

void Wait::Begin(detail::TaskState& task) {
  _task = &task;
  _startFrame = Time::FrameCount();
  _scaledStart = Time::NowPrecise();
  _unscaledStart = detail::clocks.unscaledNow;
  detail::WaitList::At(_terms.point).Add(*this);
}

bool Wait::IsOver() {
  const detail::Clocks& clocks = detail::clocks;
  // With one frame asked for, a wait begun in frame 10 is held there, as 10 - 10 < 1; with zero it
  // may end in the same frame.
  if (clocks.frame - _startFrame < _terms.frames) return false;
  if (clocks.now - _scaledStart + detail::CLOCK_TOLERANCE < _terms.scaledSeconds) return false;
  if (clocks.unscaledNow - _unscaledStart + detail::CLOCK_TOLERANCE < _terms.unscaledSeconds) return false;
  try {
    return !_terms.condition || _terms.condition();
  } catch (...) {
    // Counts as over, so that the task resumes and `await_resume` throws the error inside it.
    _error = std::current_exception();
    return true;
  }
}

void Wait::await_resume() const {
  if (_error) std::rethrow_exception(_error);
}

Wait NextFrame() { return Frames(1); }
Wait Frames(int count) { return Wait({.frames = std::max(count, 1)}); }
Wait Seconds(float scaledSeconds) { return Wait({.frames = 1, .scaledSeconds = scaledSeconds}); }
Wait RealSeconds(float unscaledSeconds) { return Wait({.frames = 1, .unscaledSeconds = unscaledSeconds}); }
Wait PhysicsStep() { return Wait({.point = Wait::Point::AfterPhysicsStep}); }
Wait EndOfFrame() { return Wait({.point = Wait::Point::EndOfFrame}); }
Wait Until(std::function<bool()> condition) { return Wait({.frames = 1, .condition = std::move(condition)}); }
Wait Finished(TaskHandle task) {
  return Until([task] { return !task.IsRunning(); });
}

}  // namespace velkor
