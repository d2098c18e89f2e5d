#pragma once

// The popup of one chat message, opened by a long press on it: who sent it and what it says, and what the viewer may
// do with it. The sender's profile is open to all; an own text message can be edited, an own message deleted; a chat
// moderator deletes any message and bans its sender for some hours with a reason. What the backend allows whom is
// the backend's to decide.

#include <functional>

#include "engine/scene/component.h"
#include "game/backend/social/chat/chat_records.h"

namespace velkor {
class Button;
class Text;
class TextField;
}  // namespace velkor

namespace velkor::backend {

class AvatarDrawer;
class IProfile;
class IQRVChat;

class MessagePopup final : public Component {
 public:
  // NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
  static constexpr std::string_view SystemName = "Chat-System";  ///< the key of its text
  static constexpr int DefaultBanHours = 3;
  static constexpr std::string_view DefaultBanReason = "Chat rule violation";
  // NOLINTEND(readability-identifier-naming)

  Ref<AvatarDrawer> Avatar;  ///< the sender's, or the default for the system
  Ref<Text> DisplayName;
  Ref<Text> MessageContent;
  Ref<TextField> EditField;
  Ref<TextField> HoursField;
  Ref<TextField> ReasonField;
  Ref<SceneObject> ViewProfileButton, EditButton, SaveButton, DeleteButton, BanButton, ConfirmBanButton;
  Ref<SceneObject> CancelEditButton, CancelBanButton, CloseButton;
  Ref<SceneObject> BanPanel;
  ChatMessage Message;
  std::function<void(const ChatMessage&)> ModifyAction;
  IProfile* Profile = nullptr;
  IQRVChat* QRVChat = nullptr;
  bool IsEditMode = false;
  bool IsBanMode = false;

  void Describe(Fields& fields);

  void Show(const ChatMessage& message, std::function<void(const ChatMessage&)> modifyAction);
  void DisplayPopup();
  /// A message of the viewer's own: it has a sender, is no system message, and the sender is the player.
  bool IsMine() const;

  void ViewProfile();
  void EditRequest();
  void SaveRequest();
  void DeleteRequest();
  void BanRequest();
  void ConfirmBan();
  void CancelEditMode();
  void CancelBanMode();
  void ClosePopup();

 private:
  void Awake() override;
};

}  // namespace velkor::backend
