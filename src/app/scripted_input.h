#pragma once

#include "app/session.h"
#include "engine/input/input_playback.h"

namespace velkor {

/// Plays the file of --input on the session's clock.
class ScriptedInput final : public Attachment {
 public:
  explicit ScriptedInput(const Session& session);

  void BeforeFrame() override;
  void Finish(Json& report) override;

 private:
  const Session& _session;
  InputPlayback _playback;
};

}  // namespace velkor
