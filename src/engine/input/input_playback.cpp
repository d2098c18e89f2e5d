/*
 * Plays a script of timed input. The constructor parses the text into steps sorted by time, and
 * AdvanceTo plays those that are due, most kinds as events queued like real ones. A wait holds
 * everything behind it until its target is found and delays the later steps by the same time. A
 * click takes two calls, one to press and one to release. A bad line throws with its number, while
 * a click that finds no target is only logged.
 */
#include "engine/input/input_playback.h"

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/input/control.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {

using Words = std::vector<std::string_view>;

/// Frame times do not add up exactly.
constexpr double TIME_TOLERANCE = 1e-4;

[[noreturn]] void Reject(std::string_view expected, std::string_view found) {
  throw InputFileError(fmt::format("expected {}, not \"{}\"", expected, Quotable(found)));
}

// The form is put between quotes after TIME. A caller with two forms closes and reopens the quotes
// inside its own text.
void RequireCount(const Words& words, std::size_t count, std::string_view form) {
  if (words.size() != count) throw InputFileError(fmt::format("expected \"TIME {}\"", form));
}

double Number(std::string_view word) {
  const auto number = ParseDouble(word);
  // Tested as a float, because that is what positions and values become: 1e300 is a finite double
  // but too large here.
  if (!number || !std::isfinite(static_cast<float>(*number))) Reject("a number", word);
  return *number;
}

Vec2 Pair(std::string_view x, std::string_view y) {
  return {static_cast<float>(Number(x)), static_cast<float>(Number(y))};
}

template <class Enum>
std::optional<Enum> Named(std::string_view word) {
  for (int value = 0; value < static_cast<int>(Enum::Count); ++value) {
    if (EqualsIgnoreCase(ENUM_NAMES<Enum>[value], word)) return static_cast<Enum>(value);
  }
  return std::nullopt;
}

/// What a file may write where one of these names goes, as the keys' are written: "leftShoulder", "leftX".
template <class... Enums>
std::vector<std::string> NamesOf() {
  std::vector<std::string> names;
  // The argument only carries the type. The fold below calls this for each enum in turn, so
  // buttons are listed before axes in NamesOf<PadButton, PadAxis>.
  const auto add = [&]<class Enum>(Enum) {
    for (int value = 0; value < static_cast<int>(Enum::Count); ++value) {
      std::string name(ENUM_NAMES<Enum>[value]);
      // The cast to unsigned char is needed because tolower is undefined for other negative values
      // than EOF.
      name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
      names.push_back(std::move(name));
    }
  };
  (add(Enums{}), ...);
  return names;
}

/// A name that is none of those a file may write there is refused with the list of them.
[[noreturn]] void RejectName(std::string_view expected, const std::vector<std::string>& names, std::string_view found) {
  throw InputFileError(
      fmt::format("expected {}, not \"{}\"; the names are {}", expected, Quotable(found), Join(names, ", ")));
}

// The words are views into the line, not copies, and ParseLine relies on this to find where the
// rest of the line starts.
Words SplitWords(std::string_view line) {
  Words words;
  // Trim removes the gap before each word and ends the loop once only blanks are left.
  while (!(line = Trim(line)).empty()) {
    words.push_back(line.substr(0, line.find_first_of(" \t")));
    line.remove_prefix(words.back().size());
  }
  return words;
}

}  // namespace

InputPlayback::InputPlayback(std::string_view text, float screenHeight, ControlFinder findControl)
    : _screenHeight(screenHeight), _findControl(std::move(findControl)) {
  int number = 0;
  for (const std::string_view line : Split(text, '\n')) {
    ++number;
    try {
      ParseLine(Trim(line));
    } catch (const InputFileError& error) {
      // The parsing methods do not know which line they are in, so the number is put before their
      // message here.
      throw InputFileError(fmt::format("line {}: {}", number, error.what()));
    }
  }
}

