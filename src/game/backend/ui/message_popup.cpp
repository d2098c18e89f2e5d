/*
 * Shows one chat message and the actions open to the viewer, and sends the edits, deletions and
 * bans to the chat module. Show stores the message with a callback, and DisplayPopup derives the
 * visible buttons from the message's sender, target and content type and from the viewer's
 * moderator state. Edit mode and ban mode each replace the message text with their own input, so
 * entering one first cancels the other. When the backend accepts an edit or a deletion, its
 * returned copy of the message becomes the stored one and goes to the callback, so that the opener
 * can update its own view.
 */
#include "game/backend/ui/message_popup.h"

#include <charconv>

#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/social/chat/qrv_chat_module.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/profile/avatars.h"

namespace velkor::backend {
namespace {

const RegisterTypes<MessagePopup> registered;

// Buttons and panels go through here, so a template may lack any of them.
void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetText(const Ref<Text>& text, std::string_view value) {
  if (text) text->SetText(value);
}

std::string ValueOf(const Ref<TextField>& field) { return field ? field->Value() : std::string(); }

void SetValue(const Ref<TextField>& field, std::string_view value) {
  if (field) field->SetValue(value, Notify::No);
}

/// A decimal integer, or 0 for any other text.
int HoursOf(const std::string& text) {
  int hours = 0;
  // from_chars reports where it stopped, and the text counts only if it was consumed to the end.
  // "12" gives 12, while "12h", " 12", an empty text and a number too large for int all give 0.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hours);
  return error == std::errc() && end == text.data() + text.size() ? hours : 0;
}

}  // namespace

void MessagePopup::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Avatar, DisplayName, MessageContent, EditField, HoursField, ReasonField, ViewProfileButton,
                EditButton, SaveButton, DeleteButton, BanButton, ConfirmBanButton, CancelEditButton, CancelBanButton,
                CloseButton, BanPanel);
}

void MessagePopup::Awake() {
  Profile = &QRVModule::Get<QRVProfileModule>();
  QRVChat = &QRVModule::Get<QRVChatModule>();
  // Resolves the object's Button and forwards its click to the given method; an object that is
  // missing or has no Button gets no listener.
  const auto bind = [this](const Ref<SceneObject>& object, void (MessagePopup::*handler)()) {
    if (const auto button = object ? object->GetComponent<Button>() : Ref<Button>()) {
      Listen(button->clicked, [this, handler] { (this->*handler)(); });
    }
  };
  bind(ViewProfileButton, &MessagePopup::ViewProfile);
  bind(EditButton, &MessagePopup::EditRequest);
  bind(SaveButton, &MessagePopup::SaveRequest);
  bind(DeleteButton, &MessagePopup::DeleteRequest);
  bind(BanButton, &MessagePopup::BanRequest);
  bind(ConfirmBanButton, &MessagePopup::ConfirmBan);
  bind(CancelEditButton, &MessagePopup::CancelEditMode);
  bind(CancelBanButton, &MessagePopup::CancelBanMode);
  bind(CloseButton, &MessagePopup::ClosePopup);
}

// The message and the callback must be in place before DisplayPopup, which reads the message. Only
// the popup's parts are switched there; its own node is not activated.
void MessagePopup::Show(const ChatMessage& message, std::function<void(const ChatMessage&)> modifyAction) {
  Message = message;
  ModifyAction = std::move(modifyAction);
  DisplayPopup();
}

// The tests run from left to right, so the sender and the profile module are known to exist before
// their IDs are compared. Without a profile module no message counts as the viewer's own.
bool MessagePopup::IsMine() const {
  return Message.Sender && Message.Target != ChatTarget::SYSTEM && Profile &&
         Message.Sender->ProfileID == Profile->ProfileID();
}

// Resets the popup to plain viewing, whatever mode it was left in, and then works out the buttons.
// It runs for a new message and again after a saved edit.
void MessagePopup::DisplayPopup() {
  IsEditMode = false;
  IsBanMode = false;
  SetValue(EditField, "");
  if (EditField) EditField->Node().SetActive(false);
  SetShown(BanPanel, false);
  if (MessageContent) MessageContent->Node().SetActive(true);

  const bool mine = IsMine();
  const bool moderator = QRVChat && QRVChat->IsModerator();
  SetShown(ViewProfileButton, !mine && Message.Target == ChatTarget::DEFAULT && Message.Sender);
  SetShown(SaveButton, false);
  SetShown(ConfirmBanButton, false);
  SetShown(CancelEditButton, false);
  SetShown(CancelBanButton, false);
  // Editing is for the viewer's own text messages only, and being a moderator does not change
  // that. A moderator looking at another player's text gets delete and ban, but no edit; on an own
  // text the same moderator gets edit and delete, but no ban.
  SetShown(EditButton, mine && Message.ContentType == MessageContent::MESSAGE);
  SetShown(DeleteButton, mine || moderator);
  SetShown(BanButton, moderator && !mine);

  // The sender is read only in the other branch, where it is known to exist. A message that has no
  // sender and is not from the system gets an empty name and the default avatar.
  if (Message.Target == ChatTarget::SYSTEM || !Message.Sender) {
    SetText(DisplayName, Message.Target == ChatTarget::SYSTEM ? Localization::Get(SystemName) : std::string());
    if (Avatar) Avatar->DisplayDefaultAvatar();
  } else {
    SetText(DisplayName, Message.Sender->DisplayName);
    if (Avatar) Avatar->LoadProfileAvatar(Message.Sender->ProfileID, Message.Sender->Avatar);
  }
  // Content of other types shows as empty text instead of its raw data.
  SetText(MessageContent, Message.ContentType == MessageContent::MESSAGE ? Message.ContentRawData : "");
}

