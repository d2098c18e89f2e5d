#pragma once

#include "app/session.h"
#include "engine/base/json.h"
#include "game/core/match_request.h"

namespace velkor {

/// Starts the match or replay that the switches ask for once the menu is up, ends the run at its result, and tells the
/// report how the game stands.
class MatchDriver final : public Attachment {
 public:
  explicit MatchDriver(Session& session);

  void AfterFrame() override;
  void Finish(Json& report) override;

 private:
  bool AwaitsMatch() const { return _request.mode != GamePlayMode::None || !_session.GetOptions().replay.empty(); }
  void OnGameLoaded();
  void RecordUnits();
  void RecordDeath(const IUnit& victim, const IUnit* killer);

  Session& _session;
  MatchRequest _request;
  bool _requested = false;
  std::optional<double> _resultSince;
  std::string _outcome = "none";
  Json _units = Json::Array();
  Json _deaths = Json::Array();  ///< who died, and by whose hand, in the order they fell
  std::vector<Connection> _connections;
};

}  // namespace velkor