void InputPlayback::ParseLine(std::string_view line) {
  if (line.empty() || line.starts_with('#')) return;
  const Words words = SplitWords(line);
  // From here on the first three words can be read without another check.
  if (words.size() < 3) Reject("a time, a device and an event", line);
  const double time = Number(words[0]);
  const std::string_view device = words[1];
  // The rest runs from the third word to the end of the line with its inner spaces, so "2 text
  // hello  world" types both spaces.
  const std::string rest(words[2].data(), line.data() + line.size());

  if (device == "key") {
    RequireCount(words, 4, "key NAME down|up|tap");
    const auto key = ParseKey(words[2]);
    if (!key) RejectName("a key", std::vector<std::string>(KeyNames().begin(), KeyNames().end()), words[2]);
    AddPress<KeyEvent>(time, *key, words[3]);
  } else if (device == "mouse") {
    ParseMouse(time, words);
  } else if (device == "scroll") {
    // The file gives only the vertical amount: "3 scroll -2" scrolls by {0, -2}.
    _steps.emplace(time, ScrollEvent{Pair("0", rest)});
  } else if (device == "pad") {
    ParsePad(time, words);
  } else if (device == "touch") {
    ParseTouch(time, words);
  } else if (device == "text") {
    _steps.emplace(time, TextEvent{rest});
  } else if (device == "click") {
    _steps.emplace(time, Click{rest});
  } else if (device == "wait") {
    _steps.emplace(time, Wait{rest});
  } else if (device == "window") {
    if (rest != "close") Reject("close", rest);
    _steps.emplace(time, CloseWindow{});
  } else {
    Reject("key, mouse, scroll, pad, touch, text, click, wait or window", device);
  }
}

void InputPlayback::ParseMouse(double time, const Words& words) {
  if (words[2] == "by") {
    RequireCount(words, 5, "mouse by X Y");
    // A file counts y downwards and the engine upwards, so "by 10 5" moves by {10, -5}.
    _steps.emplace(time, MouseBy{Scale(Pair(words[3], words[4]), {1, -1})});
    return;
  }
  RequireCount(words, 4, "mouse X Y\" or \"TIME mouse BUTTON down|up|tap");
  if (const auto button = Named<MouseButton>(words[2])) return AddPress<MouseButtonEvent>(time, *button, words[3]);
  if (!ParseDouble(words[2])) RejectName("X Y or a mouse button", NamesOf<MouseButton>(), words[2]);
  _steps.emplace(time, MouseTo{ParsePoint(words[2], words[3])});
}

void InputPlayback::ParsePad(double time, const Words& words) {
  RequireCount(words, 4, "pad CONTROL VALUE");
  // Each pad step first reports one gamepad, so that HasGamepad is true when the control moves.
  // Repeating the 1 releases nothing, since only a falling count does.
  _steps.emplace(time, PadCountEvent{1});
  if (const auto button = Named<PadButton>(words[2])) return AddPress<PadButtonEvent>(time, *button, words[3]);
  const auto axis = Named<PadAxis>(words[2]);
  if (!axis) RejectName("a gamepad button or axis", NamesOf<PadButton, PadAxis>(), words[2]);
  _steps.emplace(time, PadAxisEvent{*axis, Clamp(static_cast<float>(Number(words[3])), -1, 1)});
}

void InputPlayback::ParseTouch(double time, const Words& words) {
  // A finger may be lifted without a place: "4 touch 0 up" ends the touch where the file last put
  // that finger.
  const bool liftsInPlace = words.size() == 4 && words[3] == "up";
  if (!liftsInPlace) RequireCount(words, 6, "touch FINGER down|move|up X Y");
  const auto finger = ParseInt(words[2]);
  if (!finger) Reject("a finger's number", words[2]);

  const std::string_view how = words[3];
  if (how != "down" && how != "move" && how != "up") Reject("down, move or up", how);
  const TouchPhase phase = how == "down" ? TouchPhase::Began : how == "up" ? TouchPhase::Ended : TouchPhase::Moved;
  // A reference, so a place given on this line is kept for later ones. It follows the order of the
  // lines in the file, not their times.
  Vec2& position = _lastTouches[*finger];
  if (!liftsInPlace) position = ParsePoint(words[4], words[5]);
  _steps.emplace(time, TouchEvent{*finger, phase, position});
}

