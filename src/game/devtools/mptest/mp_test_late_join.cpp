// The late-join scenario: a joiner that enters a running round is a target in the host's stage, and one whose round
// ended while it loaded, or that starts a round that is over, never spawns a vehicle into it.

#include <fmt/format.h>

#include <algorithm>

#include "engine/base/enum_names.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/devtools/mptest/mp_test_support.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/match/mp_event_relay.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

using mptest::RealSinceStart;
using mptest::ResultShown;
using mptest::TrueFalse;

// A ghost can exist in the scene without being in either list, so this is asked separately from
// finding it. No stage or a null unit gives false.
bool InStageLists(const Ref<IUnit>& unit) {
  const Ref<Stage> stage = Stage::Instance;
  if (!stage || !unit) return false;
  return std::ranges::find(stage->airUnits, unit) != stage->airUnits.end() ||
         std::ranges::find(stage->groundUnits, unit) != stage->groundUnits.end();
}

}  // namespace

bool MpTestDriver::EveryoneInRoom() const {
  // Having no current room gives false, so a wait on this keeps going until a room state is there.
  const MpRoomState* room = client->CurrentRoom();
  return room && room->AllInRoom();
}

Task<> MpTestDriver::LateJoinScenario() {
  co_await LateJoinPhase();
  StopPhysicsDrive();
}

// Both players must first see each other's ghost, and only then does isVP split them into the two
// scripts. As in free flight, each script follows the other through ghosts and room state, so
// their steps have to stay in the same order.
Task<> MpTestDriver::LateJoinPhase() {
  myUnit = Player::CurrentUnit();
  Loiter(myUnit);
  const Ref<MpMatchManager> manager = MpMatchManager::Instance;
  Log(fmt::format("LJ start combat={} scoreHud={} team={} {}", TrueFalse(manager && manager->combat), HudScoreShown(),
                  myUnit ? EnumName(myUnit->team) : "None", RoomLiveState()));
  co_await WaitFor([this] { return FindAvatarGhost() != nullptr; }, 600, "LJ other player's ghost");
  if (failed) co_return;
  const Ref<IUnit> ghost = FindAvatarGhost();
  const bool listed = InStageLists(ghost);
  Log(fmt::format("LJ_A ghost={} ghostTeam={} enemy={} inStageLists={} {}", ghost->Node().Name(), EnumName(ghost->team),
                  TrueFalse(myUnit && myUnit->team != ghost->team), TrueFalse(listed), RoomLiveState()));
  if (!listed) Fail("late joiner's ghost is not a target in the stage lists");
  if (isVP)
    co_await LateJoinJoiner();
  else
    co_await LateJoinHost();
}

Task<> MpTestDriver::LateJoinHost() {
  // The first exit and the later return are awaited separately. The joiner's entry in between,
  // which is closed while it loads, is expected to bring no ghost, so the host simply flies on
  // through it.
  co_await WaitFor([this] { return OtherLeftRound(); }, 180, "LJ participant left the round");
  if (failed) co_return;
  Log(fmt::format("LJ_B participant back in room, host still playing={}", TrueFalse(LocalRoundRunning())));
  co_await WaitFor([this] { return FindAvatarGhost() != nullptr; }, 240, "LJ participant re-entered");
  if (failed) co_return;
  Log(fmt::format("LJ_C2 participant ghost back, host still playing={}", TrueFalse(LocalRoundRunning())));
  // Leaves the joiner a moment in the round after its ghost appears, so that the end reaches a
  // player who has already entered.
  co_await Seconds(3);
  StopPhysicsDrive();
  // This is the round end the joiner waits for in its LJ_C2 step, so it must not come before the
  // joiner's ghost is back.
  if (Stage::Instance) Stage::Instance->GameOverManually(true);
  Log("LJ_C2 host ended the round");
  co_await ReturnToRoom();
  if (failed) co_return;
  // The host's script finishes here. The joiner's last step, the stale start, relies on no round
  // running any more.
  co_await WaitFor([this] { return EveryoneInRoom(); }, 240, "LJ everyone back in the room");
  if (failed) co_return;
  Log("LJ_D everyone back in the room " + RoomLiveState());
  Log("SCENARIO_DONE " + cfg.scenario);
}

