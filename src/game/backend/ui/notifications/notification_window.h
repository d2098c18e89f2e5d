#pragma once

// The inbox window: a tab of the profile's notifications, each opened in a detail view with its reward and the
// buttons to claim it and to remove it, and a tab of the player's private dialogs. The notification badge, anywhere
// in the menus, counts what is unread in both.

#include <functional>
#include <optional>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "game/backend/core/notifications/qrv_notification_module.h"
#include "game/backend/social/chat/chat_records.h"
#include "game/backend/ui/badges.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Button;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace velkor

namespace velkor::backend {

class ChatPrefabs;
class ChatView;
class IQRVChat;
class MessageDialogScroller;
class NotificationPrefabs;
class NotificationSlot;
class RewardDrawer;

enum class NotificationMenu { MESSAGES = 0, PRIVATE = 1 };

/// One row's data.
struct NotificationSlotRequest {
  QRVNotification Notification;
  std::optional<QRVNotification> Active;  ///< the one selected in the window, if any
  std::function<void(Ref<NotificationSlot>)> SelectAction;
};

/// A row of the list: the title, the date, a dot while something is left to do, a mark while it is selected.
class NotificationSlot final : public Component, public IScrollableItem<NotificationSlotRequest> {
 public:
  Ref<Text> DisplayName;
  Ref<Text> DateTitle;
  Ref<SceneObject> UnreadDot;
  Ref<SceneObject> SelectView;
  std::function<void(Ref<NotificationSlot>)> SelectAction;
  Ref<velkor::Button> Button;
  std::optional<QRVNotification> ActiveNotification;
  QRVNotification Notification;

  void Describe(Fields& fields);

  void Display(const NotificationSlotRequest& request) override;
  void DrawSlot(const QRVNotification& notification);
  void Select();
  void DeSelect();
  void SetAsActive(const QRVNotification& notification);
  void Hide();

 private:
  void Start() override;
  void OnDisable() override { SelectAction = nullptr; }
  void OnClick();
};

class NotificationTitleScroller final : public PreloadScroller<NotificationSlotRequest> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

/// The open notification: its texts and reward, and the claim and remove buttons.
class NotificationDrawer final : public Component {
 public:
  Ref<Text> Title;
  Ref<Text> Body;
  Ref<backend::RewardDrawer> RewardDrawer;
  Ref<SceneObject> ClaimButtom;
  Ref<SceneObject> RemoveButtom;
  Ref<SceneObject> Placeholder;  ///< shown while no notification is open
  std::function<void(const QRVNotification&)> OnModifyNotification;
  std::function<void(const QRVNotification&)> OnRemoveNotification;
  INotificationCenter* NotificationCenter = nullptr;
  std::optional<QRVNotification> Notification;
  Ref<backend::NotificationSlot> NotificationSlot;

  void Describe(Fields& fields);

  /// Shows the notification, and marks it read on the backend when it is not.
  void Draw(const QRVNotification& notification, Ref<backend::NotificationSlot> slot);
  void MarkAsRead();
  void Clear();
  void ClaimHandler();
  void RemoveHandler();

 private:
  void Awake() override;

  /// Counts the claims and removals sent: an answer to a read mark sent before one of them is older than what it
  /// brings, and is not drawn over it.
  std::uint64_t _actions = 0;
};

/// A tab of the window, coloured by whether it is on.
class NotificationTab final : public Component {
 public:
  NotificationMenu TabType = NotificationMenu::MESSAGES;
  Ref<Text> Title;
  Color ActiveColor{1, 0.69f, 0.13f, 1};
  Color DisableColor{0.79f, 0.82f, 0.87f, 1};
  Ref<velkor::Toggle> Toggle;

  void Describe(Fields& fields);

  void DrawState(bool on);
  NotificationMenu GetTabType() const { return TabType; }

 private:
  void Awake() override;
  void OnEnable() override;
};

/// The window's row of tabs: tells which one the player turned on.
class NotificationTabListener final : public Component {
 public:
  Signal<NotificationMenu> OnTabSelected;
  std::vector<Ref<SceneObject>> AllTabs;
  NotificationMenu ActiveTab = NotificationMenu::MESSAGES;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void OnToggle(bool on);
};

class NotificationWindow final : public Component {
 public:
  Ref<NotificationTabListener> TabListener;
  Ref<NotificationTitleScroller> NotificationScroller;
  Ref<MessageDialogScroller> DialogScroller;
  Ref<backend::NotificationDrawer> NotificationDrawer;
  Ref<ManualUpdateBadge> MessageBadge;
  Ref<backend::ChatView> ChatView;
  Ref<ToggleGroup> DialogGroup;
  Ref<SceneObject> EmptyNote;  ///< shown over a list with no rows
  Ref<velkor::Button> CloseButton;
  std::string SpecificCategory;
  NotificationRequest Query = NotificationRequest::PROFILE;
  Ref<NotificationSlot> ActiveSlot;
  INotificationCenter* Notification = nullptr;
  IQRVChat* QRVChat = nullptr;
  const backend::NotificationPrefabs* NotificationPrefabs = nullptr;
  const backend::ChatPrefabs* ChatPrefabs = nullptr;
  std::vector<QRVNotification> ActiveNotifications;

  void Describe(Fields& fields);

  void DisplayTab(NotificationMenu tab);
  void ClearContent();
  /// Shows on the messages tab how many of them are left to do; none counts 0.
  void UpdateMessagesBadge(const std::vector<QRVNotification>* list);
  void DrawNotificationList(const std::vector<QRVNotification>& list);
  void DrawDialogList(const std::vector<ChatDialogEntry>& list);
  void DisplayNotification(Ref<NotificationSlot> slot);

  void OnTabSelected(NotificationMenu tab) { DisplayTab(tab); }
  void OnGetNotificationList(const QRVGetNotificationsResult& result);
  void OnGetDialogList(const QRVGetDialogListResult& result);
  void OnSelectNotification(Ref<NotificationSlot> slot);
  void OnSelectDialog(const ChatDialogEntry& entry);
  void OnModifyNotification(const QRVNotification& notification);
  void OnRemoveNotification(const QRVNotification& notification);

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Shows the note over the list of the tab that is open, which a late reply of the other tab leaves alone.
  void ShowEmptyNote(bool empty);
  NotificationMenu CurrentTab() const;
};

/// Unread notifications plus private dialogs with unread messages.
class NotificationBadge final : public BaseBadge {
 public:
  INotificationCenter* Notifications = nullptr;
  IQRVChat* Chat = nullptr;
  int NotificationsCount = 0;
  int DialogsCount = 0;

  void GetNotificationsBadge();
  void GetDialogsBadge();

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void ShowSum();

  Connection _collected, _read, _cleared;
  int _shown = 0;
};

}  // namespace velkor::backend