// A tap adds the press before the release, both at the same time, so they can be played in one
// call.
template <class Event, class Button>
void InputPlayback::AddPress(double time, Button button, std::string_view how) {
  if (how != "down" && how != "up" && how != "tap") Reject("down, up or tap", how);
  if (how != "up") _steps.emplace(time, Event{button, true});
  if (how != "down") _steps.emplace(time, Event{button, false});
}

// With a screen 1080 high, the file's y of 80 becomes 1000.
Vec2 InputPlayback::ParsePoint(std::string_view x, std::string_view y) const {
  const Vec2 fromTop = Pair(x, y);
  return {fromTop.x, _screenHeight - fromTop.y};
}

void InputPlayback::AdvanceTo(double seconds) {
  // This call does nothing but release the click. Steps that are due stay for the next call, so
  // the press and the release never come from the same one.
  if (std::exchange(_clicking, false)) return Input::Queue(MouseButtonEvent{MouseButton::Left, false});
  while (!_clicking && !_steps.empty() && _steps.begin()->first <= seconds - _waited + TIME_TOLERANCE) {
    if (const auto& [time, step] = *_steps.begin(); MustWait(step)) {
      // Set again on each call while the target is missing. If a wait at 2 last fails at 5, the
      // delay is 3, and a step written for 4 is played at 7.
      _waited = seconds - time;
      return;
    }
    // The step leaves the container before it is played, and the extracted node keeps it alive
    // until Play returns.
    Play(_steps.extract(_steps.begin()).mapped());
  }
}

// Looks at the next step only, and names its target even when its time has not come yet.
std::optional<std::string> InputPlayback::WaitingFor() const {
  if (_steps.empty()) return std::nullopt;
  if (const auto* wait = std::get_if<Wait>(&_steps.begin()->second)) return wait->target;
  return std::nullopt;
}

bool InputPlayback::MustWait(const Step& step) const {
  try {
    // The finder tells of a missing target by throwing, and its result is not needed here. Only a
    // runtime_error means to wait; other exceptions pass on to the caller.
    if (const auto* wait = std::get_if<Wait>(&step)) _findControl(wait->target);
    return false;
  } catch (const std::runtime_error&) {
    return true;
  }
}

void InputPlayback::Play(const Step& step) {
  if (const auto* event = std::get_if<DeviceEvent>(&step)) {
    Input::Queue(*event);
  } else if (const auto* to = std::get_if<MouseTo>(&step)) {
    // A file's absolute places go on from one another, not from the control that a click jumped to.
    const Vec2 from = std::exchange(_mouseOnClickedControl, false) ? to->position : _mouse.value_or(to->position);
    // The first move, and the first after a click, starts from its own target and so has no delta.
    // Otherwise going from {100, 100} to {130, 90} gives {30, -10}.
    MoveMouse(to->position, to->position - from);
  } else if (const auto* by = std::get_if<MouseBy>(&step)) {
    // A relative move does start from the clicked control. With the mark cleared, the next
    // absolute place is measured from where this move ends.
    _mouseOnClickedControl = false;
    MoveMouse(_mouse.value_or(Vec2{}) + by->delta, by->delta);
  } else if (const auto* click = std::get_if<Click>(&step)) {
    StartClick(click->target);
  } else if (std::holds_alternative<CloseWindow>(step)) {
    World::RequestQuit();
  }
}

void InputPlayback::MoveMouse(Vec2 position, Vec2 delta) {
  // Kept here because queued moves reach the devices only later, and several may be due in one
  // call.
  _mouse = position;
  Input::Queue(MouseMoveEvent{position, delta});
}

void InputPlayback::StartClick(const std::string& target) {
  try {
    // The jump to the control carries no delta, so actions bound to mouse movement do not react to
    // it.
    MoveMouse(_findControl(target), {});
  } catch (const std::runtime_error& error) {
    return Log::Error("[Input] cannot click \"{}\": {}", target, error.what());
  }
  Input::Queue(MouseButtonEvent{MouseButton::Left, true});
  // Reached only after the press is queued. A failed search leaves both marks alone, so no release
  // follows and the playback goes on with the next step.
  _clicking = true;
  _mouseOnClickedControl = true;
}

}  // namespace velkor
