/*
 * Draws chat messages as simple or bubble rows, and runs the pickers for stickers and items. A
 * row's Display copies the message, sets the slot, writes the text and sizes the row last, because
 * the size depends on the other two. The shared base handles clicks on the name, the slot and the
 * whole row, working from the message last displayed. A picker requests its list, spawns rows that
 * report to it, and passes the choice on when the send button is clicked. Replies can come after
 * the row or popup is gone, so their callbacks hold a Ref and test it before touching the object.
 */
#include "game/backend/social/chat/chat_rows.h"

#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/profile/avatar_utils.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/economy/economy_icons.h"
#include "game/backend/economy/inventory/qrv_inventory_item.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/social/chat/chat_utils.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/profile/avatars.h"
#include "game/backend/ui/small_behaviours.h"

namespace velkor::backend {
namespace {

const RegisterTypes<SimpleChatMessage, BubbleChatMessage, StickerDrawer, SimpleItemDrawer, StickerScroller,
                    SimpleItemScroller, SelectStickerPopup, SelectItemPopup>
    registered;

// Writes only when the string differs, so redrawing the same text does not touch the label. A null
// label is skipped, which lets a row do without one.
void SetText(const Ref<Text>& text, std::string_view value) {
  if (text && text->GetText() != value) text->SetText(value);
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

Ref<Sprite> ItemSprite(const QRVInventoryItem& item) { return QRVScriptable::Get<ItemsIcons>().GetSprite(item.ItemID); }

// The connection is handed to the owner to hold, since the actions passed in capture a bare `this`
// and must not run once the row is gone.
void BindClick(Component& owner, const Ref<Button>& button, std::function<void()> action) {
  if (button) owner.Hold(button->clicked.Connect(std::move(action)));
}

}  // namespace

// ---- what both rows share ----

void ChatMessageRow::Awake() {
  // Both rows override Awake and must call this one first: their drawing reads ChatConfig without
  // a null check.
  Profile = &QRVModule::Get<QRVProfileModule>();
  ChatConfig = &QRVScriptable::Get<ChatLocalConfig>();
  _longClick = Node().GetComponentInChildren<LongClickTrigger>();
  if (_longClick) Listen(_longClick->OnLongClick, &ChatMessageRow::OnLongClick);
  BindClick(*this, NameButton, [this] { ClickNickName(); });
  BindClick(*this, SlotButton, [this] { OnClickSlot(); });
}

// True for a sticker or an item that has not been deleted. A deleted sticker gives false, so its
// row is laid out as text and has room for the deletion note.
bool ChatMessageRow::ShowsSlot() const {
  return Message.ContentType != MessageContent::MESSAGE && Message.State != MessageState::DELETED;
}

// Gives an empty sprite when there is no slot to show or when the sticker or item cannot be read
// from the message.
Ref<Sprite> ChatMessageRow::SlotSprite() const {
  if (!ShowsSlot()) return {};
  if (Message.ContentType == MessageContent::STICKER) {
    const auto sticker = ChatUtils::GetSticker(Message);
    return sticker ? AvatarUtils::GetSprite(*sticker) : Ref<Sprite>();
  }
  const auto item = ChatUtils::GetItem(Message);
  return item ? ItemSprite(*item) : Ref<Sprite>();
}

// A system message, or one without a sender, has nobody to tag, so the click does nothing.
void ChatMessageRow::ClickNickName() {
  if (Message.Target == ChatTarget::SYSTEM || !Message.Sender) return;
  if (TagAction) TagAction(*Message.Sender);
}

void ChatMessageRow::OnClickSlot() {
  // A deleted item message offers nothing to claim.
  if (Message.ContentType == MessageContent::ITEM && Message.State != MessageState::DELETED) ClaimItemFromMessage();
}

// IsSlotRequest lets one claim run at a time: a second click before the reply returns at once. The
// reply clears it before looking at success, so a failed claim can be tried again. The popups do
// not need the row and appear even if it is gone.
void ChatMessageRow::ClaimItemFromMessage() {
  if (IsSlotRequest) return;
  IsSlotRequest = true;
  QRVModule::Get<QRVChatModule>().ClaimItemFromChat(
      Message.ChatID, Message.MessageID, [self = Ref(this)](const QRVClaimItemFromMessageResult& result) {
        if (self) self->IsSlotRequest = false;
        if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
        if (result.GrantedItem) {
          PopupViewer::ShowItemPopup(result.GrantedItem->ItemID, Localization::Get(ChatUtils::ClaimItemTitle), nullptr);
        }
      });
}

// The popup needs a message with an ID, and the kind of row must allow it through OpensPopup. The
// changed message comes back to this row and is drawn in place.
void ChatMessageRow::OnLongClick() {
  if (Message.MessageID.empty() || !OpensPopup()) return;
  PopupViewer::ShowMessagePopup(Message, [self = Ref(this)](const ChatMessage& changed) {
    if (self) self->OnModifyMessage(changed);
  });
}

// Goes through the full Display, because a change of state can also hide the slot and alter the
// height.
void ChatMessageRow::OnModifyMessage(const ChatMessage& message) { Display(message); }

// ---- the simple row ----

void SimpleChatMessage::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Body, ClickableArea, SlotDrawer, StickerSize, ItemSize, NameButton, SlotButton);
}

