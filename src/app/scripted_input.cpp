/*
 * Plays the input file against the session's clock ahead of each frame, and reports at the end
 * whether it finished.
 */
#include "app/scripted_input.h"

#include "engine/base/json.h"
#include "engine/platform/screen.h"
#include "engine/ui/ui.h"

namespace velkor {
namespace {

InputPlayback ReadPlayback(const std::filesystem::path& file) {
  const auto text = Files::Read(file);
  if (!text) throw UsageError(fmt::format("--input: cannot read {}", file.string()));
  return {*text, Screen::Size().y, Ui::LocateControl};
}

}  // namespace

ScriptedInput::ScriptedInput(const Session& session)
    : _session(session), _playback(ReadPlayback(session.GetOptions().input)) {}

void ScriptedInput::BeforeFrame() {
  // A held clock has no value, so playback stands still while a match is loading.
  if (const auto clock = _session.Clock()) _playback.AdvanceTo(*clock);
}

void ScriptedInput::Finish(Json& report) {
  report.Set("inputFinished", _playback.IsFinished());
  // The key is left out when the playback is waiting for nothing.
  if (const auto target = _playback.WaitingFor()) report.Set("inputWaitingFor", *target);
}

}  // namespace velkor
