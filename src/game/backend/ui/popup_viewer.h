#pragma once

// The standard popups of every backend screen. `PopupViewer` keeps nothing: each operation takes its template from
// the `PopupPrefabs` asset, shows it as a window and hands the request to the popup's own component.

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "game/backend/core/format/qrv_error.h"
#include "game/backend/core/rewards/reward_object.h"
#include "game/backend/social/chat/chat_records.h"

namespace velkor {
class Button;
class Text;
}  // namespace velkor

namespace velkor::backend {

struct EditTextPopupRequest;

struct ChangeRolePopupRequest;

struct PopupRequest {
  std::string Title;
  std::string Body;
  std::function<void()> OnOkAction;
};

struct YesOrNoPopupRequest {
  std::string Title;
  std::string Body;
  std::function<void()> OnYesAction;
  std::function<void()> OnNoAction;
};

/// A title, a message and one button.
class SimplePopup final : public Component {
 public:
  Ref<Text> Title;
  Ref<Text> Body;
  Ref<Button> Ok;
  std::function<void()> CurrentAction;

  void Describe(Fields& fields);

  void Setup(const PopupRequest& request);
  /// Runs the action when there is one, then hides the popup.
  void OnOk();

 private:
  void Awake() override;
};

/// A question with two answers.
class YesNoPopup final : public Component {
 public:
  Ref<Text> Title;
  Ref<Text> Body;
  Ref<Button> Yes;
  Ref<Button> No;
  std::function<void()> YesAction;
  std::function<void()> NoAction;

  void Describe(Fields& fields);

  void Setup(const YesOrNoPopupRequest& request);
  void OnYes();
  void OnNo();

 private:
  void Awake() override;
};

/// A reward shown in rows of icons, with one button.
class RewardPopup final : public Component {
 public:
  Ref<class RewardDrawer> Drawer;
  Ref<Button> Ok;

  void Describe(Fields& fields);

 private:
  void Awake() override;
};

class PopupViewer {
 public:
  /// The simple popup titled "Error" with the error's message.
  static void ShowSvcError(const QRVError& error);
  static void ShowStackError(const QRVError& error) { ShowSvcError(error); }
  static void ShowSimplePopup(const PopupRequest& request);
  static void ShowYesNoPopup(const YesOrNoPopupRequest& request);
  static void ShowLoadingPopup();
  static void HideLoadingPopup();
  static void ShowRewardPopup(const RewardObject& reward);
  /// Another player's details; nothing for an empty id or the player's own.
  static void ShowUserInfo(const std::string& profileId);
  /// What the viewer may do with a chat message; `modifyAction` hears of an edit or a deletion.
  static void ShowMessagePopup(const ChatMessage& message, std::function<void(const ChatMessage&)> modifyAction);
  /// One item announced with its icon and a title; `onOk` runs when the player closes it.
  static void ShowItemPopup(const std::string& itemId, const std::string& title, std::function<void()> onOk);
  /// The one-line edit popup with the request's title, text and actions.
  static void ShowEditTextPopup(const EditTextPopupRequest& request);
  /// A clan's record with its join or request button; nothing for an empty id.
  static void ShowClanInfo(const std::string& clanId);
  /// The role picker for one member, with the member's current role chosen.
  static void ShowChangeRolePopup(const ChangeRolePopupRequest& request);
  /// The sticker picker; `select` gets the sticker the player sends.
  static void ShowStickersPopup(std::function<void(const ChatSticker&)> select);
  /// The picker of the player's items that are not equipped; `select` gets the item the player sends.
  static void ShowItemsPopup(std::function<void(const std::shared_ptr<QRVInventoryItem>&)> select);
};

}  // namespace velkor::backend
