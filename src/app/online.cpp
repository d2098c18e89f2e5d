#include "app/online.h"

#include "engine/base/json.h"
#include "game/backend/core/cloud_save/cloud_save_load_manager.h"
#include "game/backend/core/online/online_session.h"
#include "game/backend/social/leaderboard/leaderboard_service.h"
#include "game/core/services/online.h"

namespace velkor {
namespace {

backend::ServerSetting SettingOf(const Options& options) {
  // The switch was checked when the options were read.
  if (const auto named = backend::ServerSetting::Parse(options.server); named && !options.server.empty()) return *named;
  // Tests run headless, each on its own: none of them reaches for a server that it did not name.
  if (options.headless) return {.kind = backend::ServerSetting::Kind::Off};
  return backend::ServerSetting::Saved();
}

}  // namespace

Online::Online(const Options& options) : _session(std::make_unique<backend::OnlineSession>(SettingOf(options))) {
  if (_session->InUse()) {
    CloudSave::Provide<backend::CloudSaveService>();
    Leaderboards::Provide<backend::LeaderboardService>();
  }
}

Online::~Online() = default;

void Online::Finish(Json& report) {
  if (_session->InUse()) {
    const backend::OnlineSession::Status status = _session->GetStatus();
    report.Set("online", Json::Object({{"server", status.server},
                                       {"loggedIn", status.loggedIn},
                                       {"profileId", status.profileId},
                                       {"displayName", status.displayName}}));
  }
  _session.reset();  // while the world, whose frames it runs in, still stands
}

}  // namespace velkor
