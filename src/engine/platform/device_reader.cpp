/*
 * Maps SDL's input events onto the engine's own enums and screen coordinates, and sends the game's
 * cursor and text entry requests the other way. `Translate` picks a helper by event type; codes
 * are matched through tables or runs of scancodes, and one with no counterpart yields nothing. The
 * reader keeps state between events: open gamepads, finger numbers, the requests last applied and
 * whether the keyboard focus was held. `Apply` records that focus for the key events that follow,
 * so it has to be called regularly between batches of events.
 */
#include "engine/platform/device_reader.h"

#include <SDL.h>

#include "engine/base/log.h"

namespace velkor {
namespace {

// The tables are in the order of the engine's enums.
// clang-format off
constexpr SDL_Scancode KEYS_FROM_SPACE[] = {
    SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_TAB, SDL_SCANCODE_BACKSPACE,
    SDL_SCANCODE_DELETE, SDL_SCANCODE_INSERT, SDL_SCANCODE_HOME, SDL_SCANCODE_END, SDL_SCANCODE_PAGEUP,
    SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
    SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT,
    SDL_SCANCODE_RALT, SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_MINUS, SDL_SCANCODE_EQUALS,
    SDL_SCANCODE_COMMA, SDL_SCANCODE_PERIOD, SDL_SCANCODE_SLASH, SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_SEMICOLON,
    SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_GRAVE};
constexpr int MOUSE_BUTTONS[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
constexpr int PAD_BUTTONS[] = {
    SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
constexpr int PAD_AXES[] = {
    SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY,
    SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
// clang-format on
static_assert(std::size(KEYS_FROM_SPACE) == static_cast<int>(Key::Count) - static_cast<int>(Key::Space));

// The position in the table is added to `first`, so a table's order has to match its enum from
// there on. Return is at index 1 of `KEYS_FROM_SPACE`, and Key::Space + 1 is Key::Enter.
template <class Enum>
std::optional<Enum> LookUp(const auto& table, auto code, Enum first = {}) {
  const auto found = std::ranges::find(table, code);
  if (found == std::end(table)) return std::nullopt;
  return static_cast<Enum>(static_cast<int>(first) + (found - std::begin(table)));
}

// Letters, 1 to 9 and F1 to F12 are consecutive in both enums, so an offset is enough: SDL's C is
// two past its A, which gives Key::A + 2, or Key::C.
std::optional<Key> KeyOf(SDL_Scancode code) {
  const auto inRun = [code](SDL_Scancode first, SDL_Scancode last, Key firstKey) -> std::optional<Key> {
    if (code < first || code > last) return std::nullopt;
    return static_cast<Key>(static_cast<int>(firstKey) + code - first);
  };
  if (const auto key = inRun(SDL_SCANCODE_A, SDL_SCANCODE_Z, Key::A)) return key;
  if (const auto key = inRun(SDL_SCANCODE_1, SDL_SCANCODE_9, Key::Digit1)) return key;
  if (const auto key = inRun(SDL_SCANCODE_F1, SDL_SCANCODE_F12, Key::F1)) return key;
  // SDL puts 0 after 9, while `Key` has Digit0 before Digit1, so it cannot join the run of digits.
  if (code == SDL_SCANCODE_0) return Key::Digit0;
  // The keypad's Enter and Android's back button have no `Key` of their own and share one with
  // another key.
  if (code == SDL_SCANCODE_KP_ENTER) return Key::Enter;
  if (code == SDL_SCANCODE_AC_BACK) return Key::Escape;
  return LookUp(KEYS_FROM_SPACE, code, Key::Space);
}

/// On a dense display a window's units are larger than its pixels.
float PixelsPerUnit(SDL_Window* window, Vec2 screenSize) {
  // The width stays 0 when there is no window, and the scale is then 1. A window 1280 units wide
  // on a screen of 2560 pixels gives 2.
  int width = 0;
  if (window) SDL_GetWindowSize(window, &width, nullptr);
  return width > 0 ? screenSize.x / static_cast<float>(width) : 1;
}

DeviceEvent TranslateMotion(const SDL_MouseMotionEvent& motion, Vec2 screenSize) {
  const float scale = PixelsPerUnit(SDL_GetWindowFromID(motion.windowID), screenSize);
  // SDL counts y downwards from the top. At scale 1 on a screen 720 high, y = 100 becomes 720 -
  // 100 = 620. The movement is flipped too, but has no corner to be measured from.
  const auto upright = [scale](int x, int y) { return Vec2{static_cast<float>(x), static_cast<float>(-y)} * scale; };
  return MouseMoveEvent{Vec2{0, screenSize.y} + upright(motion.x, motion.y), upright(motion.xrel, motion.yrel)};
}

std::optional<DeviceEvent> TranslateAxis(const SDL_ControllerAxisEvent& event) {
  const auto axis = LookUp<PadAxis>(PAD_AXES, event.axis);
  if (!axis) return std::nullopt;
  // SDL's axis values run from -32768 to 32767, so the lowest one divided by the maximum falls
  // just short of -1 without the clamp.
  const float value = Clamp(static_cast<float>(event.value) / SDL_JOYSTICK_AXIS_MAX, -1, 1);
  // SDL reports a stick pushed down as positive, so only the two vertical axes change sign.
  return PadAxisEvent{*axis, axis == PadAxis::LeftY || axis == PadAxis::RightY ? -value : value};
}

template <class Event, class Button>
std::optional<DeviceEvent> Press(std::optional<Button> button, Uint8 state) {
  if (!button) return std::nullopt;
  return Event{*button, state == SDL_PRESSED};
}

}  // namespace

DeviceReader::DeviceReader() {
  // With both hints at 0, SDL makes no mouse events out of touches and no touches out of mouse
  // events, so one action is not reported twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The click that brings the window into focus is delivered as a click as well.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL may start with text input on. `_applied` starts with it off, and `Apply` acts on
  // differences only, so the two must agree from the outset.
  SDL_StopTextInput();
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::Warning("[Input] no gamepads: {}", SDL_GetError());
}

DeviceReader::~DeviceReader() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }

std::optional<DeviceEvent> DeviceReader::Translate(const SDL_Event& event, Vec2 screenSize) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return TranslateKey(event);
    case SDL_TEXTINPUT: return TextEvent{event.text.text};
    case SDL_MOUSEMOTION: return TranslateMotion(event.motion, screenSize);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return Press<MouseButtonEvent>(LookUp<MouseButton>(MOUSE_BUTTONS, event.button.button), event.button.state);
    case SDL_MOUSEWHEEL: return ScrollEvent{{event.wheel.preciseX, event.wheel.preciseY}};
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: return TranslateTouch(event, screenSize);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return Press<PadButtonEvent>(LookUp<PadButton>(PAD_BUTTONS, event.cbutton.button), event.cbutton.state);
    case SDL_CONTROLLERAXISMOTION: return TranslateAxis(event.caxis);
    case SDL_CONTROLLERDEVICEADDED: return Plug(event.cdevice.which);
    case SDL_CONTROLLERDEVICEREMOVED: return Unplug(event.cdevice.which);
    case SDL_WINDOWEVENT:
      if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return std::nullopt;
      [[fallthrough]];
    // Losing the focus and going to the background end all touches. Forgetting the fingers here
    // makes the numbers start from 0 again.
    case SDL_APP_WILLENTERBACKGROUND: _fingers.clear(); return FocusLostEvent{};
    default: return std::nullopt;
  }
}

// `_hadKeyboardFocus` is from the last `Apply`, while SDL's focus is read now. A release with the
// focus gone since then becomes `FocusLostEvent`; one that comes when there was no focus before
// either stays a key event.
std::optional<DeviceEvent> DeviceReader::TranslateKey(const SDL_Event& event) {
  const auto key = KeyOf(event.key.keysym.scancode);
  if (!key) return std::nullopt;

  // SDL lets the keys go before it reports the lost focus, and such a release must not count as a tap.
  if (event.type == SDL_KEYUP && !SDL_GetKeyboardFocus() && _hadKeyboardFocus) return FocusLostEvent{};
  return KeyEvent{*key, event.type == SDL_KEYDOWN, event.key.repeat != 0};
}

DeviceEvent DeviceReader::TranslateTouch(const SDL_Event& event, Vec2 screenSize) {
  const SDL_TouchFingerEvent& touch = event.tfinger;
  // A finger keeps its slot while it is down. A new one takes the first empty slot, and the list
  // grows only when none is empty. If fingers 0 and 1 are down and 0 lifts, 1 stays 1 and the next
  // finger becomes 0.
  auto slot = std::ranges::find(_fingers, std::optional<std::int64_t>(touch.fingerId));
  if (slot == _fingers.end()) slot = std::ranges::find(_fingers, std::optional<std::int64_t>());
  if (slot == _fingers.end()) slot = _fingers.emplace(slot);
  *slot = touch.fingerId;
  // Emptying the slot does not remove it, so the other fingers keep their numbers and `slot` still
  // gives the index for the event below.
  if (event.type == SDL_FINGERUP) slot->reset();

  const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
  // Touch positions are fractions of the window from its top left, so y = 0.25 on a height of 720
  // becomes 540.
  return TouchEvent{static_cast<int>(slot - _fingers.begin()), phase, Scale({touch.x, 1 - touch.y}, screenSize)};
}

DeviceEvent DeviceReader::Plug(int deviceIndex) {
  // SDL names an added gamepad by its device index, which can change, but a removed one by its
  // instance id. Only the latter is kept, and it also stops a pad that is announced twice from
  // being opened twice.
  const int instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (std::ranges::count(_pads, instance) == 0 && SDL_GameControllerOpen(deviceIndex)) _pads.push_back(instance);
  return PadCountEvent{static_cast<int>(_pads.size())};
}

DeviceEvent DeviceReader::Unplug(int instance) {
  // Only a pad that `Plug` opened is in the list, so only such a pad is closed.
  if (std::erase(_pads, instance) > 0) SDL_GameControllerClose(SDL_GameControllerFromInstanceID(instance));
  return PadCountEvent{static_cast<int>(_pads.size())};
}

void DeviceReader::Apply(const DeviceRequests& requests, Vec2 screenSize) {
  // Each setting reaches SDL only when it differs from the last one applied. The warp is not
  // compared: it is carried out on every call that has one, provided the mouse is over a window.
  if (requests.cursorLocked != _applied.cursorLocked)
    SDL_SetRelativeMouseMode(requests.cursorLocked ? SDL_TRUE : SDL_FALSE);
  if (requests.cursorVisible != _applied.cursorVisible)
    SDL_ShowCursor(requests.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
  if (requests.textEntry != _applied.textEntry) requests.textEntry ? SDL_StartTextInput() : SDL_StopTextInput();
  if (SDL_Window* window = SDL_GetMouseFocus(); window && requests.warpCursorTo) {
    // The reverse of `TranslateMotion`: up becomes down first, then pixels become window units.
    const Vec2 to =
        Vec2{requests.warpCursorTo->x, screenSize.y - requests.warpCursorTo->y} / PixelsPerUnit(window, screenSize);
    SDL_WarpMouseInWindow(window, RoundToInt(to.x), RoundToInt(to.y));
  }
  _applied = requests;
  _hadKeyboardFocus = SDL_GetKeyboardFocus() != nullptr;
}

}  // namespace velkor
