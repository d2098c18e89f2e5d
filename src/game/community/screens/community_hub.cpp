#include "game/community/screens/community_hub.h"

#include "engine/render/texture.h"
#include "game/community/screens/ugc_hub_host.h"
#include "game/community/ugc_service.h"

namespace velkor::community {

CommunityHub::CommunityHub() : _closed(UgcHubScreens::OnBrowseClosed().Connect([this] { browseClosed(); })) {}

bool CommunityHub::IsAvailable() const { return static_cast<bool>(UgcService::Instance); }

std::vector<InstalledMission> CommunityHub::GetInstalledMissions() const {
  std::vector<InstalledMission> missions;
  for (const InstalledUgcMission& installed : UgcService::GetInstalledMissions()) {
    const UgcItem& item = installed.item;
    missions.push_back({.id = item.Id,
                        .name = item.Name,
                        .authorLabel = item.AuthorLabel(),
                        .summary = item.Summary,
                        .file = installed.script.string(),
                        .isFormatCompatible = UgcService::IsMissionFormatCompatible(item)});
  }
  return missions;
}

void CommunityHub::RemoveItem(std::string_view id) {
  if (const auto snapshot = UgcService::ReadSnapshot(id)) UgcService::RemoveItem(*snapshot);
}

void CommunityHub::LoadThumb(std::string_view id, std::function<void(Ref<Texture>)> done) {
  if (const auto snapshot = UgcService::ReadSnapshot(id)) UgcService::LoadThumb(*snapshot, std::move(done));
}

void CommunityHub::OpenBrowse() {
  if (IsAvailable()) UgcHubScreens::OpenBrowse();
}

void CommunityHub::ShowHubEmbedded(UiRect& area) {
  if (IsAvailable()) UgcHubScreens::ShowHubEmbedded(area);
}

}  // namespace velkor::community
