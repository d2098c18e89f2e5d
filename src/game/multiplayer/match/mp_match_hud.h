#pragma once

// What a player sees of a multiplayer match above the single-player instruments: the team scores against the target,
// the room's chat and the name tags of team-mates.

#include "engine/scene/component.h"

namespace velkor {

class NetworkLobbyClient;

class MpMatchHud final : public Component {
 public:
  static inline Ref<MpMatchHud> Instance;

  int localTeam = 0;
  int targetKills = 0;  ///< 0: no kill target

  void Describe(Fields& fields);

  /// The HUD of the match that has just begun, on an object that outlives scene loads until the match ends.
  static Ref<MpMatchHud> Create(NetworkLobbyClient& client, int localTeam, int targetKills);

 private:
  void OnDestroy() override;
  // TODO(match/hud): the score panel counting down to the target, chat and name tags.
};

}  // namespace velkor
