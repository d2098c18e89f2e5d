#pragma once

// The hub as the rest of the game knows it (`Hub`): what the player installed from it, and its screens.

#include "game/core/services/online.h"

namespace velkor::community {

class CommunityHub final : public Hub {
 public:
  CommunityHub();

  bool IsAvailable() const override;
  std::vector<InstalledMission> GetInstalledMissions() const override;
  void RemoveItem(std::string_view id) override;
  void LoadThumb(std::string_view id, std::function<void(Ref<Texture>)> done) override;
  void OpenBrowse() override;
  void ShowHubEmbedded(UiRect& area) override;

 private:
  Connection _closed;
};

}  // namespace velkor::community
