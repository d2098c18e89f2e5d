/*
 * Opens the SDL window with its OpenGL ES context, passes on the system's events and paces the
 * frames. `PollEvents` updates `Screen`, the world's focus and the minimized state before it hands
 * each event to `systemEvent`, so listeners find them current. `Present` swaps the buffers and
 * then sleeps until the next frame is due.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <thread>

#include "engine/platform/screen.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {

constexpr int MINIMIZED_FRAME_RATE = 20;
constexpr int MIN_WINDOW_SIZE = 240;

Window* current = nullptr;

[[noreturn]] void Fail(std::string_view what) { throw DisplayError(fmt::format("{}: {}", what, SDL_GetError())); }

SDL_Window* OpenWindow(const char* title, int width, int height, Uint32 flags) {
  // Otherwise SDL would turn an interrupt or terminate signal into a quit event. The hint counts
  // only if it is set before the video starts.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("No display is available");
  // SDL reads these attributes when it creates the window and the context, so they have to come
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
    SDL_GL_SetAttribute(channel, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* window =
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags | SDL_WINDOW_OPENGL);
  if (!window) Fail("OpenGL ES 3.0 is not available");
  return window;
}

SDL_GLContext CreateContext(SDL_Window* window) {
  const SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) Fail("OpenGL ES 3.0 is not available");
  return context;
}

}  // namespace

Window::Window(const std::string& title) {
  _window =
      OpenWindow(title.c_str(), Screen::Width(), Screen::Height(), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // SDL falls back on its invisible driver, where the game would run with nobody able to see or end it.
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen" && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
    throw DisplayError("No display is available; --headless runs without one");
  }
  _context = CreateContext(_window);
  SDL_SetWindowMinimumSize(_window, MIN_WINDOW_SIZE, MIN_WINDOW_SIZE);
  SDL_GL_SetSwapInterval(1);
  ReadSize();
  // Set last, so `Current` stays null if an earlier step throws.
  current = this;
}

Window::~Window() {
  // Cleared first, so nobody finds a window that is being torn down. The context goes before its
  // window, and the window before the video subsystem.
  current = nullptr;
  SDL_GL_DeleteContext(_context);
  SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Window* Window::Current() { return current; }

bool Window::HasContext() { return SDL_GL_GetCurrentContext() != nullptr; }

void Window::RequireContext() {
  if (HasContext()) return;
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // Creating the context also makes it current, so the next call returns early. The handles are
  // not kept, as neither is ever destroyed here.
  CreateContext(OpenWindow("", 16, 16, SDL_WINDOW_HIDDEN));
}

void Window::PollEvents() {
  for (SDL_Event event; SDL_PollEvent(&event);) {
    if (event.type == SDL_QUIT) World::RequestQuit();
    if (event.type == SDL_WINDOWEVENT) OnWindowEvent(event.window.event);
    systemEvent(event);
  }
}

void Window::OnWindowEvent(int kind) {
  switch (kind) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: ReadSize(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: World::Current().SetFocused(kind == SDL_WINDOWEVENT_FOCUS_GAINED); break;
    default: break;
  }
  // Read from the window's flags after every window event, so no single event has to be relied on
  // for it.
  _minimized = (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0;
}

void Window::ReadSize() {
  float dpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(_window), &dpi, nullptr, nullptr) == 0 && dpi > 0)
    Screen::SetDpi(dpi);
  int width = 0, height = 0;
  // The drawable size is in pixels; on a dense display the window's own size can be smaller.
  SDL_GL_GetDrawableSize(_window, &width, &height);
  Screen::SetSize(width, height);
}

void Window::Present() {
  // A minimized window skips the swap and with it the wait for the display, so the fixed rate of
  // 20, or 50 ms a frame, holds the loop back.
  if (!_minimized) SDL_GL_SwapWindow(_window);
  WaitForNextFrame();
}

void Window::WaitForNextFrame() {
  const int rate = _minimized ? MINIMIZED_FRAME_RATE : Screen::TargetFrameRate();
  if (rate <= 0) return;
  // At 60 a second each frame is due 16666 microseconds after the last. When that moment has
  // passed, the due time moves up to now, so a slow frame is not followed by a burst of short
  // ones.
  _frameDue = std::max(_frameDue + std::chrono::microseconds(1'000'000 / rate), std::chrono::steady_clock::now());
  std::this_thread::sleep_until(_frameDue);
}

}  // namespace velkor
