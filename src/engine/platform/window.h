#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

#include "engine/base/signal.h"

struct SDL_Window;
union SDL_Event;

namespace velkor {

/// There is no display, or no OpenGL ES 3.0. The text is one line for the player.
struct DisplayError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The game's window with its OpenGL ES 3.0 context. It opens at `Screen`'s size and keeps that up to date.
class Window {
 public:
  /// Throws `DisplayError`.
  explicit Window(const std::string& title);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  /// Null when the game runs headless.
  static Window* Current();

  /// Makes sure of a context: the window's, or else one with no window that lasts as long as the program. Throws
  /// `DisplayError`.
  static void RequireContext();
  static bool HasContext();

  /// Takes in what the system has to tell. Closing the window asks the world to quit.
  void PollEvents();

  /// Shows the frame that was drawn, and waits out the rest of its time.
  void Present();

  bool IsMinimized() const { return _minimized; }

  /// Every event of the system, for this module's device translation.
  Signal<const SDL_Event&> systemEvent;

 private:
  void OnWindowEvent(int kind);
  void ReadSize();
  void WaitForNextFrame();

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _minimized = false;
  std::chrono::steady_clock::time_point _frameDue;
};

}  // namespace velkor
