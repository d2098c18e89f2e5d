/*
 * Polls the window before a frame, draws in the world's Draw phase and presents afterwards.
 * Screenshots that have come due are captured first in that phase, whether or not there is a
 * window.
 */
#include "app/display.h"

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/platform/screen.h"
#include "engine/render/graphics.h"

namespace velkor {

Display::Display(const Session& session)
    : _session(session),
      _screenshots(session.GetOptions().screenshots),
      _draw(World::On(Phase::Draw).Connect(this, &Display::Draw)) {
  const Options& options = session.GetOptions();
  if (options.size) Screen::SetSize(options.size->width, options.size->height);
  Device::SetTouch(options.touch);
  // The input is built on the window, so the window comes first; headless, both stay empty.
  if (!options.headless) _input.emplace(_window.emplace("Velkor"));
}

void Display::BeforeFrame() {
  if (_window) _window->PollEvents();
}

void Display::Draw() {
  TakeDueScreenshots();
  if (_window && !_window->IsMinimized()) Graphics::DrawFrame();
}

void Display::AfterFrame() {
  if (_window) _window->Present();
}

void Display::TakeDueScreenshots() {
  // A clock summed from frame times can land just short of the due second. Without a clock the
  // value is -1, so even a screenshot due at 0 waits.
  constexpr double ROUNDING = 1e-6;
  while (!_screenshots.empty() && _session.Clock().value_or(-1) + ROUNDING >= _screenshots.front().second) {
    const std::filesystem::path& file = _screenshots.front().file;
    // Dropped before the write, so a failure is logged once and not tried again. The reference
    // stays good because the span only views the options' list.
    _screenshots = _screenshots.subspan(1);
    if (!Files::Write(file, Graphics::Capture().EncodePng()))
      Log::Error("--screenshot: cannot write {}", file.string());
  }
}

void Display::Finish(Json& report) {
  for (const auto& missed : _screenshots) Log::Warning("--screenshot: the run ended before {}", missed.file.string());
  report.Set("draws", Graphics::BusiestFrame().draws);
  report.Set("triangles", Graphics::BusiestFrame().triangles);
}

}  // namespace velkor
