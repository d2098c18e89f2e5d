#pragma once

#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/task.h"

namespace velkor {

/// Plays one side of a multiplayer match in the whole game, against the server it was started with (`--server`),
/// logged in from the saved credential; prints what it saw and ends the program: 0 when all went as it should.
///
/// - "host": opens a "Dogfight" room on Seoul with a bot on each team and `targetKills`, waits for a second member,
///   starts the match, is shot down by the enemy bot and comes back, shoots that bot down each time it comes back
///   until the target is reached, leaves the
///   result for the menu, and once back in the room starts a rematch that it ends the same way when `rematch` is set.
/// - "guest": joins that room, plays each match to the result that the host's end brings, and goes back to the room.
class MatchProbe final : public Component {
 public:
  std::string script = "host";
  std::string room = "Match Probe";
  int targetKills = 5;
  bool rematch = true;

  void Describe(Fields& fields);

 private:
  struct Heard;

  void Awake() override;
  void Start() override;
  std::shared_ptr<Heard> Overhear() const;
  Task<> Run();
  Task<bool> Host();
  Task<bool> Guest();
  Task<> WatchOtherPlayersGhost();
  Task<bool> PlayRound(Heard& heard, bool shoot);
};

}  // namespace velkor
