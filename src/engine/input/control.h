#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "engine/platform/device_event.h"

namespace velkor {

/// From here on an analogue control counts as pressed, until it falls below `RELEASE_POINT`.
inline constexpr float PRESS_POINT = 0.5f;
inline constexpr float RELEASE_POINT = 0.375f;

enum class DeviceKind { Keyboard, Mouse, Gamepad };

/// Every number that keyboard, mouse and gamepad hold has a channel; the two of a vector are neighbours.
namespace Channel {

inline constexpr int MOUSE_BUTTONS = static_cast<int>(Key::Count);
inline constexpr int MOUSE_POSITION = MOUSE_BUTTONS + static_cast<int>(MouseButton::Count);
inline constexpr int MOUSE_DELTA = MOUSE_POSITION + 2;
inline constexpr int SCROLL = MOUSE_DELTA + 2;
inline constexpr int PAD_BUTTONS = SCROLL + 2;
inline constexpr int PAD_AXES = PAD_BUTTONS + static_cast<int>(PadButton::Count);
inline constexpr int COUNT = PAD_AXES + static_cast<int>(PadAxis::Count);

constexpr int Of(Key key) { return static_cast<int>(key); }
constexpr int Of(MouseButton button) { return MOUSE_BUTTONS + static_cast<int>(button); }
constexpr int Of(PadButton button) { return PAD_BUTTONS + static_cast<int>(button); }
constexpr int Of(PadAxis axis) { return PAD_AXES + static_cast<int>(axis); }

}  // namespace Channel

using ChannelValues = std::array<float, Channel::COUNT>;

/// What a path names: "<Keyboard>/w", "<Mouse>/leftButton", "<Mouse>/delta", "<Mouse>/scroll/up",
/// "<Gamepad>/buttonSouth",
/// "<Gamepad>/dpad/left", "<Gamepad>/leftStick", "<Gamepad>/leftStick/x", "<Gamepad>/rightTrigger". Case does not
/// matter.
struct Control {
  enum class Shape { Number, PositiveHalf, NegativeHalf, Vector, Dpad };

  int channel = 0;
  Shape shape = Shape::Number;

  static std::optional<Control> Parse(std::string_view path);

  /// A single number is in x.
  Vec2 Read(const ChannelValues& values) const;
  void Write(ChannelValues& values, Vec2 value) const;

  DeviceKind GetDevice() const;

  /// It gives one frame's movement, not a position.
  bool IsMotion() const { return channel >= Channel::MOUSE_DELTA && channel < Channel::PAD_BUTTONS; }
};

/// "w", "5", "leftShift", "upArrow", "f1".
std::optional<Key> ParseKey(std::string_view name);

/// Every name that `ParseKey` takes, in the order of `Key`, for a message that says which there are.
std::span<const std::string_view> KeyNames();

}  // namespace velkor
