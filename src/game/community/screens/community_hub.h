#pragma once

// The hub as the rest of the game knows it (`Hub`): what the player installed from it, and its screens, which open
// offline too and then say that the hub cannot be reached.

#include "game/community/hub_service.h"

namespace velkor::community {

class CommunityHub final : public Hub {
 public:
  /// `online`: the game speaks to a server, so the hub's lists can be reached.
  explicit CommunityHub(bool online);

  bool IsAvailable() const override { return _installed.IsAvailable(); }
  std::vector<InstalledMission> GetInstalledMissions() const override { return _installed.GetInstalledMissions(); }
  void RemoveItem(std::string_view id) override { _installed.RemoveItem(id); }
  void LoadThumb(std::string_view id, std::function<void(Ref<Texture>)> done) override;
  std::string SerializeOwnedLiveries() const override { return _installed.SerializeOwnedLiveries(); }
  void MergeOwnedLiveries(std::string_view csv) override { _installed.MergeOwnedLiveries(csv); }
  void OpenBrowse() override;
  void ShowHubEmbedded(UiRect& area) override;

 private:
  HubService _installed;
  Connection _closed;
};

}  // namespace velkor::community
