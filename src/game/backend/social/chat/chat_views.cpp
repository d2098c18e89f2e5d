/*
 * Connects chats to the widgets that show them. A chat view binds one chat at a time: Init
 * subscribes and loads, history and new messages flow into the pooled scroller, and Dispose or
 * disabling the view unbinds it so that another chat can be bound. The global window, the private
 * pane and the stand-alone window each feed such a view, and a second Init on a bound view is
 * ignored, so they depend on the earlier chat being disposed first. Dialog rows and the unread
 * badge follow the chat module's event for cleared counts.
 */
#include "game/backend/social/chat/chat_views.h"

#include <map>

#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/layout.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/economy/inventory/qrv_inventory_item.h"
#include "game/backend/social/chat/chat_utils.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/profile/avatars.h"
#include "game/backend/ui/ui_view.h"

namespace velkor::backend {
namespace {

const RegisterTypes<ChatPrefabs, ChatScroller, ChatTagDrawer, ChatView, CloseWindowButton, ChatTab, GlobalChatWindow,
                    MessageDialogScroller, DialogUI, PrivateMessageView, UnreadMessageBadge>
    registered;

// Accepts an unset label, and skips the assignment when the label already shows the value.
void SetText(const Ref<Text>& text, std::string_view value) {
  if (text && text->GetText() != value) text->SetText(value);
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

void ChatPrefabs::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, ChatWindow, SimpleChatMessage, BubbleChatMessage, ClanChatMessage, SimpleChatView, StickerSlot,
                ItemSlot, DialogSlot);
}

// ---- the list ----

void ChatScroller::Describe(Fields& fields) {
  PreloadScroller<ChatMessage>::Describe(fields);
  VELKOR_FIELDS(fields, AutoScrollSpeed);
}

void ChatScroller::PushNewMessage(const ChatMessage& message) {
  PushNew(message);
  SetScrollPosition(0);
}

void ChatScroller::SetScrollPosition(float target) { StartTask(AutoScroll(target)); }

// Runs over many frames in three stages: walk the pooled rows to the newest message, glide down,
// then snap to the bottom. The normalised position is 1 at the top and 0 at the bottom, so the
// glide goes on while the position is above the target.
Task<> ChatScroller::AutoScroll(float target) {
  co_await Until([this] { return static_cast<bool>(Scroll()); });
  co_await EndOfFrame();
  // The view is fetched only after both waits and tested again, since it may have gone in the
  // meantime.
  const auto view = Scroll();
  if (!view) co_return;
  const auto position = [&] { return view->NormalizedPosition().y; };
  const auto moveDown = [&] {
    const auto range = view->Range();
    // A step is a share of the whole range: at speed 10 and a frame of 0.02 s it is 0.2, so a
    // range of 1000 moves by 200 a frame and takes about five frames from top to bottom. Unscaled
    // time keeps the glide independent of the game's time scale.
    const float step = AutoScrollSpeed * Time::UnscaledDelta();
    // The clamp to the range keeps a long frame from overshooting the end.
    view->SetOffset({view->Offset().x, std::min(range.y, view->Offset().y + step * range.y)});
  };
  // With 20 rows for 50 messages the walk ends when PoolIndex reaches 30, as 30 + 20 covers the
  // list. It takes one step a frame, and the condition is read afresh after each, so messages
  // added meanwhile are walked too.
  if (NeedToExtend()) {
    // A list longer than its pool walks its rows along until the newest stands on the last one.
    while (NeedToExtend() && PoolIndex + PoolCount < static_cast<int>(List.size())) {
      MoveNext();
      co_await NextFrame();
    }
  }
  while (position() > target && view->Range().y > 0) {
    const float before = position();
    moveDown();
    co_await NextFrame();
    // Without this exit the loop would go on for as long as something held the position in place,
    // since it would never reach the target.
    if (position() >= before) break;
  }
  // Callers here pass 0 as the target, so this closes whatever gap an early exit left.
  view->ScrollToBottom();
}

// ---- the tag chip ----

void ChatTagDrawer::Describe(Fields& fields) { VELKOR_FIELDS(fields, DisplayNameLabel, WidthOfset); }

// The name is set before the width is measured, so the chip fits the new name: a label 80 wide
// with the default 30 added gives 110. The height is kept.
void ChatTagDrawer::DrawTag(const ChatMember& member) {
  TagProfileID = member.ProfileID;
  SetText(DisplayNameLabel, member.DisplayName);
  if (DisplayNameLabel) {
    auto& box = UiRect::Of(Node());
    box.SetSizeDelta({DisplayNameLabel->PreferredWidth() + WidthOfset, box.SizeDelta().y});
  }
}

// ---- the view ----

void ChatView::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, MessageInput, TagDrawer, Scroller, MaxMessagesToLoad, UpateIntervalMiliseconds, DisplayMode,
                TextModeSpacing, BubbleModeSpacing, SendButton, StickerButton, ItemButton, RemoveTagButton);
}

