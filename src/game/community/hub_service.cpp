/*
 * Calls on the hub interface become static calls on UgcService, and its items become the plain
 * records that the rest of the game reads. Nothing is cached, so each list reflects the service at
 * the moment of the call.
 */
#include "game/community/hub_service.h"

#include "game/community/ugc_service.h"

namespace velkor::community {

std::vector<InstalledMission> HubService::GetInstalledMissions() const {
  std::vector<InstalledMission> missions;
  for (const auto& [item, script] : UgcService::GetInstalledMissions()) {
    missions.push_back({item.Id, item.Name, item.AuthorLabel(), item.Summary, script.string(),
                        UgcService::IsMissionFormatCompatible(item)});
  }
  return missions;
}

void HubService::RemoveItem(std::string_view id) {
  // The item carries the id and nothing else, so removal through here has to work from the id
  // alone.
  UgcItem item;
  item.Id = std::string(id);
  UgcService::RemoveItem(item);
}

std::string HubService::SerializeOwnedLiveries() const { return UgcService::SerializeOwnedLiveries(); }

void HubService::MergeOwnedLiveries(std::string_view csv) { UgcService::MergeOwnedLiveries(csv); }

// NOLINTNEXTLINE(performance-unnecessary-value-param): the interface's
void HubService::LoadThumb(std::string_view id, std::function<void(Ref<Texture>)> done) {
  // Without a snapshot for the id, nothing is loaded and done is not called.
  if (const auto snapshot = UgcService::ReadSnapshot(id)) UgcService::LoadThumb(*snapshot, std::move(done));
}

}  // namespace velkor::community
