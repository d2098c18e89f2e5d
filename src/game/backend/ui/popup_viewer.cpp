/*
 * Turns requests for a dialog into windows on screen and runs the player's answer. The operations
 * fetch a window from its prefab, find the popup component on it and pass the request on, doing
 * nothing more when either is absent. Profile and clan details take a longer path: the backend is
 * asked first, and the window opens only once a successful answer arrives, while a refusal becomes
 * the error popup. Actions wait in the popup component until a button is pressed, which runs the
 * action and then hides the node.
 */
#include "game/backend/ui/popup_viewer.h"

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/economy/ui/item_info.h"
#include "game/backend/social/chat/chat_rows.h"
#include "game/backend/social/clan/qrv_clan_module.h"
#include "game/backend/ui/clan/clan_windows.h"
#include "game/backend/ui/message_popup.h"
#include "game/backend/ui/profile/profile_windows.h"
#include "game/backend/ui/reward_drawer.h"
#include "game/backend/ui/ui_view.h"

namespace velkor::backend {
namespace {

const RegisterTypes<SimplePopup, YesNoPopup, RewardPopup> registered;

const PopupPrefabs& Prefabs() { return QRVScriptable::Get<PopupPrefabs>(); }

/// The popup's component on the window shown from `windowTemplate`.
template <class T>
Ref<T> Show(const Ref<SceneObject>& windowTemplate) {
  // Yields an empty Ref both when no window came up and when its root object lacks a T, so callers
  // need a single test. Children are not searched here.
  const auto window = UIView::ShowWindow(windowTemplate);
  return window ? window->GetComponent<T>() : Ref<T>();
}

// Labels are optional in a prefab: a popup without a title or a body skips that text.
void SetText(const Ref<Text>& text, std::string_view value) {
  if (text) text->SetText(value);
}

}  // namespace

// ---- the popups ----

void SimplePopup::Describe(Fields& fields) { VELKOR_FIELDS(fields, Title, Body, Ok); }

void SimplePopup::Awake() {
  if (Ok) Listen(Ok->clicked, &SimplePopup::OnOk);
}

// Every field is overwritten, so nothing from an earlier request survives. A request without an
// action leaves CurrentAction null, and the button then only hides the popup.
void SimplePopup::Setup(const PopupRequest& request) {
  SetText(Title, "");
  SetText(Body, "");
  CurrentAction = nullptr;
  SetText(Title, request.Title);
  SetText(Body, request.Body);
  CurrentAction = request.OnOkAction;
}

void SimplePopup::OnOk() {
  // Runs a copy, because the action may call Setup on this same popup, and replacing CurrentAction
  // would destroy the function while it is still running.
  if (auto action = CurrentAction) action();
  Node().SetActive(false);
}

void YesNoPopup::Describe(Fields& fields) { VELKOR_FIELDS(fields, Title, Body, Yes, No); }

void YesNoPopup::Awake() {
  if (Yes) Listen(Yes->clicked, &YesNoPopup::OnYes);
  if (No) Listen(No->clicked, &YesNoPopup::OnNo);
}

// Either answer may come without an action; pressing that button then just closes the question.
void YesNoPopup::Setup(const YesOrNoPopupRequest& request) {
  SetText(Title, "");
  SetText(Body, "");
  YesAction = nullptr;
  NoAction = nullptr;
  SetText(Title, request.Title);
  SetText(Body, request.Body);
  YesAction = request.OnYesAction;
  NoAction = request.OnNoAction;
}

void YesNoPopup::OnYes() {
  // Copied for the same reason as in SimplePopup::OnOk; the node is hidden only after the action
  // returns.
  if (auto action = YesAction) action();
  Node().SetActive(false);
}

void YesNoPopup::OnNo() {
  if (auto action = NoAction) action();
  Node().SetActive(false);
}

void RewardPopup::Describe(Fields& fields) { VELKOR_FIELDS(fields, Drawer, Ok); }

void RewardPopup::Awake() {
  // No action is kept here: the button merely dismisses the display and claims nothing.
  if (Ok) Listen(Ok->clicked, [this] { Node().SetActive(false); });
}

// ---- the service ----

void PopupViewer::ShowSvcError(const QRVError& error) {
  // What the player was refused stays in the log, code and all, for whoever helps him later.
  Log::Info("[PopupViewer] refused with {}: {}", static_cast<int>(error.QRVCode), error.Message);
  // The title is looked up by its localization key, while the message is displayed as it came with
  // the error. The null action makes the button a plain close.
  ShowSimplePopup({Localization::Get("Account-Error"), error.Message, nullptr});
}

void PopupViewer::ShowSimplePopup(const PopupRequest& request) {
  if (const auto popup = Show<SimplePopup>(Prefabs().SimplePopup)) popup->Setup(request);
}

void PopupViewer::ShowYesNoPopup(const YesOrNoPopupRequest& request) {
  if (const auto popup = Show<YesNoPopup>(Prefabs().YesNoPopup)) popup->Setup(request);
}

void PopupViewer::ShowItemPopup(const std::string& itemId, const std::string& title, std::function<void()> onOk) {
  if (const auto popup = Show<ItemPopup>(Prefabs().ItemPopup)) popup->Setup(itemId, title, std::move(onOk));
}

void PopupViewer::ShowLoadingPopup() { UIView::ShowWindow(Prefabs().LoadingPopup); }

void PopupViewer::HideLoadingPopup() { UIView::HideWindow(Prefabs().LoadingPopup); }

void PopupViewer::ShowRewardPopup(const RewardObject& reward) {
  const auto popup = Show<RewardPopup>(Prefabs().RewardPopup);
  if (popup && popup->Drawer) {
    // Display gets a pointer to a local copy, so the caller's const reward cannot be changed
    // through it.
    RewardObject shown = reward;
    popup->Drawer->Display(&shown);
  }
}

void PopupViewer::ShowMessagePopup(const ChatMessage& message, std::function<void(const ChatMessage&)> modifyAction) {
  if (const auto popup = Show<MessagePopup>(Prefabs().MessagePopup)) popup->Show(message, std::move(modifyAction));
}

void PopupViewer::ShowStickersPopup(std::function<void(const ChatSticker&)> select) {
  if (const auto popup = Show<SelectStickerPopup>(Prefabs().StickersPopup)) popup->Show(std::move(select));
}

void PopupViewer::ShowItemsPopup(std::function<void(const std::shared_ptr<QRVInventoryItem>&)> select) {
  if (const auto popup = Show<SelectItemPopup>(Prefabs().ItemsPopup)) popup->Show(std::move(select));
}

void PopupViewer::ShowEditTextPopup(const EditTextPopupRequest& request) {
  if (const auto popup = Show<EditTextPopup>(Prefabs().EditTextPopup)) popup->Setup(request);
}

void PopupViewer::ShowUserInfo(const std::string& profileId) {
  auto& profile = QRVModule::Get<QRVProfileModule>();
  // The player's own id is refused before any request is sent, so a click on one's own avatar
  // opens nothing.
  if (profileId.empty() || profileId == profile.ProfileID()) return;
  QRVGetProfileRequest request;
  request.ProfileID = profileId;
  request.Constraints =
      QRVProfileConstraints{.LoadAvatar = true, .LoadClan = true, .LoadLevel = true, .LoadOnlineStatus = true};
  // The callback captures nothing, so it does not depend on the screen that asked still existing
  // when the answer arrives.
  profile.GetProfileDetail(request, [](const QRVGetProfileResult& result) {
    if (!result.IsSuccess) return ShowSvcError(result.Error);
    if (const auto form = Show<UserInfoForm>(Prefabs().UserInfoForm)) form->Display(result);
  });
}

void PopupViewer::ShowClanInfo(const std::string& clanId) {
  if (clanId.empty()) return;
  QRVModule::Get<QRVClanModule>().GetClanEntity(
      clanId, QRVClanConstraints::Full(), [](const QRVGetClanEntityResult& result) {
        if (!result.IsSuccess) return ShowSvcError(result.Error);
        const auto popup = UIView::ShowWindow(Prefabs().ClanInfoForm);
        // The form may sit below the window's root, so the children are searched too, unlike in
        // the Show helper.
        const auto form = popup ? popup->GetComponentInChildren<ClanInfoForm>() : nullptr;
        // A successful answer without a clan still draws the form, from a default ClanEntity.
        if (form) form->Display(result.ClanEntity.value_or(ClanEntity{}));
      });
}

void PopupViewer::ShowChangeRolePopup(const ChangeRolePopupRequest& request) {
  if (const auto popup = Show<ChangeRolePopup>(Prefabs().ChangeRolePopup)) popup->Setup(request);
}

}  // namespace velkor::backend
