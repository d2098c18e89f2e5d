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
/// - "host-quits": opens the same room without bots, starts the match once a second member is there, and ends the
///   program as soon as it has seen the other player's ghost, without leaving the room.
/// - "host-watches": as "host-quits", but first waits to see the guest's flares and missiles on this peer.
/// - "host-flies-free": as "host-quits", in a "Free Flight" room.
/// - "guest-takes-over": joins that room, becomes its host when the first one leaves, and sees a late joiner's ghost.
/// - "late-joiner": joins the room once its match runs and flies in it.
/// - "guest": joins that room, plays each match to the result that the host's end brings, and goes back to the room.
class MatchProbe final : public Component {
 public:
  std::string script = "host";
  std::string room = "Match Probe";
  int targetKills = 5;
  bool rematch = true;
  bool fire = false;  ///< the guest lets go its flares and missiles once it sees the host

  void Describe(Fields& fields);

 private:
  struct Heard;

  void Awake() override;
  void Start() override;
  std::shared_ptr<Heard> Overhear() const;
  Task<> Run();
  Task<bool> Host();
  Task<bool> Guest();
  Task<bool> HostQuits();
  Task<bool> TakeOver();
  Task<bool> JoinLate();
  Task<> WatchGuestsFire();
  void FireEverything();
  Task<> WatchOtherPlayersGhost();
  Task<bool> PlayRound(Heard& heard, bool shoot);
};

}  // namespace velkor