void SimpleChatMessage::Awake() {
  ChatMessageRow::Awake();
  // The sizes are taken before Display first changes them; ResizeBody uses them as its minimum
  // height and its fallback width.
  DefaultSize = UiRect::Of(Node()).SizeDelta();
  if (const auto parent = Node().Parent()) ParentSize = UiRect::Of(*parent).SizeDelta();
}

void SimpleChatMessage::Display(const ChatMessage& message) {
  Message = message;
  if (SlotDrawer) {
    // Must come before ResizeBody, which chooses its layout by whether the slot is active.
    SlotDrawer->Node().SetActive(ShowsSlot());
    SlotDrawer->sprite = SlotSprite();
  }
  if (Message.Target == ChatTarget::SYSTEM) {
    DrawSystem();
  } else {
    DrawDefault();
  }
  ResizeBody();
}

// Makes the clickable area as wide as the text now in Body and keeps its height. It has to be
// called while Body holds the name alone; after the full text is set, the area would cover the
// whole message.
void SimpleChatMessage::FitNameArea() {
  if (!ClickableArea || !Body) return;
  auto& area = UiRect::Of(*ClickableArea);
  area.SetSizeDelta({Body->PreferredWidth(), area.SizeDelta().y});
}

// Writes Body twice: first the bare name, for FitNameArea to measure, then the full line. The line
// is built in the order name, date, tagged player, content, with the sender's colour round it all
// and the tag's own colour nested inside.
void SimpleChatMessage::DrawDefault() {
  const auto senderId = Message.Sender ? Message.Sender->ProfileID : std::string();
  auto head = ChatUtils::MarkNickName(Message.Sender ? Message.Sender->DisplayName : std::string());
  SetText(Body, head);
  FitNameArea();
  if (ChatConfig->ShowDate && Message.CreationDateUTC) head += ChatUtils::MarkDate(*Message.CreationDateUTC);
  if (Message.TaggedProfile) {
    head += ChatUtils::AddColorTag(ChatColorFactory::GetTagColor(),
                                   ChatUtils::MarkNickName(Message.TaggedProfile->DisplayName));
  }
  const auto color = ChatColorFactory::GetProfileColor(senderId);
  // A deleted message keeps its head, with the name, date and tag, and only its content is
  // replaced by the note.
  if (Message.State == MessageState::DELETED) {
    SetText(Body, ChatUtils::AddColorTag(
                      color, head + " " + ChatUtils::MarkAsItalic(Localization::Get(ChatUtils::DeletedMessageText))));
    return;
  }
  if (Message.ContentType == MessageContent::MESSAGE) {
    // The text is escaped before the colour tag is put round it, so the row's own tags are not
    // escaped along with it.
    SetText(Body, ChatUtils::AddColorTag(color, head + " " + ChatUtils::Escape(Message.ContentRawData)));
  } else {
    // A sticker or item has no text of its own here; ResizeBody puts the slot where this head
    // ends.
    SetText(Body, ChatUtils::AddColorTag(color, head + " "));
  }
}

// The same two steps as DrawDefault, with a localized title for the name and one configured colour
// for the whole line.
void SimpleChatMessage::DrawSystem() {
  auto head = ChatUtils::MarkNickName(Localization::Get(ChatUtils::SystemMessageTitle));
  SetText(Body, head);
  FitNameArea();
  if (ChatConfig->ShowDate && Message.CreationDateUTC) head += ChatUtils::MarkDate(*Message.CreationDateUTC);
  SetText(Body,
          ChatUtils::AddColorTag(ChatConfig->SystemTextColor,
                                 head + " " + ChatUtils::MarkAsItalic(ChatUtils::Escape(Message.ContentRawData))));
}