Task<> MpTestDriver::LateJoinJoiner() {
  co_await Seconds(8);
  co_await QuitRoundToRoom();
  if (failed) co_return;
  Log(fmt::format("LJ_B participant in room: ghostBodies={} {}", AvatarGhostCount(), RoomLiveState()));
  if (AvatarGhostCount() > 0) Fail("ghost bodies left in the menu world");
  co_await Seconds(3);

  // The host's round-end record as if it came while this stage loads.
  co_await ClickJoinMatch("entry with the end relay during loading");
  if (failed) co_return;
  // The event is raised on this machine alone, right after the click. The host's real round keeps
  // running, which is what lets the joiner enter it again further down.
  MpEventRelay::MatchEndedEvent(false, 0);
  double clicked = RealSinceStart();
  co_await WaitFor(ResultShown, 200, "LJ_C1 round closed on the loading joiner");
  if (failed) co_return;
  Log(fmt::format("LJ_C1 round closed {:.1f}s after the click, ownAvatars={} stageReady={}", RealSinceStart() - clicked,
                  OwnAvatarCount(), TrueFalse(MpMatchManager::Instance && MpMatchManager::Instance->stageReady)));
  // Seeing the result is not enough: the round must also have closed without an avatar of this
  // player having been spawned.
  if (OwnAvatarCount() > 0) Fail("LJ_C1 joiner spawned into a round that had ended");
  co_await ReturnToRoom();
  if (failed) co_return;
  co_await Seconds(2);

  // The same running round is entered again, this time without a false end, to show that the
  // closed attempt does not block a later entry.
  co_await RejoinRound("third entry", "LJ_C2 participant re-entered", "LJ_C2 host ghost");
  if (failed) co_return;
  const double entered = RealSinceStart();
  Log(fmt::format("LJ_C2 participant in the round, ownAvatars={}", OwnAvatarCount()));
  // The host ends the round about 3 s after it sees this player's ghost, so most of the 120 s is
  // reserve.
  co_await WaitFor(ResultShown, 120, "LJ_C2 host's round end relayed to the late joiner");
  if (failed) co_return;
  Log(fmt::format("LJ_C2 round end received {:.1f}s after entering", RealSinceStart() - entered));
  StopPhysicsDrive();
  co_await ReturnToRoom();
  if (failed) co_return;

  // The host may still be on its way back from the round. Reading the button before everyone is in
  // the room could catch the end of the old round and not the settled state.
  co_await WaitFor([this] { return EveryoneInRoom(); }, 120, "LJ everyone back in the room");
  if (failed) co_return;
  const Ref<Button> join = JoinMatchButton();
  // A missing button counts as not shown, which is the expected result here.
  const bool joinShown = join && join->Node().IsActive();
  Log(fmt::format("LJ_D participant back in room, joinVisible={} {}", TrueFalse(joinShown), RoomLiveState()));
  if (joinShown) Fail("JOIN MATCH offered with no round running");
  co_await Seconds(2);

  // A start that comes after the round is over.
  if (MpMatchManager::Instance) MpMatchManager::Instance->BeginMatch();
  // Reuses the variable from the first closed entry, so the time logged below runs from the direct
  // BeginMatch call and not from a button click.
  clicked = RealSinceStart();
  // No host is playing now, so the joiner has to reach the result by itself, and a start that
  // hangs shows up as this wait running out.
  co_await WaitFor(ResultShown, 200, "LJ_E round closed on the stale start");
  if (failed) co_return;
  Log(fmt::format("LJ_E round closed {:.1f}s after the start, ownAvatars={}", RealSinceStart() - clicked,
                  OwnAvatarCount()));
  // As in LJ_C1, no avatar may have been spawned, although this time the start came after the end
  // and not before it.
  if (OwnAvatarCount() > 0) Fail("LJ_E joiner spawned into a round that was over");
  co_await ReturnToRoom();
  if (failed) co_return;
  Log("LJ_F participant back in room " + RoomLiveState());
  Log("SCENARIO_DONE " + cfg.scenario);
}

}  // namespace velkor
