/*
 * Opens and closes the spectator's panel and passes the player's seat to an AI and back. Open
 * stores the seat in _leftSeat and Close returns that same seat to the player, then points the
 * camera at it. The end of the match and the return to the menu just hide the panel, without a
 * change of seat.
 */
#include "game/hud/camera/spectator/spectator_switch.h"

#include "engine/input/input.h"
#include "engine/scene/register.h"
#include "engine/ui/widgets/button.h"
#include "game/core/match_events.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/services/online.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/input/player_commands.h"

namespace velkor {
namespace {
const RegisterTypes<SpectatorSwitch> registered;
}  // namespace

void SpectatorSwitch::Describe(Fields& fields) { VELKOR_FIELDS(fields, panel, backButton); }

bool SpectatorSwitch::IsOffered() { return Instance && !OnlineMatch::Get().IsInRoom(); }

void SpectatorSwitch::Awake() {
  Instance = this;
  Listen(backButton->clicked, [this] { Close(); });
  Listen(MatchEvents::Get().matchEnded, [this] { panel->SetActive(false); });
  Listen(MatchEvents::Get().returningToMenu, [this] { panel->SetActive(false); });
}

void SpectatorSwitch::Update() {
  if (Input::WasPressed(Key::F2)) panel->IsActiveSelf() ? Close() : Open();
}

void SpectatorSwitch::Open() {
  // A panel that is already open must stop here, or _leftSeat would be overwritten while the AI
  // holds the remembered seat.
  if (!IsOffered() || Velkor::CurrentState() != GameState::Stage || panel->IsActiveSelf()) return;
  _leftSeat = PlayerCommands::Seat();
  if (_leftSeat) _leftSeat->EnterSeat(SeatUser::AI);
  panel->SetActive(true);
}

void SpectatorSwitch::Close() {
  panel->SetActive(false);
  // Emptied as it is read, so a repeated Close enters no seat.
  const auto seat = std::exchange(_leftSeat, {});
  if (!seat) return;
  seat->EnterSeat(SeatUser::Player);
  if (CameraManager::Instance) CameraManager::Instance->SetCamera(seat);
}

}  // namespace velkor
