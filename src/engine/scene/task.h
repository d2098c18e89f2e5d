#pragma once

#include <coroutine>
#include <functional>
#include <optional>

namespace velkor {

/// A coroutine on the frame loop. It runs at once, up to its first wait. Await it to get its result or its exception, or
/// hand it to `Component::StartTask`; a task that is dropped is cancelled, and its locals are destroyed as on a return.
/// Take parameters by value, and never make a lambda with captures a coroutine.
template <class T = void>
class [[nodiscard]] Task;

/// Names a started task without owning it.
class TaskHandle {
 public:
  bool IsRunning() const;

  /// Harmless when it has ended. A task that cancels itself runs on to its next wait.
  void Cancel();
};

/// Starts a task that belongs to no component and is cancelled only with the world.
TaskHandle StartWorldTask(Task<> task);

class Wait;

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