void ChatView::Awake() {
  Prefabs = &QRVScriptable::Get<ChatPrefabs>();
  Profile = &QRVModule::Get<QRVProfileModule>();
  // The row template is picked once, here; changing DisplayMode later does not swap it.
  MessagePrefab = DisplayMode == ChatDisplayMode::BUBBLE_MODE ? Prefabs->BubbleChatMessage : Prefabs->SimpleChatMessage;
  ApplySpacing();
  if (SendButton) Listen(SendButton->clicked, &ChatView::SendMessage);
  if (StickerButton) Listen(StickerButton->clicked, &ChatView::OpenStickerUI);
  if (ItemButton) Listen(ItemButton->clicked, &ChatView::OpenItemUI);
  if (RemoveTagButton) Listen(RemoveTagButton->clicked, &ChatView::RemoveTag);
  if (MessageInput) Listen(MessageInput->submitted, [this](const std::string&) { SendMessage(); });
}

void ChatView::ApplySpacing() {
  if (!Scroller || !Scroller->GetContentRoot()) return;
  if (const auto layout = Scroller->GetContentRoot()->GetComponent<ColumnLayout>()) {
    layout->spacing = DisplayMode == ChatDisplayMode::BUBBLE_MODE ? BubbleModeSpacing : TextModeSpacing;
  }
}

void ChatView::Init(std::shared_ptr<IChat> chat) {
  // A null chat or a view that is still bound leaves everything as it was. To switch chats, call
  // Dispose first.
  if (IsInited || !chat) return;
  Chat = std::move(chat);
  IsInited = true;
  // The handlers are connected, and the interval and limit set, before Load, so that a chat which
  // answers at once is heard and already has its settings.
  _newMessage = Chat->OnNewMessage.Connect([this](const ChatMessage& message) { OnNewMessageAdded(message); });
  _history = Chat->OnGetHistory.Connect([this](const std::vector<ChatMessage>& list) { OnGetMessages(list); });
  Chat->SetUpdateIntervalMiliseconds(UpateIntervalMiliseconds);
  Chat->SetMaxMessagesCount(MaxMessagesToLoad);
  Chat->Load();
  RemoveTag();
}

// Also runs whenever the view is disabled, and may be called repeatedly: the second time Chat is
// null and nothing is disposed again. The chat itself is disposed here, not just released, even if
// others still hold a pointer to it.
void ChatView::Dispose() {
  if (Scroller) Scroller->HideAll();
  IsInited = false;
  if (Chat) {
    // Dropping the connections before disposing the chat keeps its last signals from reaching this
    // view.
    _newMessage = {};
    _history = {};
    Chat->Dispose();
  }
  Chat.reset();
}

// Gives the rows in the pool a way back to TagProfile. The cast to ITagAction finds the row
// component in either layout, and setting the action again merely replaces it, so the method can
// be repeated.
void ChatView::SetTagActions() {
  if (!Scroller) return;
  for (const auto& row : Scroller->PoolItems) {
    if (!row) continue;
    for (const auto& component : row->Components()) {
      if (auto* tagged = dynamic_cast<ITagAction*>(component.Get())) {
        // A row may call this after the view is gone, hence the captured Ref and its test.
        tagged->TagAction = [self = Ref(this)](const ChatMember& member) {
          if (self) self->TagProfile(member);
        };
      }
    }
  }
}

