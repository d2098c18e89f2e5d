/*
 * Creates hub screens from one template on first use and keeps one reference per role in a shared
 * record, so later calls reopen the instance already there. UgcUIRefs hands the template over when
 * it wakes, which has to happen before a role is first shown; until then a show logs an error or,
 * for the upload dialog, throws. The button components lead to the full screen while the service
 * exists. When the full screen closes, its signal is relayed through browseClosed, so listeners
 * need not hold the screen itself.
 */
#include "game/community/screens/ugc_hub_host.h"

#include <stdexcept>

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "game/community/ugc_service.h"

namespace velkor::community {
namespace {

const RegisterTypes<UgcUIRefs, UgcBrowseButton, UgcHubButton> registered;

// The three instances stay empty until their role is first shown. browseClosed lives here and not
// in the screen, so listeners can subscribe before a full screen exists.
struct Screens {
  Ref<UgcHubScreen> hubPrefab;
  Ref<UgcHubScreen> hub;
  Ref<UgcHubScreen> embeddedHub;
  Ref<UgcHubScreen> uploadDialogHub;
  Signal<> browseClosed;
  Connection hubClosed;
};

WorldLocal<Screens> screens;

}  // namespace

void UgcHubScreens::SetUIPrefabs(Ref<UgcHubScreen> hubPrefab) { screens->hubPrefab = hubPrefab; }

void UgcHubScreens::ShowHub() {
  Screens& held = *screens;
  if (!held.hub) {
    if (!held.hubPrefab) return Log::Error("{}", NO_TEMPLATE);
    // The full screen is a canvas of its own, which outlives every scene.
    const auto holder = SceneObject::Create("CommunityHub");
    holder->AddComponent<Canvas>()->order = FULL_SCREEN_ORDER;
    holder->KeepAcrossScenes();
    held.hub = Instantiate(held.hubPrefab, holder);
    // Connected once, right after creation; connecting on every call would raise browseClosed
    // several times for one closing.
    held.hubClosed = held.hub->closed.Connect(&UgcHubScreens::NotifyBrowseClosed);
  }
  held.hub->Open();
}

// The embedded instance gets no canvas of its own, since the area passed on opening gives it its
// place. An empty reference means no template, and the callers test for it.
Ref<UgcHubScreen> UgcHubScreens::EnsureEmbedded() {
  Screens& held = *screens;
  if (!held.embeddedHub) {
    if (!held.hubPrefab) {
      Log::Error("{}", NO_TEMPLATE);
      return {};
    }
    held.embeddedHub = Instantiate(held.hubPrefab);
  }
  return held.embeddedHub;
}

void UgcHubScreens::ShowHubEmbedded(UiRect& area) {
  if (const auto hub = EnsureEmbedded()) hub->OpenEmbedded(area);
}

void UgcHubScreens::ShowHubEmbeddedLivery(UiRect& area, UgcHubScreen::LiveryContext livery) {
  if (const auto hub = EnsureEmbedded()) hub->OpenEmbeddedLivery(area, std::move(livery));
}

void UgcHubScreens::ShowHubEmbeddedGallery(UiRect& area, std::vector<UgcHubScreen::GalleryItem> items) {
  if (const auto hub = EnsureEmbedded()) hub->OpenEmbeddedGallery(area, std::move(items));
}

void UgcHubScreens::ShowLiveryUploadDialog(UgcHubScreen::LiveryContext livery, std::function<void()> closed) {
  Screens& held = *screens;
  if (!held.uploadDialogHub) {
    // Throws where the others log: a plain return would leave the caller waiting for a closed
    // callback that never runs.
    if (!held.hubPrefab) throw std::runtime_error(std::string(NO_TEMPLATE));
    const auto holder = SceneObject::Create("LiveryUploadDialog");
    holder->AddComponent<Canvas>()->order = FULL_SCREEN_ORDER;
    held.uploadDialogHub = Instantiate(held.hubPrefab, holder);
  }
  held.uploadDialogHub->OpenLiveryUploadDialog(std::move(livery), std::move(closed));
}

Signal<>& UgcHubScreens::OnBrowseClosed() { return screens->browseClosed; }

void UgcHubScreens::NotifyBrowseClosed() { screens->browseClosed(); }

Ref<UgcHubScreen> UgcHubScreens::Hub() { return screens->hub; }
Ref<UgcHubScreen> UgcHubScreens::EmbeddedHub() { return screens->embeddedHub; }
Ref<UgcHubScreen> UgcHubScreens::UploadDialogHub() { return screens->uploadDialogHub; }

void UgcUIRefs::Describe(Fields& fields) { VELKOR_FIELDS(fields, hubPrefab); }

void UgcUIRefs::Awake() { UgcHubScreens::SetUIPrefabs(hubPrefab); }

void UgcBrowseButton::Awake() { Listen(GetComponent<Button>()->clicked, &UgcBrowseButton::OpenBrowse); }

void UgcBrowseButton::OpenBrowse() {
  if (UgcService::Instance) UgcHubScreens::OpenBrowse();
}

void UgcHubButton::Awake() { Listen(GetComponent<Button>()->clicked, &UgcHubButton::OnClick); }

void UgcHubButton::OnClick() {
  if (UgcService::Instance) UgcHubScreens::ShowHub();
}

}  // namespace velkor::community
