#pragma once

#include "game/core/services/online.h"

namespace velkor::community {

/// The hub as the rest of the game reaches it: the installed missions, their thumbnails and their removal, over the
/// community hub's client. What is installed is on the device and is there offline too.
class HubService final : public Hub {
 public:
  /// `online`: the game speaks to a server, so the hub's lists can be reached.
  explicit HubService(bool online) : _online(online) {}

  bool IsAvailable() const override { return _online; }
  std::vector<InstalledMission> GetInstalledMissions() const override;
  void RemoveItem(std::string_view id) override;
  void LoadThumb(std::string_view id, std::function<void(Ref<Texture>)> done) override;
  std::string SerializeOwnedLiveries() const override;
  void MergeOwnedLiveries(std::string_view csv) override;

 private:
  bool _online;
};

}  // namespace velkor::community
