/*
 * Passes the window events that `_reader` can translate to `Input::Queue`, and applies `Input`'s
 * requests after each frame; both slots capture `this`, so its address must stay fixed.
 */
#include "engine/input/window_input.h"

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/scene/world.h"

namespace velkor {

WindowInput::WindowInput(Window& window) {
  _reading = window.systemEvent.Connect([this](const SDL_Event& event) {
    if (auto translated = _reader.Translate(event, Screen::Size())) Input::Queue(std::move(*translated));
  });
  _applying = World::On(Phase::AfterFrame).Connect([this] { _reader.Apply(Input::TakeRequests(), Screen::Size()); });
}

}  // namespace velkor
