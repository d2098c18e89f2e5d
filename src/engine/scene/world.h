#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/signal.h"
#include "engine/base/vector.h"

namespace velkor {

/// The places in a frame, in order, where the engine's modules do their work.
enum class Phase {
  Input,              ///< device events become actions
  UiInput,            ///< pointers and focus reach the widgets
  BeforeFixedUpdate,  ///< for each physics step: this, `FixedUpdate`, `Physics`, tasks that wait for the step
  Physics,            ///< solve, then contacts and triggers
  BeforeUpdate,       ///< interpolation; then `Update` and waiting tasks
  Animation,          ///< then `LateUpdate`
  CameraRig,
  Effects,  ///< particles, trails, and whatever follows the final camera
  UiLayout,
  Audio,
  Draw,  ///< then end-of-frame tasks and deferred destruction
  AfterFrame,
};

struct WorldSettings {
  std::uint64_t seed = 1;
  bool virtualClock = true;  ///< the real clock and the calendar advance only by the frames' lengths
};

/// Everything that exists, and the frame that moves it. There is one at a time, on one thread; its end destroys every
/// object, task and asset and leaves nothing behind for the next.
class World {
 public:
  explicit World(const WorldSettings& settings = {});
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  static World& Current();

  /// Runs one frame that lasts `seconds` of real time.
  void Step(float seconds);

  static Signal<>& On(Phase phase);

  /// Adds `delta` to every scene position, as each root's `ShiftMode` says, then raises `Shifted`. Bodies, particles,
  /// trails, cameras and sounds go along without noticing. Not during `Phase::Physics`.
  static void Shift(Vec3 delta);
  static Signal<Vec3>& Shifted();

  /// The absolute position of the scene's origin: absolute = scene + origin.
  static Vec3d Origin();

  /// Once this frame's destroyed objects are freed, gives the heap's free pages back to the system. For the end of
  /// something large, such as a match: what it freed would otherwise stay with the process, spread between what stays.
  /// `afterwards` runs once that is done.
  static void ReturnFreeMemoryAfterFrame(std::function<void()> afterwards = {});
  /// The same at once, for a task that has just destroyed something large and builds its successor next: the new one
  /// is read into what the old one gave back. What was destroyed so far in this frame is freed first, so nothing on
  /// the stack may still point into it, and then the templates that `Assets::FreeUnusedAfterFrame` asked to let go of.
  /// Those that the successor shares with what went are read again: the price of not building it among the old ones.
  static void ReturnFreeMemoryNow();
  /// Raised then, first: for what keeps data that it can have again, to let go of what it does not need at the time.
  static Signal<>& ReturningFreeMemory();

  static void RequestQuit(int exitStatus = 0);
  bool QuitRequested() const { return _quitRequested; }
  int ExitStatus() const { return _exitStatus; }

  /// Tells the components that the window has lost or regained the focus.
  void SetFocused(bool focused);

 private:
  void RunPhysicsSteps();

  Vec3d _origin;
  bool _focused = true;
  bool _quitRequested = false;
  bool _returnFreeMemory = false;
  std::vector<std::function<void()>> _afterReturningFreeMemory;
  int _exitStatus = 0;
};

}  // namespace velkor