// With a slot, the row is as high as the slot's side, and the slot starts at the text's preferred
// width. Otherwise the text is measured at the parent's width and the default height is the
// minimum: with a parent 600 wide and a default height of 40, text needing 90 gives a row of 600
// by 90, and text needing 25 gives 600 by 40. Without a usable parent width, the text is measured
// at the row's default width and the row keeps its current width.
void SimpleChatMessage::ResizeBody() {
  auto& row = UiRect::Of(Node());
  float height = DefaultSize.y;
  if (SlotDrawer && SlotDrawer->Node().IsActiveSelf() && Body) {
    auto& slot = UiRect::Of(SlotDrawer->Node());
    const float side = Message.ContentType == MessageContent::STICKER ? StickerSize : ItemSize;
    slot.SetAnchoredPosition({Body->PreferredWidth(), slot.AnchoredPosition().y});
    slot.SetSizeDelta({side, side});
    height = side;
  } else if (Body) {
    height = std::max(Body->PreferredHeight(ParentSize.x > 0 ? ParentSize.x : DefaultSize.x), DefaultSize.y);
  }
  row.SetSizeDelta({ParentSize.x > 0 ? ParentSize.x : row.SizeDelta().x, height});
}

// ---- the bubble row ----

void BubbleChatMessage::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Body, Nickname, Date, Bubble, Avatar, SlotDrawer, SlotSize, NameButton, SlotButton);
}

// Records the untouched sizes, which Display restores and ResizeBody grows from.
void BubbleChatMessage::Awake() {
  ChatMessageRow::Awake();
  if (Body) DefaultTextSize = UiRect::Of(Body->Node()).SizeDelta();
  if (Bubble) DefaultBubbleSize = UiRect::Of(Bubble->Node()).SizeDelta();
  DefaultRootSize = UiRect::Of(Node()).SizeDelta();
}

void BubbleChatMessage::Display(const ChatMessage& message) {
  Message = message;
  // Restores the starting sizes first, so that a row that showed a long message or a slot does not
  // carry that size over to the next one.
  if (Body) UiRect::Of(Body->Node()).SetSizeDelta(DefaultTextSize);
  if (Bubble) UiRect::Of(Bubble->Node()).SetSizeDelta(DefaultBubbleSize);
  UiRect::Of(Node()).SetSizeDelta(DefaultRootSize);
  if (SlotDrawer) {
    SlotDrawer->Node().SetActive(ShowsSlot());
    SlotDrawer->sprite = SlotSprite();
  }
  // The flag belonged to the message shown before, so the row takes clicks on its slot again.
  IsSlotRequest = false;
  if (Message.Target == ChatTarget::SYSTEM) {
    DrawSystem();
  } else {
    DrawDefault();
  }
  ResizeBody();
}

void BubbleChatMessage::DrawDefault() {
  SetText(Body, "");
  const auto senderId = Message.Sender ? Message.Sender->ProfileID : std::string();
  // An empty sender ID never counts as the player's own, even if the profile's ID is empty too.
  const bool mine = Profile && !senderId.empty() && senderId == Profile->ProfileID();
  if (Bubble) Bubble->color = mine ? ChatConfig->OwnerBubbleColor : Color{1, 1, 1, 1};
  if (Body) Body->color = ChatConfig->BubbleTextColor;
  if (Avatar && Message.Sender) {
    Avatar->LoadProfileAvatar(senderId, Message.Sender->Avatar);
    // The face opens the sender's profile, as it does on every other list of players; it goes by the sender's name,
    // so that a driven test can find it.
    Avatar->SetClickable(senderId);
    Avatar->Node().SetName(Message.Sender->DisplayName);
  }
  SetText(Nickname, ChatUtils::AddColorTag(ChatColorFactory::GetProfileColor(senderId),
                                           ChatUtils::Escape(Message.Sender ? Message.Sender->DisplayName : "")));
  // An empty string is written when no date is to be shown, which clears the date of the message
  // drawn before.
  SetText(Date, ChatConfig->ShowDate && Message.CreationDateUTC ? ChatUtils::LocalTime(*Message.CreationDateUTC, true)
                                                                : std::string());
  std::string body;
  if (Message.TaggedProfile) {
    body = ChatUtils::AddColorTag(ChatColorFactory::GetTagColor(),
                                  ChatUtils::MarkNickName(Message.TaggedProfile->DisplayName));
  }
  // The tag built above is left out of a deleted message; only the note is shown.
  if (Message.State == MessageState::DELETED) {
    SetText(Body, ChatUtils::MarkAsItalic(Localization::Get(ChatUtils::DeletedMessageText)));
    return;
  }
  // For a sticker or item, the body holds just the tag, or nothing when nobody is tagged.
  if (Message.ContentType == MessageContent::MESSAGE) body += ChatUtils::Escape(Message.ContentRawData);
  SetText(Body, body);
}

