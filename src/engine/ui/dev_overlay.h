#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/signal.h"

/// Immediate-mode windows for developers, over everything else. Call the rest only from a subscriber of `Drawing`.
/// Positions are pixels from the upper left.
namespace velkor::DevOverlay {

/// Raised once a frame. Without subscribers the overlay costs nothing.
Signal<>& Drawing();

/// Whether the mouse is on one of its windows.
bool WantsPointer();

/// Runs `contents` unless the window is folded. `firstPlace` is where it first appears; a size of zero fits the
/// contents.
void Window(std::string_view title, const Rect& firstPlace, const std::function<void()>& contents);

void Label(std::string_view text, Color color = {});
void Separator();
void SameLine();
void Progress(float fraction, std::string_view text = {});
void Plot(std::string_view label, std::span<const float> values);

// True when pressed or changed.
bool Button(std::string_view label);
bool Checkbox(std::string_view label, bool& value);
bool Slider(std::string_view label, float& value, float min, float max);
bool TextField(std::string_view label, std::string& value);

/// Text outside any window.
void LabelAt(Vec2 position, std::string_view text, Color color = {}, float scale = 1);
Vec2 LabelSize(std::string_view text);

}  // namespace velkor::DevOverlay
