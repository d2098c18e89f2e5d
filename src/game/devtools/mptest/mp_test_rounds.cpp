// The driver's view of a room whose round runs while players leave it and enter it again: what the room panel
// offers, who is where, and the way out of a round and back into it.

#include <fmt/format.h>

#include "engine/base/enum_names.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/devtools/mptest/mp_test_text.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/screens/multiplayer_screen.h"
#include "game/weapons/player.h"

namespace velkor {

using mptest::TrueFalse;

// Empty while the screen or its room panel is missing. A button that is returned may still be
// hidden, so callers check that its node is active.
Ref<Button> MpTestDriver::JoinMatchButton() const {
  return screen && screen->roomPanel ? screen->roomPanel->readyButton : Ref<Button>();
}

Ref<Button> MpTestDriver::StartMatchButton() const {
  return screen && screen->roomPanel ? screen->roomPanel->startButton : Ref<Button>();
}

// One line for the log, with a bracket for each player in the room's own order. "room=null" stands
// both for a missing client and for a client outside a room.
std::string MpTestDriver::RoomLiveState() const {
  const MpRoomState* room = client ? client->CurrentRoom() : nullptr;
  if (!room) return "room=null";
  std::string text = fmt::format("joinable={}", TrueFalse(room->JoinableMatchRunning()));
  for (const MpPlayer& player : room->players) {
    text += fmt::format(" [{} host={} inMatch={} live={} local={}]", player.name, TrueFalse(player.isHost),
                        TrueFalse(player.inMatch), TrueFalse(player.roundLive), TrueFalse(player.isLocal));
  }
  return text;
}

// The first player of the list who is not local. The pointer leads into the room's own list, so
// use it at once and do not keep it across a wait.
const MpPlayer* MpTestDriver::OtherPlayer() const {
  const MpRoomState* room = client ? client->CurrentRoom() : nullptr;
  if (!room) return nullptr;
  for (const MpPlayer& player : room->players) {
    if (!player.isLocal) return &player;
  }
  return nullptr;
}

// Needs both signs: no ghost here, and the other player still listed in the room but out of the
// match. If nobody else is in the room, the answer is false.
bool MpTestDriver::OtherLeftRound() const {
  const MpPlayer* other = OtherPlayer();
  return !FindAvatarGhost() && other && !other->inMatch;
}

bool MpTestDriver::LocalRoundRunning() const {
  return Velkor::Instance && Velkor::Instance->GetGameState() == GameState::Stage && MpMatchManager::Instance &&
         MpMatchManager::Instance->matchRunning && Player::CurrentUnit();
}

int MpTestDriver::AvatarGhostCount() const {
  int count = 0;
  for (const auto& avatar : MpAvatar::All) count += avatar && avatar->Ghost() ? 1 : 0;
  return count;
}

// Counts the avatars that this side has authority over, whereas AvatarGhostCount goes by the
// presence of a ghost.
int MpTestDriver::OwnAvatarCount() const {
  int count = 0;
  for (const auto& avatar : MpAvatar::All) count += avatar && avatar->IsValid() && avatar->hasStateAuthority ? 1 : 0;
  return count;
}

/// Holds the unit about where it is, so that it neither wanders off the map nor falls out of the sky.
void MpTestDriver::Loiter(Ref<IUnit> unit) {
  // The old drive stops before the unit changes. With an empty unit it stays stopped, and myUnit
  // is left empty.
  StopPhysicsDrive();
  myUnit = unit;
  if (!myUnit) return;
  StartPhysicsDrive();
  // Set after the start, so that the start cannot overwrite it.
  _drive.pattern = false;
}

// The wait proves that the screen and its panel exist, so the check of failed must come before
// either is used. The room's state is logged before the click, to show what was offered at that
// moment.
Task<> MpTestDriver::ClickJoinMatch(std::string tag) {
  co_await WaitFor(
      [this] {
        const Ref<Button> join = JoinMatchButton();
        return join && join->Node().IsActive();
      },
      60, fmt::format("JOIN MATCH button ({})", tag));
  if (failed) co_return;
  const Ref<Button> start = StartMatchButton();
  const Ref<Text> label = screen->roomPanel->readyLabel;
  Log(fmt::format("JOIN_MATCH {}: label='{}' startVisible={} {}", tag, label ? label->GetText() : "",
                  TrueFalse(start && start->Node().IsActive()), RoomLiveState()));
  JoinMatchButton()->Click();
  Log(fmt::format("CLICKED join match ({})", tag));
}

// Gives the stage 150 seconds to be ready with a unit for the player. A timeout shows only in
// failed, which the caller has to check.
Task<> MpTestDriver::WaitLocalStage(std::string label) {
  co_await WaitFor(
      [] {
        return Velkor::Instance && Velkor::Instance->GetGameState() == GameState::Stage && MpMatchManager::Instance &&
               MpMatchManager::Instance->stageReady && Player::CurrentUnit();
      },
      150, std::move(label));
}

// The drive stops first, so that it no longer steers the unit while the round is being ended.
Task<> MpTestDriver::QuitRoundToRoom() {
  StopPhysicsDrive();
  if (Stage::Instance) Stage::Instance->forceQuitFlag = true;
  co_await ReturnToRoom();
}

Task<> MpTestDriver::ReturnToRoom() {
  co_await ReturnToRoomAfterResult();
  if (failed) co_return;
  // A missing match manager counts as a match that is over. The screen must be back as well, since
  // the room's buttons are reached through it.
  co_await WaitFor(
      [this] {
        return !(MpMatchManager::Instance && MpMatchManager::Instance->matchRunning) && screen &&
               screen->Node().IsActiveSelf();
      },
      10, "room reopened after the round");
  if (failed) co_return;
  co_await Seconds(1);
}

}  // namespace velkor