void BubbleChatMessage::DrawSystem() {
  if (Body) Body->color = ChatConfig->BubbleTextColor;
  if (Bubble) Bubble->color = ChatConfig->SystemBubbleColor;
  SetText(Nickname, Localization::Get(ChatUtils::SystemMessageTitle));
  SetText(Body, ChatUtils::MarkAsItalic(ChatUtils::Escape(Message.ContentRawData)));
  SetText(Date, Message.CreationDateUTC ? ChatUtils::LocalTime(*Message.CreationDateUTC, true) : std::string());
  // Takes away the face, the click target and the node name that a player's message may have left
  // on this row.
  if (Avatar) {
    Avatar->DisplayDefaultAvatar();
    Avatar->SetClickable("");
    Avatar->Node().SetName("System");
  }
}

// With a slot, all sizes follow from SlotSize: 100 gives a bubble of 125 by 135 and a row 175
// high. With text, the height beyond the default is added to bubble and row alike: if the defaults
// are 30 for the text, 60 for the bubble and 80 for the row, text needing 70 adds 40 and gives 70,
// 100 and 120. Shorter text adds 0, so nothing shrinks below its default.
void BubbleChatMessage::ResizeBody() {
  auto& root = UiRect::Of(Node());
  if (SlotDrawer && SlotDrawer->Node().IsActiveSelf()) {
    UiRect::Of(SlotDrawer->Node()).SetSizeDelta({SlotSize, SlotSize});
    if (Bubble) UiRect::Of(Bubble->Node()).SetSizeDelta({SlotSize + 25, SlotSize + 35});
    root.SetSizeDelta({root.SizeDelta().x, SlotSize + 75});
    return;
  }
  if (!Body) return;
  // Measured at the default width, which is also the width set on the next line, so the height
  // fits the wrapping.
  const float height = Body->PreferredHeight(DefaultTextSize.x);
  UiRect::Of(Body->Node()).SetSizeDelta({DefaultTextSize.x, std::max(height, DefaultTextSize.y)});
  const float extra = std::max(height - DefaultTextSize.y, 0.0f);
  if (Bubble) UiRect::Of(Bubble->Node()).SetSizeDelta({DefaultBubbleSize.x, DefaultBubbleSize.y + extra});
  root.SetSizeDelta({root.SizeDelta().x, DefaultRootSize.y + extra});
}

// ---- picker rows ----

void StickerDrawer::Describe(Fields& fields) { VELKOR_FIELDS(fields, Icon); }

// The toggle is looked up on the row's own object. Without one, the row still draws but cannot be
// chosen.
void StickerDrawer::Awake() {
  Toggle = GetComponent<velkor::Toggle>();
  if (Toggle) Listen(Toggle->changed, &StickerDrawer::OnToggle);
}

void StickerDrawer::Configure(std::function<void(const ChatSticker&)> action, Ref<ToggleGroup> group) {
  SelectAction = std::move(action);
  if (Toggle) Toggle->group = group;
}

void StickerDrawer::Display(const ChatSticker& sticker) {
  Sticker = sticker;
  Node().SetName(sticker.ID);
  if (Icon) Icon->sprite = AvatarUtils::GetSprite(sticker);
  // Switched off without notifying, so filling a row again does not look like a player's click.
  if (Toggle) Toggle->SetOn(false, Notify::No);
}

void StickerDrawer::OnToggle(bool on) {
  // Only switching on reports a choice; switching off leaves the popup's current choice standing.
  // The empty ID covers a row that has not been given a sticker yet.
  if (on && !Sticker.ID.empty() && SelectAction) SelectAction(Sticker);
}

void SimpleItemDrawer::Describe(Fields& fields) { VELKOR_FIELDS(fields, Icon); }

void SimpleItemDrawer::Awake() {
  Toggle = GetComponent<velkor::Toggle>();
  if (Toggle) Listen(Toggle->changed, &SimpleItemDrawer::OnToggle);
}

void SimpleItemDrawer::Configure(std::function<void(const ItemEntry&)> action, Ref<ToggleGroup> group) {
  SelectAction = std::move(action);
  if (Toggle) Toggle->group = group;
}