void ChatView::OnGetMessages(const std::vector<ChatMessage>& messages) {
  if (!Chat || !Scroller) return;
  Log::Info("[ChatView] history of {} messages in {}", messages.size(), Chat->ChatID());
  // Spawn comes first because the tag actions are set on the pool's rows, which must exist by
  // then.
  Scroller->Spawn(MessagePrefab, messages);
  SetTagActions();
  Scroller->SetScrollPosition(0);
}

void ChatView::OnNewMessageAdded(const ChatMessage& message) {
  Log::Info("[ChatView] new message {} from {}", message.MessageID,
            message.Sender ? message.Sender->DisplayName : Localization::Get(ChatUtils::SystemMessageTitle));
  if (!Scroller) return;
  // A push can add a row to the pool, and a fresh row has no tag action yet. When the size is
  // unchanged the existing rows keep theirs, so the walk over the pool is skipped.
  const auto before = Scroller->PoolItems.size();
  Scroller->PushNewMessage(message);
  if (Scroller->PoolItems.size() != before) SetTagActions();
}

// Serves both the send button and the input's submit. An empty input or an unbound chat sends
// nothing.
void ChatView::SendMessage() {
  if (!Chat || !MessageInput || MessageInput->Value().empty()) return;
  QRVSendTextMessageRequest request;
  request.MessageBody = MessageInput->Value();
  // The text is already copied into the request, so the field can be emptied at once without
  // waiting for the result. A failed send only opens the error popup.
  MessageInput->SetValue("", Notify::No);
  // The tag must be read before RemoveTag, which clears the id.
  if (TagDrawer) request.TaggedProfileID = TagDrawer->TagProfileID;
  RemoveTag();
  Chat->SendMessage(request, [](const QRVSendChatMessageResult& result) {
    if (!result.IsSuccess) PopupViewer::ShowSvcError(result.Error);
  });
}

// The callback runs when the player picks, perhaps after the view has gone or been unbound, so
// both are tested then. The chat and the tag are also those of that moment, not of the popup's
// opening. Unlike SendMessage, this leaves the tag on.
void ChatView::OpenStickerUI() {
  PopupViewer::ShowStickersPopup([self = Ref(this)](const ChatSticker& sticker) {
    if (!self || !self->Chat) return;
    QRVSendStickerMessageRequest request;
    request.StickerID = sticker.ID;
    if (self->TagDrawer) request.TaggedProfileID = self->TagDrawer->TagProfileID;
    self->Chat->SendSticker(request, nullptr);
  });
}

void ChatView::OpenItemUI() {
  PopupViewer::ShowItemsPopup([self = Ref(this)](const std::shared_ptr<QRVInventoryItem>& item) {
    if (!self || !self->Chat || !item) return;
    QRVSendItemMessageRequest request;
    request.InstanceID = item->InstanceID;
    if (self->TagDrawer) request.TaggedProfileID = self->TagDrawer->TagProfileID;
    self->Chat->SendItem(request, nullptr);
  });
}

// Players cannot tag themselves: a member with the player's own profile id is ignored. Tagging
// another member replaces the earlier tag.
void ChatView::TagProfile(const ChatMember& member) {
  if (!TagDrawer || (Profile && member.ProfileID == Profile->ProfileID())) return;
  TagDrawer->Node().SetActive(true);
  TagDrawer->DrawTag(member);
}

void ChatView::RemoveTag() {
  if (!TagDrawer) return;
  // Cleared by hand because a chip that is already inactive would not get the OnDisable that
  // clears it.
  TagDrawer->TagProfileID.clear();
  TagDrawer->Node().SetActive(false);
}

namespace ChatUtils {

void ShowSimpleChat(std::shared_ptr<ChatInstance> chat) {
  const auto& prefabs = QRVScriptable::Get<ChatPrefabs>();
  // A window open on another chat is hidden first, which disposes that chat.
  if (UIView::GetInstance(prefabs.SimpleChatView)) UIView::HideWindow(prefabs.SimpleChatView);
  // Hiding the old window matters because its view is unbound by OnDisable; a view still bound
  // would ignore the chat passed to Init below.
  const auto window = UIView::ShowWindow(prefabs.SimpleChatView);
  if (!window) return;
  if (const auto view = window->GetComponentInChildren<ChatView>()) view->Init(std::move(chat));
}

}  // namespace ChatUtils

// ---- the global chat window ----

