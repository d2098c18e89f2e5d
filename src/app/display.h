#pragma once

#include "app/session.h"
#include "engine/input/window_input.h"
#include "engine/platform/window.h"

namespace velkor {

/// Shows the game: in a window with its devices unless the run is headless, and in the screenshots that were asked for.
class Display final : public Attachment {
 public:
  explicit Display(const Session& session);

  void BeforeFrame() override;
  void AfterFrame() override;
  void Finish(Json& report) override;

 private:
  void Draw();
  void TakeDueScreenshots();

  const Session& _session;
  std::span<const Options::Screenshot> _screenshots;  ///< still to be taken
  std::optional<Window> _window;
  std::optional<WindowInput> _input;
  Connection _draw;
};

}  // namespace velkor
