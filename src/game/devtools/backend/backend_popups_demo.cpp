/*
 * Turns the popup field, read once at start, into a single call of the backend's popup code. The
 * error, reward and profile shown are built here as local values rather than fetched. A name that
 * matches no branch opens nothing and only leaves a warning in the log.
 */
#include "game/devtools/backend/backend_popups_demo.h"

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/profile/profile_windows.h"
#include "game/backend/ui/ui_view.h"

namespace velkor {
namespace {
const RegisterTypes<BackendPopupsDemo> registered;
}  // namespace

void BackendPopupsDemo::Describe(Fields& fields) { VELKOR_FIELDS(fields, popup); }

void BackendPopupsDemo::Start() {
  using namespace backend;
  if (popup == "error") {
    PopupViewer::ShowSvcError(
        {0, ErrorCode::UNKNOWN, "The server did not answer. Your progress is kept on this device."});
  } else if (popup == "reward") {
    RewardObject reward;
    // The currencies must be emplaced first, since both Set calls reach through the arrow into the
    // held value.
    reward.BundledVirtualCurrencies.emplace();
    reward.BundledVirtualCurrencies->Set("GD", 2000);
    reward.BundledVirtualCurrencies->Set("DM", 50);
    PopupViewer::ShowRewardPopup(reward);
  } else if (popup == "question") {
    PopupViewer::ShowYesNoPopup({"Log out?", "Your progress stays with your account.", nullptr, nullptr});
  } else if (popup == "user-info") {
    // Another player as the profile details tell it, seen four minutes after their last match.
    QRVGetProfileResult player;
    player.IsSuccess = true;
    player.ProfileID = "demo-wingman";
    player.DisplayName = "Kestrel";
    player.Avatar = AvatarInfo{"", "ace"};
    player.Level = EntityLevelInfo{2350, 7};
    // The product is 240000, four minutes in milliseconds: a span of time, not a date.
    player.OnlineStatus = OnlineStatusData{.IsOnline = false, .LastSeenOnlineTimeStamp = 4 * 60 * 1000};
    const auto window = UIView::ShowWindow(QRVScriptable::Get<PopupPrefabs>().UserInfoForm);
    // With no window, or a window without this form, `form` stays empty and nothing is displayed.
    if (const auto form = window ? window->GetComponent<UserInfoForm>() : Ref<UserInfoForm>()) form->Display(player);
  } else if (popup == "edit-text") {
    PopupViewer::ShowEditTextPopup({"Edit Name", "Night Owls", nullptr, nullptr});
  } else if (popup == "loading") {
    PopupViewer::ShowLoadingPopup();
  } else {
    Log::Warning("[BackendPopupsDemo] no popup named \"{}\"", popup);
  }
}

}  // namespace velkor