void MessagePopup::ViewProfile() {
  if (IsMine() || !Message.Sender) return;
  PopupViewer::ShowUserInfo(Message.Sender->ProfileID);
  ClosePopup();
}

void MessagePopup::EditRequest() {
  // Leaving ban mode turns the message text back on, so this has to come before the text is hidden
  // below.
  if (IsBanMode) CancelBanMode();
  IsEditMode = true;
  SetShown(EditButton, false);
  SetShown(SaveButton, true);
  SetShown(CancelEditButton, true);
  if (MessageContent) MessageContent->Node().SetActive(false);
  if (EditField) EditField->Node().SetActive(true);
  // Editing starts from the stored message, so text from an earlier, canceled edit does not
  // return.
  SetValue(EditField, Message.ContentRawData);
}

// Undoes what EditRequest switched and discards the typed text; the stored message is untouched.
void MessagePopup::CancelEditMode() {
  IsEditMode = false;
  SetValue(EditField, "");
  if (EditField) EditField->Node().SetActive(false);
  if (MessageContent) MessageContent->Node().SetActive(true);
  SetShown(SaveButton, false);
  SetShown(CancelEditButton, false);
  SetShown(EditButton, true);
}

// On success DisplayPopup leaves edit mode and shows the text the backend returned. On failure
// only the error appears: edit mode and the typed text stay, so the player can try again.
void MessagePopup::SaveRequest() {
  QRVChat->ChangeMessageText(Message.MessageID, Message.ChatID, ValueOf(EditField),
                             [self = Ref(this)](const QRVModifyMessageResult& result) {
                               // Tested before self, so the error is shown even if the popup is
                               // gone by the time the reply comes.
                               if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
                               if (!self) return;
                               self->Message = result.ModifiedMessage;
                               self->DisplayPopup();
                               if (self->ModifyAction) self->ModifyAction(self->Message);
                             });
}

void MessagePopup::DeleteRequest() {
  QRVChat->DeleteChatMessage(Message.MessageID, Message.ChatID,
                             [self = Ref(this)](const QRVModifyMessageResult& result) {
                               if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
                               if (!self) return;
                               self->Message = result.ModifiedMessage;
                               // The callback gets the backend's copy of the deleted message
                               // before the popup closes.
                               if (self->ModifyAction) self->ModifyAction(self->Message);
                               self->ClosePopup();
                             });
}

void MessagePopup::BanRequest() {
  // Comes first for the same reason as in EditRequest: CancelEditMode shows the message text,
  // which ban mode then hides.
  if (IsEditMode) CancelEditMode();
  IsBanMode = true;
  SetShown(BanButton, false);
  SetShown(ConfirmBanButton, true);
  SetShown(CancelBanButton, true);
  if (MessageContent) MessageContent->Node().SetActive(false);
  SetShown(BanPanel, true);
  // Both inputs are refilled each time ban mode opens, so values typed for an earlier ban do not
  // carry over. The hours start at 3.
  SetValue(HoursField, std::to_string(DefaultBanHours));
  SetValue(ReasonField, DefaultBanReason);
}

void MessagePopup::CancelBanMode() {
  IsBanMode = false;
  SetShown(ConfirmBanButton, false);
  SetShown(CancelBanButton, false);
  SetShown(BanButton, true);
  SetShown(BanPanel, false);
  if (MessageContent) MessageContent->Node().SetActive(true);
}

void MessagePopup::ConfirmBan() {
  const int hours = HoursOf(ValueOf(HoursField));
  // The ban is addressed to the sender's profile, so a message without a sender sends nothing.
  if (!Message.Sender) return;
  QRVChat->BanProfile(Message.Sender->ProfileID, Message.ChatID, ValueOf(ReasonField), hours,
                      [self = Ref(this)](const QRVBanProfileInChatResult& result) {
                        // After a refused ban the popup stays in ban mode with its inputs as
                        // typed.
                        if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
                        if (self) self->ClosePopup();
                      });
}

// Only deactivates the node. Message and ModifyAction stay stored until the next Show replaces
// them.
void MessagePopup::ClosePopup() { Node().SetActive(false); }

}  // namespace velkor::backend
