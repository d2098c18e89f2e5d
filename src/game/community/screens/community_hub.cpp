/*
 * Calls about installed content are passed on to a HubService, while the screen calls go to
 * UgcHubScreens.
 */
#include "game/community/screens/community_hub.h"

#include "game/community/screens/ugc_hub_host.h"
#include "game/community/ugc_service.h"

namespace velkor::community {

// The closing of the browse screen is passed on as this hub's own browseClosed. The connection is
// a member because the handler captures this.
CommunityHub::CommunityHub(bool online)
    : _installed(online), _closed(UgcHubScreens::OnBrowseClosed().Connect([this] { browseClosed(); })) {}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the interface's
void CommunityHub::LoadThumb(std::string_view id, std::function<void(Ref<Texture>)> done) {
  _installed.LoadThumb(id, std::move(done));
}

void CommunityHub::OpenBrowse() {
  // Without a UgcService instance the call does nothing.
  if (UgcService::Instance) UgcHubScreens::OpenBrowse();
}

void CommunityHub::ShowHubEmbedded(UiRect& area) {
  if (UgcService::Instance) UgcHubScreens::ShowHubEmbedded(area);
}

}  // namespace velkor::community