void CloseWindowButton::Describe(Fields& fields) { VELKOR_FIELDS(fields, Window); }

void CloseWindowButton::Awake() {
  if (const auto button = GetComponent<Button>()) {
    Listen(button->clicked, [this] {
      // Hiding the window also disables a chat view inside it, which disposes that view's chat.
      if (Window) Window->SetActive(false);
    });
  }
}

void GlobalChatWindow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, ChatUI, CategoryGroup, TitlesRoot, CloseButton);
}

void GlobalChatWindow::Awake() {
  QRVChat = &QRVModule::Get<QRVChatModule>();
  Prefabs = &QRVScriptable::Get<CommonPrefabs>();
  if (CloseButton) Listen(CloseButton->clicked, [this] { Node().SetActive(false); });
  DisplayChatTitles();
}

// Builds one tab per title the module reports. Each tab carries the title's name as its value,
// which OnTitleSelected parses back into a ChatTitle. A title without an entry in the key table
// still gets a tab, just no title key.
void GlobalChatWindow::DisplayChatTitles() {
  static const std::map<ChatTitle, std::string_view> TITLE_KEYS = {{ChatTitle::GLOBAL, "Chat-Tab-Global"},
                                                                   {ChatTitle::SERVER, "Chat-Tab-Server"},
                                                                   {ChatTitle::REGIONAL, "Chat-Tab-Regional"}};
  if (!TitlesRoot || !Prefabs->BaseTab) return;
  bool first = true;
  for (const auto title : QRVChat->GetChatTitles()) {
    const auto tabObject = Instantiate(Prefabs->BaseTab, TitlesRoot);
    const auto tab = tabObject->GetComponent<TextTab>();
    const auto toggle = tabObject->GetComponent<velkor::Toggle>();
    const auto name = std::string(ChatTitleName(title));
    tabObject->SetName(name);
    if (toggle) toggle->group = CategoryGroup;
    if (tab) {
      tab->SetTabObject(name);
      if (const auto key = TITLE_KEYS.find(title); key != TITLE_KEYS.end()) tab->SetTitleKey(key->second);
      tab->SetSelectAction([this](const std::string& chosen) { OnTitleSelected(chosen); });
    }
    // Comes last, once the group and the select action are in place, so that turning on the first
    // tab can select its chat.
    if (first && toggle) toggle->SetOn(true);
    first = false;
  }
}

// The view is disposed first so that Init accepts the next chat. ActiveChat is then disposed too,
// which covers a view that is unset or already unbound; if the view was bound to it, the chat gets
// Dispose twice. A name that does not parse falls back to the global chat.
void GlobalChatWindow::OnTitleSelected(const std::string& title) {
  SelectedChat = ParseChatTitle(title).value_or(ChatTitle::GLOBAL);
  if (ChatUI) ChatUI->Dispose();
  if (ActiveChat) ActiveChat->Dispose();
  ActiveChat = QRVChat->GetOrCreateChat(SelectedChat);
  if (ChatUI) ChatUI->Init(ActiveChat);
}

// Hiding the window unbound the view but left ActiveChat set, so showing it again binds the same
// chat. If a tab has bound it already, Init does nothing.
void GlobalChatWindow::OnEnable() {
  if (ActiveChat && ChatUI) ChatUI->Init(ActiveChat);
}

// ---- dialog rows ----

void DialogUI::Describe(Fields& fields) { VELKOR_FIELDS(fields, DisplayName, Message, BadgeCount, BadgeBody, Avatar); }

void DialogUI::Awake() {
  Toggle = GetComponent<velkor::Toggle>();
  QRVChat = &QRVModule::Get<QRVChatModule>();
  Listen(QRVChat->OnUnreadMessageClear, &DialogUI::OnUnreadMessageClear);
  if (Toggle) Listen(Toggle->changed, &DialogUI::OnToggleChange);
}

void DialogUI::OnDisable() {
  // Turned off without notice, so that hiding the list does not run the toggle's handler. The row
  // is then ready to be chosen again.
  if (Toggle) Toggle->SetOn(false, Notify::No);
}

