#pragma once

#include "app/options.h"
#include "engine/base/files.h"
#include "engine/scene/world.h"

namespace velkor {

class Json;

/// Something that the program adds around the world for one run: the window, a screenshot taker, the frame timer. It is
/// made after the world and outlives it. Whatever it does may throw `UsageError`.
class Attachment {
 public:
  virtual ~Attachment() = default;

  virtual void BeforeFrame() {}
  virtual void AfterFrame() {}

  /// The match, replay or scene that the switches asked for has begun.
  virtual void OnClockRestarted() {}

  /// Whether it still has work under way that the world's frames carry on, which the run lets end before it stops.
  virtual bool IsBusy() const { return false; }

  /// The last frame is over, and the world still stands.
  virtual void Finish(Json& /*report*/) {}
};

/// One run of the program: its data folder, log and preferences, the world, and the loop that steps it.
class Session {
 public:
  static constexpr float HEADLESS_FRAME_SECONDS = 1.0f / 60;
  /// How long the run waits, once it is time to stop, for work under way to end: such as a purchase that the server
  /// has made, which the device has not yet heard of.
  static constexpr float FINISH_WORK_SECONDS = 5;

  explicit Session(Options options);
  ~Session();

  const Options& GetOptions() const { return _options; }

  template <class T, class... Args>
  T& Attach(Args&&... args) {
    return static_cast<T&>(*_attachments.emplace_back(std::make_unique<T>(std::forward<Args>(args)...)));
  }

  /// The clock of --seconds, --input and --screenshot: unscaled time since `RestartClock`, or since boot. Nothing
  /// between `HoldClock` and `RestartClock`, while what was asked for is still loading.
  std::optional<double> Clock() const;
  void HoldClock() { _clockHeld = true; }
  void RestartClock();

  /// Steps the world until it is time to stop, ends it, writes the report, and returns the exit status.
  int Run();

 private:
  void OpenDataFolder();
  void RunFrames();
  void Step(float seconds);
  void FinishWork();
  bool IsTimeUp() const;

  Options _options;
  std::optional<TemporaryFolder> _temporaryData;
  std::vector<std::unique_ptr<Attachment>> _attachments;
  std::optional<World> _world;
  double _clock = 0;
  bool _clockHeld = false;
};

}  // namespace velkor
