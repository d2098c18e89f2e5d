#include "game/backend/social/chat/chat_views.h"

#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/ui/badges.h"

namespace velkor::backend {
namespace {

const RegisterTypes<ChatPrefabs, MessageDialogScroller, DialogSlot, ChatView> registered;

}  // namespace

void ChatPrefabs::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, ChatWindow, SimpleChatMessage, BubbleChatMessage, ClanChatMessage, SimpleChatView, StickerSlot,
                ItemSlot, DialogSlot);
}

void DialogSlot::Describe(Fields& fields) { VELKOR_FIELDS(fields, DisplayName, Badge); }

void DialogSlot::Awake() {
  Toggle = GetComponent<velkor::Toggle>();
  if (Toggle) Listen(Toggle->changed, &DialogSlot::OnToggle);
}

void DialogSlot::Display(const DialogSlotRequest& request) {
  Request = request;
  if (Toggle) Toggle->group = request.Group;
  if (DisplayName) DisplayName->SetText(request.DialogEntry.InterlocutorProfile.DisplayName);
  if (Badge) Badge->UpdateManual(request.DialogEntry.BadgeCount);
}

void DialogSlot::OnToggle(bool on) {
  if (on && Request.SelectAction) Request.SelectAction(Request.DialogEntry);
}

void ChatView::Init(std::shared_ptr<ChatInstance> chat) {
  if (IsBinded) return;
  Chat = std::move(chat);
  IsBinded = true;
}

void ChatView::Dispose() {
  IsBinded = false;
  Chat.reset();
}

}  // namespace velkor::backend
