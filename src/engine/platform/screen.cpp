/*
 * Holds the screen's size, density and frame rate limit, which the rest of the engine reads
 * through free functions over one shared `state`. `SetSize` is the one setter that tells listeners
 * of a change.
 */
#include "engine/platform/screen.h"

#include <SDL.h>

#include "engine/base/log.h"
#include "engine/platform/window.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

struct ScreenState {
  int width = 1280;
  int height = 720;
  float dpi = 96;
  int targetFrameRate = 0;
  bool touch = false;
  Signal<> resized;
};

WorldLocal<ScreenState> state;

}  // namespace

int Screen::Width() { return state->width; }
int Screen::Height() { return state->height; }
Vec2 Screen::Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }

void Screen::SetSize(int width, int height) {
  // A size below one pixel is ignored, so the last usable one stays. An unchanged size sends no
  // signal.
  if (width < 1 || height < 1 || (width == Width() && height == Height())) return;
  state->width = width;
  state->height = height;
  // Sent after both sides are stored, so a listener that reads `Size` gets the new one.
  state->resized();
}

Vec2 Screen::DisplaySize() {
  SDL_DisplayMode mode{.w = 1920, .h = 1080};
  if (Window::Current()) SDL_GetDesktopDisplayMode(0, &mode);
  return Max(Vec2{static_cast<float>(mode.w), static_cast<float>(mode.h)}, Size());
}

Signal<>& Screen::Resized() { return state->resized; }
Rect Screen::SafeArea() { return Rect::FromCorners({}, Size()); }
float Screen::Dpi() { return state->dpi; }
void Screen::SetDpi(float dpi) { state->dpi = dpi; }
int Screen::TargetFrameRate() { return state->targetFrameRate; }
void Screen::SetTargetFrameRate(int framesPerSecond) { state->targetFrameRate = framesPerSecond; }

bool Device::IsTouch() { return state->touch; }
void Device::SetTouch(bool touch) { state->touch = touch; }
int Device::MemoryMegabytes() { return SDL_GetSystemRAM(); }

bool Device::OpenUrl(std::string_view url) {
  if (!url.starts_with("https://") && !url.starts_with("http://") && !url.starts_with("mailto:")) {
    Log::Warning("[Device] refused to open {}", url);
    return false;
  }
  Log::Info("[Device] opening {}", url);
  // Without a window nothing is opened, and the call still counts as a success. The copy gives SDL
  // the terminating null that a `string_view` may lack.
  return !Window::Current() || SDL_OpenURL(std::string(url).c_str()) == 0;
}

}  // namespace velkor
