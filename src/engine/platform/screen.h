#pragma once

#include <string_view>

#include "engine/base/geometry.h"
#include "engine/base/signal.h"

namespace velkor {

/// The surface that the game is shown on, in pixels from its lower left corner. It is 1280x720 until told otherwise,
/// and has a size without a window too.
namespace Screen {

int Width();
int Height();
Vec2 Size();
void SetSize(int width, int height);
Signal<>& Resized();

/// The whole of the display that the window is on. Without a window: full HD, or the screen if that is larger.
Vec2 DisplaySize();

/// The part that no notch or rounded corner hides.
Rect SafeArea();
float Dpi();
void SetDpi(float dpi);

/// The most frames a second that a window shows; 0 leaves it to the display.
int TargetFrameRate();
void SetTargetFrameRate(int framesPerSecond);

}  // namespace Screen

/// What the game runs on.
namespace Device {

/// A phone or tablet, or a desktop that is asked to behave as one.
bool IsTouch();
void SetTouch(bool touch);

int MemoryMegabytes();

/// Hands an http, https or mailto address to the system. Anything else is refused.
bool OpenUrl(std::string_view url);

}  // namespace Device
}  // namespace velkor
