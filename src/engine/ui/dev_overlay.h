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
/// contents. `scale` magnifies the window, its place and its text; `placed`, if given, learns where the window is now,
/// unscaled, once it has been dragged or resized.
void Window(std::string_view title, const Rect& firstPlace, const std::function<void()>& contents, float scale = 1,
            Rect* placed = nullptr);

void Label(std::string_view text, Color color = {});
void Separator();
/// Empty room, `pixels` high.
void Gap(float pixels);
/// `offset`, if above 0: pixels from the window's left edge.
void SameLine(float offset = 0);
void Progress(float fraction, std::string_view text = {});
void Plot(std::string_view label, std::span<const float> values);

// True when pressed or changed.
bool Button(std::string_view label);
bool Checkbox(std::string_view label, bool& value);
bool Slider(std::string_view label, float& value, float min, float max);
/// `width`, if above 0: of the field alone, in pixels. A label that begins "##" is not shown.
bool TextField(std::string_view label, std::string& value, float width = 0);

/// Text outside any window.
void LabelAt(Vec2 position, std::string_view text, Color color = {}, float scale = 1);
Vec2 LabelSize(std::string_view text);

/// A filled disc outside any window, for the marks that the overlay's font lacks.
void DotAt(Vec2 centre, float radius, Color color = {});

}  // namespace velkor::DevOverlay
