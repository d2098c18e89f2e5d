/*
 * Creates the one service object, gives it the offline or the network lobby client, and leads a
 * found match to its room. With the network client, a match start triggers a lookup of the match,
 * whose answer names the room to join, and then the screen opens. The screen is built from its
 * template on first need and reused afterwards. The menu classes at the end reach the service
 * through Instance and cope with there being none.
 */
#include "game/multiplayer/service/multiplayer_service.h"

#include "engine/base/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/social/matchmaking/qrv_matchmaking_module.h"
#include "game/multiplayer/lobby/mock_lobby_client.h"
#include "game/multiplayer/lobby/network_lobby_client.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/screens/multiplayer_screen.h"

namespace velkor {
namespace {

const RegisterTypes<MultiplayerService> registered;

}  // namespace

void MultiplayerService::Bootstrap() {
  if (Instance) return;
  const auto holder = SceneObject::Create("MultiplayerService");
  holder->KeepAcrossScenes();
  holder->AddComponent<MultiplayerService>();
}

void MultiplayerService::Awake() {
  // A second copy removes its whole node and returns before it adds a client or listens for
  // matches.
  if (Instance && Instance.Get() != this) {
    Destroy(Ref<Object>(&Node()));
    return;
  }
  Instance = Ref(this);
  if (USE_MOCK) {
    _mock = Node().AddComponent<MockLobbyClient>();
    _client = _mock.Get();
    return;  // no match flow with the offline client
  }
  _network = Node().AddComponent<NetworkLobbyClient>();
  _client = _network.Get();
  Node().AddComponent<MpMatchManager>()->Setup(*_network);
  Listen(backend::QRVModule::Get<backend::QRVMatchmakingModule>().OnMatchStart, &MultiplayerService::OnMatchStart);
}

void MultiplayerService::OnMatchStart(const backend::QRVStartMatchResult& match) {
  if (!_network) return;
  // The match as the players read it, with where its room is.
  backend::QRVModule::Get<backend::QRVMatchmakingModule>().GetMatch(
      match.QueueName, match.MatchID, [self = Ref(this)](const backend::QRVGetMatchResult& found) {
        // The answer comes through a callback, so the reference is tested first; a reply that
        // outlives the service is dropped.
        if (self) self->GoToMatchRoom(found);
      });
}

void MultiplayerService::GoToMatchRoom(const backend::QRVGetMatchResult& match) {
  if (!match.IsSuccess) {
    Log::Warning("[Multiplayer] the match could not be read: {}", match.Error.Message);
    return;
  }
  const auto& details = match.ServerDetails;
  const auto room = details["RoomName"].StringOr();
  if (room.empty() || !_network) return;  // a server without rooms: the preview is all there is
  const auto& self = backend::QRVModule::Get<backend::QRVProfileModule>().ProfileID();
  int team = 0, place = 0;
  // Team and place both stay 0 if the own profile is not among the members. Place is the index in
  // the list: the third member gets 2.
  for (std::size_t i = 0; i < match.Members.size(); ++i) {
    if (match.Members[i].ProfileID != self) continue;
    team = details["Teams"][match.Members[i].Team].IntOr(0);
    place = static_cast<int>(i);
  }
  _network->JoinMatchRoom(room, details["Region"].StringOr(), team, place);
  ShowScreen();
}

NetworkLobbyClient* MultiplayerService::Network() const { return _network.Get(); }

MultiplayerScreen* MultiplayerService::Screen() const { return _screen.Get(); }

void MultiplayerService::OnDestroy() {
  // The duplicate removed in Awake also ends here; the comparison keeps it from clearing the live
  // instance.
  if (Instance.Get() == this) Instance = {};
}

void MultiplayerService::MakeScreen() {
  if (_screen) return;
  const auto screenTemplate = Assets::LoadTemplate(SCREEN_TEMPLATE);
  // _screen stays empty when the template does not load, so the next call tries again.
  if (!screenTemplate) return;
  const auto screen = Instantiate(screenTemplate);
  screen->KeepAcrossScenes();
  // Only prepared at this point; showing it is left to Open or ReopenInRoom.
  screen->SetActive(false);
  _screen = screen->GetComponent<MultiplayerScreen>();
  // Needs _client, which Awake sets in both modes before anything can ask for the screen through
  // Instance.
  if (_screen) _screen->Setup(*_client);
}

void MultiplayerService::ShowScreen() {
  MakeScreen();
  if (_screen) _screen->Open();
}

void MultiplayerService::ShowScreenAfterMatch() {
  // Tested before MakeScreen, so returning without a room builds no screen.
  if (!_client || !_client->CurrentRoom()) return;
  MakeScreen();
  if (_screen) _screen->ReopenInRoom();
}

void MultiplayerService::HideScreenForMatch() {
  if (_screen) _screen->HideForMatch();
}

// The menus' view.

bool MultiplayerMatch::IsAvailable() const {
  // The offline client needs no login; the network one does.
  return MultiplayerService::Instance &&
         (MultiplayerService::USE_MOCK || backend::BackendService::Instance().IsLoggedIn());
}

bool MultiplayerMatch::IsInRoom() const {
  const auto* client = MultiplayerService::Instance ? MultiplayerService::Instance->Client() : nullptr;
  return client && client->CurrentRoom();
}

void MultiplayerMatch::ShowScreen() {
  if (MultiplayerService::Instance) MultiplayerService::Instance->ShowScreen();
}

bool MultiplayerMatch::HandlePlayerDeath() {
  // False without a match manager, as with the offline client, for which Awake adds none.
  return MpMatchManager::Instance && MpMatchManager::Instance->HandlePlayerDeath();
}

std::string_view MultiplayerMatch::OfflineReasonKey() const {
  const auto& backend = backend::BackendService::Instance();
  // The login hint appears only when there is a server and the player is not logged in; without a
  // server, logging in would not help.
  return backend.HasServer() && !backend.IsLoggedIn() ? "Modes-LogInToPlayOnline" : "Modes-Offline";
}

// The main menu's entry.

void MultiplayerEntryButton::Describe(Fields& fields) { VELKOR_FIELDS(fields, panelButton); }

void MultiplayerEntryButton::Awake() {
  // A button already assigned wins over one on the same node; with neither, the entry does
  // nothing.
  if (!panelButton) panelButton = GetComponent<Button>();
  // The service is looked up at each click, not when the button wakes.
  if (panelButton) Listen(panelButton->clicked, [] { OnlineMatch::Get().ShowScreen(); });
}

}  // namespace velkor
