#pragma once

// The rows of a chat's list and the two pickers of what to post besides text. A row draws a text, a sticker, an
// item that any reader may claim by clicking it, a system line or a deleted message's notice; a click on the sender's
// name tags the sender, a long press opens the message popup. The simple row is one rich-text line; the bubble row
// has the sender's face, a coloured name and a bubble that grows with the text.

#include <functional>
#include <memory>

#include "engine/base/vector.h"
#include "engine/scene/component.h"
#include "game/backend/social/chat/chat_records.h"
#include "game/backend/social/chat/chat_views.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Button;
class Text;
class Toggle;
class ToggleGroup;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

class AvatarDrawer;
class IProfile;
class LongClickTrigger;
class ChatLocalConfig;

/// What both layouts share: the message, its picture and its claim.
class ChatMessageRow : public Component, public IScrollableItem<ChatMessage>, public ITagAction {
 public:
  Ref<Button> NameButton;
  Ref<Button> SlotButton;
  ChatMessage Message;
  bool IsSlotRequest = false;
  IProfile* Profile = nullptr;
  const ChatLocalConfig* ChatConfig = nullptr;

  void ClickNickName();
  void OnClickSlot();
  void ClaimItemFromMessage();
  void OnLongClick();
  void OnModifyMessage(const ChatMessage& message);

 protected:
  void Awake() override;
  /// Whether a long press opens the popup on this message.
  virtual bool OpensPopup() const { return true; }
  /// The sticker's or item's picture, or none; a deleted message shows none.
  Ref<Sprite> SlotSprite() const;
  bool ShowsSlot() const;

  Ref<LongClickTrigger> _longClick;
};

class SimpleChatMessage final : public ChatMessageRow {
 public:
  Ref<Text> Body;
  Ref<SceneObject> ClickableArea;
  Ref<UiImage> SlotDrawer;
  float StickerSize = 50;
  float ItemSize = 100;
  Vec2 DefaultSize;
  Vec2 ParentSize;

  void Describe(Fields& fields);
  void Display(const ChatMessage& message) override;

 private:
  void Awake() override;
  bool OpensPopup() const override { return Message.State != MessageState::DELETED && !Message.MessageID.empty(); }
  void DrawDefault();
  void DrawSystem();
  void ResizeBody();
  void FitNameArea();
};

class BubbleChatMessage final : public ChatMessageRow {
 public:
  Ref<Text> Body;
  Ref<Text> Nickname;
  Ref<Text> Date;
  Ref<UiImage> Bubble;
  Ref<backend::AvatarDrawer> Avatar;
  Ref<UiImage> SlotDrawer;
  float SlotSize = 100;
  Vec2 DefaultTextSize, DefaultBubbleSize, DefaultRootSize;

  void Describe(Fields& fields);
  void Display(const ChatMessage& message) override;

 private:
  void Awake() override;
  void DrawDefault();
  void DrawSystem();
  void ResizeBody();
};

// ---- pickers ----

class StickerDrawer final : public Component, public IScrollableItem<ChatSticker> {
 public:
  Ref<UiImage> Icon;
  Ref<velkor::Toggle> Toggle;
  ChatSticker Sticker;
  std::function<void(const ChatSticker&)> SelectAction;

  void Describe(Fields& fields);
  void Configure(std::function<void(const ChatSticker&)> action, Ref<ToggleGroup> group);
  void Display(const ChatSticker& sticker) override;

 private:
  void Awake() override;
  void OnToggle(bool on);
};

using ItemEntry = std::shared_ptr<QRVInventoryItem>;

class SimpleItemDrawer final : public Component, public IScrollableItem<ItemEntry> {
 public:
  Ref<UiImage> Icon;
  Ref<velkor::Toggle> Toggle;
  ItemEntry Item;
  std::function<void(const ItemEntry&)> SelectAction;

  void Describe(Fields& fields);
  void Configure(std::function<void(const ItemEntry&)> action, Ref<ToggleGroup> group);
  void Display(const ItemEntry& item) override;

 private:
  void Awake() override;
  void OnToggle(bool on);
};

class StickerScroller final : public PreloadScroller<ChatSticker> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
  void SetPoolCount(int count) { PoolCount = count; }
};

class SimpleItemScroller final : public PreloadScroller<ItemEntry> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
  void SetPoolCount(int count) { PoolCount = count; }
};

/// The sticker pack of the backend, one to choose and send.
class SelectStickerPopup final : public Component {
 public:
  Ref<StickerScroller> Scroller;
  Ref<SceneObject> SendButton;
  Ref<ToggleGroup> Group;
  std::function<void(const ChatSticker&)> SelectAction;
  std::optional<ChatSticker> SelectedSticker;

  void Describe(Fields& fields);
  void Show(std::function<void(const ChatSticker&)> action);
  void OnSelectSticker(const ChatSticker& sticker);
  void SelectStickerHandler();

 private:
  void Awake() override;
};

/// The player's items that are not equipped, one to choose and post.
class SelectItemPopup final : public Component {
 public:
  Ref<SimpleItemScroller> Scroller;
  Ref<SceneObject> SendButton;
  Ref<ToggleGroup> Group;
  std::function<void(const ItemEntry&)> SelectAction;
  ItemEntry SelectedItem;

  void Describe(Fields& fields);
  void Show(std::function<void(const ItemEntry&)> action);
  void OnSelectItem(const ItemEntry& item);
  void SelectItemHandler();

 private:
  void Awake() override;
};

}  // namespace velkor::backend
