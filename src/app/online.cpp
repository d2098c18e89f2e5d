#include "app/online.h"

#include "engine/base/json.h"
#include "game/backend/core/cloud_save/cloud_save_load_manager.h"
#include "game/backend/core/online/online_session.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/social/leaderboard/leaderboard_service.h"
#include "game/community/screens/community_hub.h"
#include "game/community/ugc_service.h"
#include "game/core/services/online.h"
#include "game/livery/livery_service.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/service/multiplayer_service.h"

namespace velkor {
namespace {

backend::ServerSetting SettingOf(const Options& options) {
  if (!options.server.empty()) {
    if (const auto parsed = backend::ServerSetting::Parse(options.server)) return *parsed;  // checked with the switches
  }
  // Tests run headless, each on its own: none of them reaches for a server that it did not name.
  if (options.headless) return {.kind = backend::ServerSetting::Kind::Off};
  return backend::ServerSetting::Saved();
}

}  // namespace

Online::Online(const Options& options) : _session(std::make_unique<backend::OnlineSession>(SettingOf(options))) {
  // What the hub installed is on the device, and is played offline too.
  Hub::Provide<community::CommunityHub>(_session->InUse());
  community::UgcService::Bootstrap();
  Liveries::Provide<LiveryService>();  // kept on the device, so offered with or without a server
  if (_session->InUse()) {
    CloudSave::Provide<backend::CloudSaveService>();
    OnlineMatch::Provide<MultiplayerMatch>();
    MultiplayerService::Bootstrap();
    Leaderboards::Provide<backend::LeaderboardService>();
  }
}

namespace {

/// The room the player is in at the end, for the report: its name, members in order, master and the player's team.
Json RoomReport() {
  const auto* client = MultiplayerService::Instance ? MultiplayerService::Instance->Client() : nullptr;
  const auto* room = client ? client->CurrentRoom() : nullptr;
  if (!room) return Json();
  auto members = Json::Array();
  std::string master;
  int team = 0;
  for (const auto& player : room->players) {
    members.Push(player.name);
    if (player.isHost) master = player.name;
    if (player.isLocal) team = player.team;
  }
  return Json::Object({{"name", room->name}, {"members", std::move(members)}, {"master", master}, {"team", team}});
}

}  // namespace

Online::~Online() = default;

bool Online::IsBusy() const { return _session->InUse() && backend::BackendService::Instance().InFlight() > 0; }

void Online::Finish(Json& report) {
  if (_session->InUse()) {
    const backend::OnlineSession::Status status = _session->GetStatus();
    auto online = Json::Object({{"server", status.server},
                                {"loggedIn", status.loggedIn},
                                {"profileId", status.profileId},
                                {"displayName", status.displayName}});
    if (auto room = RoomReport(); !room.IsNull()) online.Set("room", std::move(room));  // only in a room
    report.Set("online", std::move(online));
  }
  _session.reset();  // while the world, whose frames it runs in, still stands
}

}  // namespace velkor