// The entry may be null: the icon is then emptied and OnToggle reports nothing.
void SimpleItemDrawer::Display(const ItemEntry& item) {
  Item = item;
  if (Item) Node().SetName(Item->ItemID);
  if (Icon) Icon->sprite = Item ? ItemSprite(*Item) : Ref<Sprite>();
  if (Toggle) Toggle->SetOn(false, Notify::No);
}

void SimpleItemDrawer::OnToggle(bool on) {
  if (on && Item && SelectAction) SelectAction(Item);
}

// ---- pickers ----

void SelectStickerPopup::Describe(Fields& fields) { VELKOR_FIELDS(fields, Scroller, SendButton, Group); }

// SendButton is a scene object because the popup shows and hides it whole; the button component on
// it is needed just for the click.
void SelectStickerPopup::Awake() {
  if (const auto button = SendButton ? SendButton->GetComponent<Button>() : Ref<Button>()) {
    Listen(button->clicked, &SelectStickerPopup::SelectStickerHandler);
  }
}

// Forgets the earlier choice and hides the send button before asking for the list, so a choice
// from the last showing cannot be sent. It does not activate the popup's own node; that is left to
// the caller.
void SelectStickerPopup::Show(std::function<void(const ChatSticker&)> action) {
  SelectAction = std::move(action);
  SelectedSticker.reset();
  SetShown(SendButton, false);
  QRVModule::Get<QRVChatModule>().GetStickersPack([self = Ref(this)](const QRVGetStickersResult& result) {
    // An error is reported before the popup is tested, so the player sees it even if the popup has
    // gone.
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (!self || !self->Scroller) return;
    // The pool is sized to the list before the rows are spawned from that same list.
    self->Scroller->SetPoolCount(static_cast<int>(result.Stickers.size()));
    for (const auto& row : self->Scroller->Spawn(QRVScriptable::Get<ChatPrefabs>().StickerSlot, result.Stickers)) {
      if (const auto drawer = row ? row->GetComponent<StickerDrawer>() : Ref<StickerDrawer>()) {
        drawer->Configure(
            [self](const ChatSticker& sticker) {
              if (self) self->OnSelectSticker(sticker);
            },
            self->Group);
      }
    }
  });
}

// A later choice replaces the earlier one; the send button appears with the first.
void SelectStickerPopup::OnSelectSticker(const ChatSticker& sticker) {
  SelectedSticker = sticker;
  SetShown(SendButton, true);
}

// The choice is passed on before the popup is hidden. Without a choice, the popup stays open.
void SelectStickerPopup::SelectStickerHandler() {
  if (!SelectedSticker) return;
  if (SelectAction) SelectAction(*SelectedSticker);
  Node().SetActive(false);
}

void SelectItemPopup::Describe(Fields& fields) { VELKOR_FIELDS(fields, Scroller, SendButton, Group); }

void SelectItemPopup::Awake() {
  if (const auto button = SendButton ? SendButton->GetComponent<Button>() : Ref<Button>()) {
    Listen(button->clicked, &SelectItemPopup::SelectItemHandler);
  }
}

// Works as the sticker picker does, with the player's inventory as its source.
void SelectItemPopup::Show(std::function<void(const ItemEntry&)> action) {
  SelectAction = std::move(action);
  SelectedItem.reset();
  SetShown(SendButton, false);
  QRVModule::Get<QRVInventoryModule>().GetInventory([self = Ref(this)](const QRVGetInventoryResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (!self || !self->Scroller) return;
    // Equipped items are left out, so they cannot be offered in chat. The list is kept in a local
    // so that the pool size and the spawned rows come from the same items.
    const auto items = result.NonEquippedItems();
    self->Scroller->SetPoolCount(static_cast<int>(items.size()));
    for (const auto& row : self->Scroller->Spawn(QRVScriptable::Get<ChatPrefabs>().ItemSlot, items)) {
      if (const auto drawer = row ? row->GetComponent<SimpleItemDrawer>() : Ref<SimpleItemDrawer>()) {
        drawer->Configure(
            [self](const ItemEntry& item) {
              if (self) self->OnSelectItem(item);
            },
            self->Group);
      }
    }
  });
}

void SelectItemPopup::OnSelectItem(const ItemEntry& item) {
  SelectedItem = item;
  SetShown(SendButton, true);
}

// A null entry stands for no choice here, so the entry itself is passed on once it has been
// tested.
void SelectItemPopup::SelectItemHandler() {
  if (!SelectedItem) return;
  if (SelectAction) SelectAction(SelectedItem);
  Node().SetActive(false);
}

}  // namespace velkor::backend
