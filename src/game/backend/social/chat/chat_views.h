#pragma once

// The places where a player reaches a chat: the chat view that shows one chat and sends into it (the same panel in
// the global chat window, the inbox's private pane and the stand-alone chat window), its message list and tag chip;
// the global chat window with a tab for each public chat; the inbox's dialog rows; the private chat of one profile;
// and the badge of unread private messages.

#include <functional>
#include <memory>

#include "engine/scene/component.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/social/chat/qrv_chat_module.h"
#include "game/backend/ui/badges.h"
#include "game/backend/ui/base_tab.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Button;
class Text;
class TextField;
class Toggle;
class ToggleGroup;
}  // namespace velkor

namespace velkor::backend {

class AvatarDrawer;
class CommonPrefabs;
class IProfile;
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

enum class ChatDisplayMode { TEXT_MODE = 0, BUBBLE_MODE = 1 };

/// A row that lets its reader tag the sender.
class ITagAction {
 public:
  virtual ~ITagAction() = default;
  std::function<void(const ChatMember&)> TagAction;
};

/// The messages of one chat on a pool of rows, the newest at the bottom.
class ChatScroller final : public PreloadScroller<ChatMessage> {
 public:
  static constexpr float DELTA_TO_PRELOAD = 0.7f;
  float AutoScrollSpeed = 10;  ///< normalised scroll units a second

  void Describe(Fields& fields);
  float DeltaToPreload() const override { return DELTA_TO_PRELOAD; }

  Ref<SceneObject> GetContentRoot() { return Root; }
  void PushNewMessage(const ChatMessage& message);
  /// Scrolls down to `target` (0 is the bottom), moving rows along as it goes.
  void SetScrollPosition(float target);
  void SetPoolCount(int count) { PoolCount = count; }

 private:
  Task<> AutoScroll(float target);
};

/// The chip above the input that names the tagged member.
class ChatTagDrawer final : public Component {
 public:
  Ref<Text> DisplayNameLabel;
  float WidthOfset = 30;  ///< added to the label's width
  std::string TagProfileID;

  void Describe(Fields& fields);
  void DrawTag(const ChatMember& member);

 private:
  void OnDisable() override { TagProfileID.clear(); }
};

/// The panel of one chat: its messages and what the player writes into it.
class ChatView final : public Component {
 public:
  Ref<TextField> MessageInput;
  Ref<ChatTagDrawer> TagDrawer;
  Ref<ChatScroller> Scroller;
  int MaxMessagesToLoad = 100;
  float UpateIntervalMiliseconds = 500;
  ChatDisplayMode DisplayMode = ChatDisplayMode::TEXT_MODE;
  float TextModeSpacing = 4;
  float BubbleModeSpacing = 16;
  Ref<Button> SendButton, StickerButton, ItemButton, RemoveTagButton;
  std::shared_ptr<IChat> Chat;
  IProfile* Profile = nullptr;
  bool IsInited = false;
  const ChatPrefabs* Prefabs = nullptr;
  Ref<SceneObject> MessagePrefab;

  void Describe(Fields& fields);

  /// Binds a chat, unless one is bound.
  void Init(std::shared_ptr<IChat> chat);
  /// Unbinds and disposes the chat.
  void Dispose();
  void SendMessage();
  void OpenItemUI();
  void OpenStickerUI();
  void TagProfile(const ChatMember& member);
  void RemoveTag();
  void ApplySpacing();

 private:
  void Awake() override;
  void OnDisable() override { Dispose(); }
  void OnGetMessages(const std::vector<ChatMessage>& messages);
  void OnNewMessageAdded(const ChatMessage& message);
  void SetTagActions();

  Connection _newMessage, _history;
};

/// Closes the window it sits in: the stand-alone chat window's close button.
class CloseWindowButton final : public Component {
 public:
  Ref<SceneObject> Window;

  void Describe(Fields& fields);

 private:
  void Awake() override;
};

/// A tab of the global chat window, standing for a chat title.
class ChatTab final : public BaseTab<std::string> {};

/// The global chat window: a tab for each public chat.
class GlobalChatWindow final : public Component {
 public:
  Ref<ChatView> ChatUI;
  Ref<ToggleGroup> CategoryGroup;
  Ref<SceneObject> TitlesRoot;
  Ref<Button> CloseButton;
  IQRVChat* QRVChat = nullptr;
  const CommonPrefabs* Prefabs = nullptr;
  ChatTitle SelectedChat = ChatTitle::GLOBAL;
  std::shared_ptr<ChatInstance> ActiveChat;

  void Describe(Fields& fields);

  void DisplayChatTitles();
  void OnTitleSelected(const std::string& title);

 private:
  void Awake() override;
  void OnEnable() override;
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

/// A dialog's row: who it is with, the last message and how much is unread; turning it on opens the dialog.
class DialogUI final : public Component, public IScrollableItem<DialogSlotRequest> {
 public:
  Ref<Text> DisplayName;
  Ref<Text> Message;
  Ref<Text> BadgeCount;
  Ref<SceneObject> BadgeBody;
  Ref<backend::AvatarDrawer> Avatar;
  Ref<velkor::Toggle> Toggle;
  ChatDialogEntry Dialog;
  std::function<void(const std::string&)> ClickAction;
  std::function<void(const ChatDialogEntry&)> SelectAction;
  IQRVChat* QRVChat = nullptr;

  void Describe(Fields& fields);
  void Display(const DialogSlotRequest& request) override;
  void DrawBadge();
  void OnClickDialog();
  void SetClickAction(std::function<void(const std::string&)> action) { ClickAction = std::move(action); }
  void OnUnreadMessageClear(const ChatDialogEntry& entry);

 private:
  void Awake() override;
  void OnDisable() override;
  void OnToggleChange(bool on);
};

/// Binds its chat view to the private chat with one profile, and clears that dialog's unread count.
class PrivateMessageView final : public Component {
 public:
  Ref<backend::ChatView> ChatView;
  std::string UserID;

  void Describe(Fields& fields);
  void Setup(const std::string& profileId);
  IQRVChat& QRVChat();

 private:
  void OnDisable() override;
};

/// The number of unread private messages.
class UnreadMessageBadge final : public BaseBadge {
 public:
  IQRVChat* QRVChat = nullptr;

  void OnGetDialogBadge(const QRVBadgeResult& result);
  void OnMessageClear(const ChatDialogEntry& entry);

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  Connection _cleared;
};

}  // namespace velkor::backend