// Rows are pooled, so one row shows different dialogs in turn; each field is overwritten, and a
// dialog with no last message gets an empty line instead of the previous row's text.
void DialogUI::Display(const DialogSlotRequest& request) {
  if (Toggle) Toggle->group = request.Group;
  Dialog = request.DialogEntry;
  SelectAction = request.SelectAction;
  Node().SetName(Dialog.InterlocutorProfile.DisplayName);
  SetText(DisplayName, Dialog.InterlocutorProfile.DisplayName);
  // Stickers and items read as a short label, not as the JSON they travel in.
  SetText(Message, Dialog.LastMessage ? ChatUtils::PreviewOf(*Dialog.LastMessage) : std::string());
  if (Avatar) {
    Avatar->LoadProfileAvatar(Dialog.InterlocutorProfile.ProfileID, Dialog.InterlocutorProfile.Avatar);
    Avatar->SetClickable(Dialog.InterlocutorProfile.ProfileID);
  }
  DrawBadge();
}

void DialogUI::DrawBadge() {
  SetShown(BadgeBody, Dialog.BadgeCount > 0);
  SetText(BadgeCount, std::to_string(Dialog.BadgeCount));
}

void DialogUI::OnToggleChange(bool on) {
  // Turning off is ignored: when the group moves from one row to another, only the newly chosen
  // one reports its dialog.
  if (on && SelectAction) SelectAction(Dialog);
}

void DialogUI::OnClickDialog() {
  if (ClickAction) ClickAction(Dialog.InterlocutorProfile.ProfileID);
}

void DialogUI::OnUnreadMessageClear(const ChatDialogEntry& entry) {
  // The module's event reaches all listening rows, so each picks out its own dialog by the other
  // player's profile id. The whole entry is replaced, but only the badge is redrawn.
  if (entry.InterlocutorProfile.ProfileID != Dialog.InterlocutorProfile.ProfileID) return;
  Dialog = entry;
  DrawBadge();
}

// ---- the private chat of one profile ----

void PrivateMessageView::Describe(Fields& fields) { VELKOR_FIELDS(fields, ChatView); }

IQRVChat& PrivateMessageView::QRVChat() { return QRVModule::Get<QRVChatModule>(); }

// The chat view must be unbound when this is called for another profile, as Init keeps a chat that
// is already bound. The id is stored for OnDisable.
void PrivateMessageView::Setup(const std::string& profileId) {
  UserID = profileId;
  if (ChatView) ChatView->Init(QRVChat().GetOrCreatePrivateChatWithProfile(profileId));
  QRVChat().ClearDialogBadgeWithProfile(profileId, [](const QRVClearDialogBadgeResult&) {});
}

void PrivateMessageView::OnDisable() {
  // Clears the count a second time on leaving, to cover messages that arrived after Setup while
  // the pane was open. The id is empty if Setup has not run.
  if (!UserID.empty()) QRVChat().ClearDialogBadgeWithProfile(UserID, [](const QRVClearDialogBadgeResult&) {});
}

// ---- the unread badge ----

void UnreadMessageBadge::Awake() {
  QRVChat = &QRVModule::Get<QRVChatModule>();
  // Stays hidden until the backend has answered with a count.
  SetShown(Back, false);
}

// Each time the badge is shown it asks for the count afresh, because it hears no events while
// disabled. The reply may come after the badge is gone, so the Ref is tested first.
void UnreadMessageBadge::OnEnable() {
  QRVChat->GetProfileDialogBadge([self = Ref(this)](const QRVBadgeResult& result) {
    if (self) self->OnGetDialogBadge(result);
  });
  _cleared = QRVChat->OnUnreadMessageClear.Connect([this](const ChatDialogEntry& entry) { OnMessageClear(entry); });
}

void UnreadMessageBadge::OnDisable() { _cleared = {}; }

void UnreadMessageBadge::OnGetDialogBadge(const QRVBadgeResult& result) {
  // A failed request leaves the last count on display.
  if (result.IsSuccess) UpdateCount(result.Count);
}

// The entry speaks for one dialog, while the badge shows the profile's total, so the total is
// requested again rather than worked out from the entry.
void UnreadMessageBadge::OnMessageClear(const ChatDialogEntry&) {
  QRVChat->GetProfileDialogBadge([self = Ref(this)](const QRVBadgeResult& result) {
    if (self) self->OnGetDialogBadge(result);
  });
}

}  // namespace velkor::backend
