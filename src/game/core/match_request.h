#pragma once

#include <string>

#include "game/core/velkor.h"

namespace velkor {

/// A match that is asked for from outside the menus, by a switch or a test.
struct MatchRequest {
  GamePlayMode mode = GamePlayMode::None;  ///< `None`: only make the choices
  std::string vehicle;                     ///< id of the one to equip, which the player is given if need be
  std::string missionScript;
  MatchChoices choices;
  bool autopilot = false;

  /// Does what a player would do in the menus, which must be up.
  void Start() const;
};

}  // namespace velkor
