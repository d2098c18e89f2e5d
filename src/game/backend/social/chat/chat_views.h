#pragma once

// The chat's pieces that the inbox shows: the rows of the private dialogs and the panel of one chat.

#include <functional>
#include <memory>

#include "engine/scene/component.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/social/chat/qrv_chat_module.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Text;
class Toggle;
class ToggleGroup;
}  // namespace velkor

namespace velkor::backend {

class ManualUpdateBadge;

/// The templates of the chat's windows and rows.
class ChatPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/ChatPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> ChatWindow, SimpleChatMessage, BubbleChatMessage, ClanChatMessage, SimpleChatView, StickerSlot,
      ItemSlot, DialogSlot;

  void Describe(Fields& fields);
};

/// One row of the private dialogs.
struct DialogSlotRequest {
  ChatDialogEntry DialogEntry;
  Ref<ToggleGroup> Group;
  std::function<void(const ChatDialogEntry&)> SelectAction;
};

class MessageDialogScroller final : public PreloadScroller<DialogSlotRequest> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

/// A dialog's row: who it is with and how much is unread; turning it on opens the dialog.
// TODO(chat): the last message and the interlocutor's avatar.
class DialogSlot final : public Component, public IScrollableItem<DialogSlotRequest> {
 public:
  Ref<Text> DisplayName;
  Ref<ManualUpdateBadge> Badge;
  Ref<velkor::Toggle> Toggle;
  DialogSlotRequest Request;

  void Describe(Fields& fields);
  void Display(const DialogSlotRequest& request) override;

 private:
  void Awake() override;
  void OnToggle(bool on);
};

/// The panel of one chat: its messages and what the player writes into it.
// TODO(chat): the message rows, the history's load and the new messages of the bound chat.
class ChatView final : public Component {
 public:
  std::shared_ptr<ChatInstance> Chat;
  bool IsBinded = false;

  void Describe(Fields&) {}

  /// Binds a chat, unless one is bound.
  void Init(std::shared_ptr<ChatInstance> chat);
  /// Unbinds and forgets the chat.
  void Dispose();
};

}  // namespace velkor::backend
