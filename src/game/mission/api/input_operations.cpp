/*
 * Answers a script's questions about keys and the pointer from the current state of Input. The
 * three key operations are one template with different tests, so they agree on names and errors.
 * The pointer operation folds touch and mouse into a single record, and a touch in progress comes
 * before the mouse.
 */
#include "engine/input/control.h"
#include "engine/input/input.h"
#include "game/mission/api/script_operations.h"

namespace velkor {
namespace {

constexpr std::string_view NAMED_KEYS =
    "Space Enter Tab Backquote Quote Semicolon Comma Period Slash Backslash LeftBracket RightBracket Minus Equals "
    "LeftShift RightShift LeftAlt RightAlt AltGr LeftCtrl RightCtrl LeftMeta LeftWindows LeftApple LeftCommand "
    "RightMeta "
    "RightWindows RightApple RightCommand ContextMenu Escape LeftArrow RightArrow UpArrow DownArrow Backspace PageDown "
    "PageUp Home End Insert Delete CapsLock NumLock PrintScreen ScrollLock Pause NumpadEnter NumpadDivide "
    "NumpadMultiply "
    "NumpadPlus NumpadMinus NumpadPeriod NumpadEquals IMESelected MediaPlayPause MediaRewind MediaForward";

/// By lower-case name. A key that scripts may name but that the game never hears has no value.
std::map<std::string, std::optional<Key>> ListKeys() {
  std::map<std::string, std::optional<Key>> keys;
  // AltGr is parsed as RightAlt but is listed under its own name, so scripts may use either.
  const auto add = [&](std::string_view name) { keys[ToLower(name)] = ParseKey(name == "AltGr" ? "RightAlt" : name); };
  const auto addNumbered = [&](std::string_view stem, int first, int last) {
    for (int number = first; number <= last; ++number) add(fmt::format("{}{}", stem, number));
  };
  for (const std::string_view name : Split(NAMED_KEYS, ' ')) add(name);
  // The view points at the loop variable, which is enough because the map key is a lower-case
  // copy.
  for (char letter = 'A'; letter <= 'Z'; ++letter) add({&letter, 1});
  addNumbered("Digit", 0, 9);
  addNumbered("Numpad", 0, 9);
  addNumbered("F", 1, 24);
  addNumbered("OEM", 1, 5);
  return keys;
}

// The test is a template argument, so each instantiation is a plain function for the table below,
// with its own key list built on first use.
template <bool (*TEST)(Key)>
bool TestKey(const ScriptArgs& args) {
  // This comes before the lookup, so without a mouse even an unknown name gives false and no
  // error.
  if (!Input::HasMouse()) return false;  // a touch device has no keyboard either
  static const auto KEYS = ListKeys();
  const std::string name = args.Label(0);
  const auto found = KEYS.find(ToLower(name));
  if (found == KEYS.end()) throw MissionApiException(fmt::format("unknown key '{}'", name));
  return found->second && TEST(*found->second);
}

Json Pointer(const ScriptArgs&) {
  const auto record = [](Vec2 at, bool down, bool pressed, bool released) {
    return Json::Object({{"x", at.x}, {"y", at.y}, {"down", down}, {"pressed", pressed}, {"released", released}});
  };
  const std::span<const Touch> touches = Input::Touches();
  const bool touched = !touches.empty();
  // A first touch that has ended or been cancelled falls through, to be reported as a release.
  if (touched && touches[0].phase != TouchPhase::Ended && touches[0].phase != TouchPhase::Canceled) {
    return record(touches[0].position, true, touches[0].phase == TouchPhase::Began, false);
  }
  if (!Input::HasMouse()) return record({}, false, false, touched);
  constexpr MouseButton LEFT = MouseButton::Left;
  // Here touched can only mean that the first touch is over, which counts as a release whatever
  // the mouse button does.
  return record(Input::MousePosition(), Input::IsDown(LEFT), Input::WasPressed(LEFT),
                touched || Input::WasReleased(LEFT));
}

}  // namespace

std::vector<Operation> InputOperations() {
  return {{"key", TestKey<Input::IsDown>},
          {"keyDown", TestKey<Input::WasPressed>},
          {"keyUp", TestKey<Input::WasReleased>},
          {"pointer", Pointer}};
}

}  // namespace velkor
