/*
 * Translates control paths to a channel and a shape, and reads or writes the channel array through
 * them. Fixed names come from a table, keys from their place in a list, and the parts of a vector
 * from an offset added to the vector's channel. Reading and writing rely on the channel order: x
 * before y, and up, down, left, right for the dpad.
 */
#include "engine/input/control.h"

#include "engine/base/text.h"

namespace velkor {
namespace {

using Shape = Control::Shape;

struct NamedControl {
  std::string_view path;
  Control control;
};

constexpr NamedControl NAMED_CONTROLS[] = {
    {"<Mouse>/leftButton", {Channel::Of(MouseButton::Left)}},
    {"<Mouse>/rightButton", {Channel::Of(MouseButton::Right)}},
    {"<Mouse>/middleButton", {Channel::Of(MouseButton::Middle)}},
    {"<Mouse>/position", {Channel::MOUSE_POSITION, Shape::Vector}},
    {"<Mouse>/delta", {Channel::MOUSE_DELTA, Shape::Vector}},
    {"<Mouse>/scroll", {Channel::SCROLL, Shape::Vector}},
    {"<Gamepad>/buttonSouth", {Channel::Of(PadButton::South)}},
    {"<Gamepad>/buttonEast", {Channel::Of(PadButton::East)}},
    {"<Gamepad>/buttonWest", {Channel::Of(PadButton::West)}},
    {"<Gamepad>/buttonNorth", {Channel::Of(PadButton::North)}},
    {"<Gamepad>/select", {Channel::Of(PadButton::Select)}},
    {"<Gamepad>/start", {Channel::Of(PadButton::Start)}},
    {"<Gamepad>/leftShoulder", {Channel::Of(PadButton::LeftShoulder)}},
    {"<Gamepad>/rightShoulder", {Channel::Of(PadButton::RightShoulder)}},
    {"<Gamepad>/leftStickPress", {Channel::Of(PadButton::LeftStickPress)}},
    {"<Gamepad>/rightStickPress", {Channel::Of(PadButton::RightStickPress)}},
    {"<Gamepad>/dpad", {Channel::Of(PadButton::DpadUp), Shape::Dpad}},
    {"<Gamepad>/dpad/up", {Channel::Of(PadButton::DpadUp)}},
    {"<Gamepad>/dpad/down", {Channel::Of(PadButton::DpadDown)}},
    {"<Gamepad>/dpad/left", {Channel::Of(PadButton::DpadLeft)}},
    {"<Gamepad>/dpad/right", {Channel::Of(PadButton::DpadRight)}},
    {"<Gamepad>/leftStick", {Channel::Of(PadAxis::LeftX), Shape::Vector}},
    {"<Gamepad>/rightStick", {Channel::Of(PadAxis::RightX), Shape::Vector}},
    {"<Gamepad>/leftTrigger", {Channel::Of(PadAxis::LeftTrigger)}},
    {"<Gamepad>/rightTrigger", {Channel::Of(PadAxis::RightTrigger)}},
};

/// The channels count from the vector's.
constexpr NamedControl VECTOR_PARTS[] = {
    {"x", {0, Shape::Number}},          {"y", {1, Shape::Number}},        {"right", {0, Shape::PositiveHalf}},
    {"left", {0, Shape::NegativeHalf}}, {"up", {1, Shape::PositiveHalf}}, {"down", {1, Shape::NegativeHalf}},
};

/// In the order of `Key`.
constexpr std::string_view KEY_NAMES =
    "a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9 f1 f2 f3 f4 f5 f6 f7 f8 f9 f10 f11 f12 "
    "space enter escape tab backspace delete insert home end pageUp pageDown upArrow downArrow leftArrow rightArrow "
    "leftShift rightShift leftCtrl rightCtrl leftAlt rightAlt "
    "leftBracket rightBracket minus equals comma period slash backslash semicolon quote backquote";
// A name's place becomes its Key, so a missing name, an extra one or a lost space between two
// pieces of the literal stops the build. Only spaces are counted, so names in the wrong order go
// unnoticed here.
static_assert(std::count(KEY_NAMES.begin(), KEY_NAMES.end(), ' ') + 1 == static_cast<int>(Key::Count));

std::optional<Control> Find(std::span<const NamedControl> table, std::string_view path) {
  for (const NamedControl& entry : table) {
    if (EqualsIgnoreCase(entry.path, path)) return entry.control;
  }
  return std::nullopt;
}

}  // namespace

// The views point into the literal and stay valid for the whole run. The list is split on the
// first call only.
std::span<const std::string_view> KeyNames() {
  static const std::vector<std::string_view> names = Split(KEY_NAMES, ' ');
  return names;
}

// The index of the match is the key's value: "c" is found at 2.
std::optional<Key> ParseKey(std::string_view name) {
  const auto names = KeyNames();
  for (std::size_t key = 0; key < names.size(); ++key) {
    if (EqualsIgnoreCase(names[key], name)) return static_cast<Key>(key);
  }
  return std::nullopt;
}

// The whole path is tried before it is split, because "<Gamepad>/dpad/up" is an entry of its own:
// the dpad is four buttons, not a vector whose parts could be taken by offset.
std::optional<Control> Control::Parse(std::string_view path) {
  if (const auto named = Find(NAMED_CONTROLS, path)) return named;

  const std::size_t slash = path.rfind('/');
  if (slash == path.npos) return std::nullopt;
  // Split at the last slash, "<Gamepad>/leftStick/x" gives the owner "<Gamepad>/leftStick" and the
  // name "x".
  const std::string_view owner = path.substr(0, slash), name = path.substr(slash + 1);
  if (EqualsIgnoreCase(owner, "<Keyboard>")) {
    const auto key = ParseKey(name);
    return key ? std::optional(Control{Channel::Of(*key)}) : std::nullopt;
  }

  const auto vector = Find(NAMED_CONTROLS, owner), part = Find(VECTOR_PARTS, name);
  // Without the test of the shape, "<Gamepad>/leftTrigger/y" would reach into the channel after
  // the trigger's.
  if (!vector || !part || vector->shape != Shape::Vector) return std::nullopt;
  // "<Mouse>/scroll/down" becomes the second scroll channel with the negative half, so -2 there
  // reads as 2.
  return Control{vector->channel + part->channel, part->shape};
}

Vec2 Control::Read(const ChannelValues& values) const {
  const float* v = &values[channel];
  switch (shape) {
    case Shape::Number: return {v[0], 0};
    case Shape::PositiveHalf: return {Max(v[0], 0), 0};
    case Shape::NegativeHalf: return {Max(-v[0], 0), 0};
    case Shape::Vector: return {v[0], v[1]};
    // Opposite buttons cancel, and a diagonal keeps the length 1: up and right give about {0.71,
    // 0.71}.
    case Shape::Dpad: return Vec2{v[3] - v[2], v[0] - v[1]}.Normalized();
  }
  return {};
}

// Both halves of an axis share one channel, so writing one replaces what the other wrote: 0.8 to
// the left half stores -0.8.
void Control::Write(ChannelValues& values, Vec2 value) const {
  const auto store = [&](std::initializer_list<float> numbers) { std::ranges::copy(numbers, &values[channel]); };
  switch (shape) {
    case Shape::Number:
    case Shape::PositiveHalf: return store({value.x});
    case Shape::NegativeHalf: return store({-value.x});
    case Shape::Vector: return store({value.x, value.y});
    // All four buttons are written, so a new direction clears the old one: {-1, 0} sets left to 1
    // and the others to 0.
    case Shape::Dpad: return store({Max(value.y, 0), Max(-value.y, 0), Max(-value.x, 0), Max(value.x, 0)});
  }
}

// Works because the channels lie in blocks: keys, then everything of the mouse, then the gamepad.
DeviceKind Control::GetDevice() const {
  if (channel < Channel::MOUSE_BUTTONS) return DeviceKind::Keyboard;
  return channel < Channel::PAD_BUTTONS ? DeviceKind::Mouse : DeviceKind::Gamepad;
}

}  // namespace velkor
