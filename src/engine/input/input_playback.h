#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/device_event.h"

namespace velkor {

/// A line of an input file that cannot be understood.
struct InputFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Plays a file of timed events into `Input::Queue`. One event a line; '#' starts a comment line:
///
///     2.0 key W down          down, up, or tap for both
///     2.5 mouse 640 360       pixels from the upper left corner, as in a screenshot
///     2.5 mouse left down     left, right, middle
///     2.6 mouse by 40 -10     a movement
///     2.7 scroll -1
///     3 pad leftx -1          leftx, lefty, rightx, righty, lefttrigger, righttrigger
///     3 pad south down        any `PadButton`
///     3 touch 0 down 200 600  down, move, up
///     4 text Ace
///     5 click Play
///     6 wait Back             the file's time stands still until that control can be clicked
///     7 window close
class InputPlayback {
 public:
  /// The screen position of the visible, uncovered control with that object name or label. Throws `std::runtime_error`,
  /// saying why, when there is none.
  using ControlFinder = std::function<Vec2(std::string_view nameOrLabel)>;

  /// Throws `InputFileError`, which names the line.
  InputPlayback(std::string_view text, float screenHeight, ControlFinder findControl);

  /// Queues what is due by then. Call before each frame. A click takes two frames, and what follows waits for it.
  void AdvanceTo(double seconds);

  bool IsFinished() const { return _steps.empty() && !_clicking; }

  /// The control that the next step waits for, if it is a `wait`.
  std::optional<std::string> WaitingFor() const;

 private:
  struct Click {
    std::string target;
  };
  struct MouseTo {
    Vec2 position;
  };
  struct MouseBy {
    Vec2 delta;
  };
  struct Wait {
    std::string target;
  };
  struct CloseWindow {};
  using Step = std::variant<DeviceEvent, MouseTo, MouseBy, Click, Wait, CloseWindow>;

  void ParseLine(std::string_view line);
  void ParseMouse(double time, const std::vector<std::string_view>& words);
  void ParsePad(double time, const std::vector<std::string_view>& words);
  void ParseTouch(double time, const std::vector<std::string_view>& words);
  template <class Event, class Button>
  void AddPress(double time, Button button, std::string_view how);
  Vec2 ParsePoint(std::string_view x, std::string_view y) const;

  bool MustWait(const Step& step) const;
  void Play(const Step& step);
  void MoveMouse(Vec2 position, Vec2 delta);
  void StartClick(const std::string& target);

  float _screenHeight;
  ControlFinder _findControl;
  std::multimap<double, Step> _steps;  ///< still to come, by time
  std::optional<Vec2> _mouse;
  bool _mouseOnClickedControl = false;  ///< the next absolute move only places the pointer
  std::map<int, Vec2> _lastTouches;     ///< by finger, while the file is read
  double _waited = 0;                   ///< seconds by which the file's time is behind
  bool _clicking = false;
};

}  // namespace velkor
