#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velkor {

template <class T = void>
class Task;

namespace detail {

/// What the scheduler knows of a coroutine, whatever its result.
struct TaskState {
  TaskState() = default;
  TaskState(const TaskState&) = delete;
  ~TaskState();

  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept;

  /// Destroys the coroutine: at once or, if it or a task that it awaits is running, at that one's next wait.
  void Cancel();
  void Await(TaskState& other);
  void RethrowError();

  std::coroutine_handle<> coroutine;
  TaskState* awaiter = nullptr;
  TaskState* awaited = nullptr;
  Task<>* holder = nullptr;  ///< of a started task; emptied when it ends
  std::exception_ptr error;  ///< logged in the end if nobody takes it
};

template <class T>
struct TaskResult : TaskState {
  void return_value(T result) { value.emplace(std::move(result)); }
  T Take() { return std::move(*value); }  // NOLINT(bugprone-unchecked-optional-access): once it has returned

  std::optional<T> value;
};

template <>
struct TaskResult<void> : TaskState {
  void return_void() {}
  void Take() {}
};

class TaskGroup;
class WaitList;

}  // namespace detail

/// A coroutine on the frame loop. It runs at once, up to its first wait. Await it to get its result or its exception,
/// or hand it to `Component::StartTask`; a task that is dropped is cancelled, and its locals are destroyed as on a
/// return. Take parameters by value, and never make a lambda with captures a coroutine.
template <class T>
class [[nodiscard]] Task {
 public:
  struct promise_type : detail::TaskResult<T> {
    Task get_return_object() {
      this->coroutine = std::coroutine_handle<promise_type>::from_promise(*this);
      return Task(this);
    }
  };

  Task() = default;
  Task(Task&& other) noexcept : _state(std::exchange(other._state, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    const Task previous(std::exchange(_state, std::exchange(other._state, nullptr)));
    return *this;
  }
  ~Task() {
    if (_state) _state->Cancel();
  }

  bool IsRunning() const { return _state && !_state->coroutine.done(); }

  bool await_ready() const { return !IsRunning(); }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> awaiter) {
    awaiter.promise().Await(*_state);
  }
  T await_resume() {
    if constexpr (std::is_void_v<T>) {
      if (!_state) return;
    }
    _state->RethrowError();
    return _state->Take();
  }

 private:
  friend class detail::TaskGroup;

  explicit Task(promise_type* state) : _state(state) {}

  promise_type* _state = nullptr;
};

/// Names a started task without owning it.
class TaskHandle {
 public:
  bool IsRunning() const;

  /// Harmless when it has ended. A task that cancels itself runs on to its next wait.
  void Cancel();

 private:
  friend class detail::TaskGroup;

  std::weak_ptr<Task<>> _task;
};

/// Starts a task that belongs to no component and is cancelled only with the world.
TaskHandle StartWorldTask(Task<> task);

/// A pause in a task. Made by the functions below.
class [[nodiscard]] Wait {
 public:
  enum class Point { AfterUpdate, AfterPhysicsStep, EndOfFrame };

  /// All of these must hold when the frame comes to `point`.
  struct Terms {
    Point point = Point::AfterUpdate;
    int frames = 0;
    double scaledSeconds = 0;
    double unscaledSeconds = 0;
    std::function<bool()> condition;
  };

  explicit Wait(Terms terms) : _terms(std::move(terms)) {}
  Wait(Wait&& other) noexcept : _terms(std::move(other._terms)) {}
  ~Wait();

  bool await_ready() const { return _terms.condition && _terms.condition(); }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> task) {
    Begin(task.promise());
  }
  void await_resume() const;

 private:
  friend class detail::WaitList;

  void Begin(detail::TaskState& task);
  bool IsOver();

  Terms _terms;
  detail::TaskState* _task = nullptr;
  int _slot = -1;  ///< its place in the list of its point
  int _startFrame = 0;
  double _scaledStart = 0;
  double _unscaledStart = 0;
  std::exception_ptr _error;  ///< thrown by the condition
};

// What a task can `co_await`. Unless it says otherwise, a wait ends after the `Update` of a later frame.
Wait NextFrame();
Wait Frames(int count);  ///< frames pass at time scale 0 too
Wait Seconds(float scaledSeconds);
Wait RealSeconds(float unscaledSeconds);
Wait PhysicsStep();                           ///< ends after the next step's contacts
Wait EndOfFrame();                            ///< ends after this frame is drawn
Wait Until(std::function<bool()> condition);  ///< does not wait if it holds already
Wait Finished(TaskHandle task);

}  // namespace velkor
