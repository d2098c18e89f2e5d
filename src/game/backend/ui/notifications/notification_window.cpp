/*
 * Runs the notification window, which has a tab for notifications and a tab for private dialogs,
 * and the badge that sums what is unread in both. Choosing a row opens it in NotificationDrawer,
 * which marks it read, claims its reward or removes it through the notification module. The drawer
 * reports each change to NotificationWindow by callback, and the window updates its own list and
 * redraws from that instead of asking the backend again. Rows are redrawn often, so the selected
 * one is recognized by its InstanceID. NotificationBadge works apart from the window, and keeps
 * itself current through the modules' signals while it is enabled.
 */
#include "game/backend/ui/notifications/notification_window.h"

#include <fmt/chrono.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/social/chat/chat_views.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/reward_drawer.h"
#include "game/backend/ui/ui_view.h"

namespace velkor::backend {
namespace {

const RegisterTypes<NotificationSlot, NotificationTitleScroller, NotificationDrawer, NotificationTab,
                    NotificationTabListener, NotificationWindow, NotificationBadge>
    registered;

void SetText(const Ref<Text>& text, std::string_view value) {
  if (text) text->SetText(value);
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

/// The moment on this machine's wall clock, as a date and a time of day.
std::string LocalDateText(DateTime moment) {
  // The offset is added to the moment itself, and the result is then printed without a time zone.
  // With an offset of two hours, 22:30 becomes 00:30 on the next day's date.
  const auto local = moment + std::chrono::duration_cast<std::chrono::milliseconds>(Time::LocalOffset());
  return fmt::format("{:%Y-%m-%d %H:%M}", std::chrono::time_point_cast<std::chrono::seconds>(local));
}

// Compares the IDs only, so a copy whose read or reward state has changed still counts as the same
// notification. With nothing active, no notification matches.
bool SameInstance(const std::optional<QRVNotification>& a, const QRVNotification& b) {
  return a && a->InstanceID == b.InstanceID;
}

/// "GD 500, DM 10": what a claim paid, for the log.
std::string GrantedText(const GrantRewardResult& granted) {
  std::string text;
  for (const auto& [code, amount] : granted.GrantedCurrencies) {
    text += fmt::format("{}{} {}", text.empty() ? "" : ", ", code, amount);
  }
  return text.empty() ? "nothing" : text;
}

// A missing reward and one that gives nothing are treated alike; the first test also guards the
// dereference.
bool RewardIsEmpty(const QRVNotification& notification) {
  return !notification.Reward || notification.Reward->IsEmpty();
}

}  // namespace

// ---- a row ----

void NotificationSlot::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, DisplayName, DateTitle, UnreadDot, SelectView);
}

void NotificationSlot::Start() {
  // Stays null on a row without a Button component, which is why Select and DeSelect test it.
  Button = GetComponent<velkor::Button>();
  if (Button) Listen(Button->clicked, &NotificationSlot::OnClick);
}

void NotificationSlot::OnClick() {
  // The row does not select itself. It passes itself to the window, which first has to deselect
  // the previous row.
  if (SelectAction) SelectAction(Ref(this));
}

// SelectAction and ActiveNotification are set before DrawSlot, which compares the active
// notification with the new one to decide the highlight.
void NotificationSlot::Display(const NotificationSlotRequest& request) {
  SelectAction = request.SelectAction;
  ActiveNotification = request.Active;
  DrawSlot(request.Notification);
}

void NotificationSlot::DrawSlot(const QRVNotification& notification) {
  Notification = notification;
  SetText(DisplayName, notification.Title);
  SetShown(UnreadDot, !notification.ReadAndRewarded());
  SetText(DateTitle, LocalDateText(notification.CreatedDate));
  // Both outcomes are drawn explicitly, because a reused row may still carry the highlight of the
  // notification it showed before.
  if (SameInstance(ActiveNotification, notification)) {
    Select();
  } else {
    DeSelect();
  }
}

void NotificationSlot::Select() {
  SetShown(SelectView, true);
  if (Button) Button->SetSelected(true);
}

void NotificationSlot::DeSelect() {
  SetShown(SelectView, false);
  if (Button) Button->SetSelected(false);
}

// Only records the notification for later redraws; the visible highlight changes through Select.
void NotificationSlot::SetAsActive(const QRVNotification& notification) { ActiveNotification = notification; }

void NotificationSlot::Hide() { Node().SetActive(false); }

// ---- the detail view ----

void NotificationDrawer::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Title, Body, RewardDrawer, ClaimButtom, RemoveButtom, Placeholder);
}

void NotificationDrawer::Awake() {
  NotificationCenter = &QRVModule::Get<QRVNotificationModule>();
  if (ClaimButtom) {
    if (const auto button = ClaimButtom->GetComponent<velkor::Button>())
      Listen(button->clicked, &NotificationDrawer::ClaimHandler);
  }
  if (RemoveButtom) {
    if (const auto button = RemoveButtom->GetComponent<velkor::Button>()) {
      Listen(button->clicked, &NotificationDrawer::RemoveHandler);
    }
  }
}

// Fills the detail view and keeps the row beside the notification, so that later replies can
// redraw with the same row and a removal can hide it.
void NotificationDrawer::Draw(const QRVNotification& notification, Ref<backend::NotificationSlot> slot) {
  Notification = notification;
  NotificationSlot = slot;
  SetShown(Placeholder, false);
  SetText(Title, notification.Title);
  SetText(Body, notification.Message);
  // A claimed reward has no claim button, and a reward that gives nothing is no reward: either way the notification
  // can go once it is read.
  const bool rewardLeft = notification.HasReward && !RewardIsEmpty(notification) && !notification.Rewarded;
  SetShown(ClaimButtom, rewardLeft);
  // At most one of the two buttons shows. Read with a reward still to claim: claim only. Read and
  // claimed, or read without a reward: remove only. Unread without a reward: neither, until the
  // notification has been marked as read and is drawn again.
  SetShown(RemoveButtom, notification.Read && !rewardLeft);
  if (RewardDrawer) {
    if (notification.HasReward && notification.Reward && !notification.Reward->IsEmpty()) {
      // Display gets a pointer to this local copy, which lives only until the end of the block.
      RewardObject shown = *notification.Reward;
      RewardDrawer->Display(&shown);
    } else {
      RewardDrawer->Clear();
    }
  }
  // Comes last, after the unread state is drawn. The reply calls Draw again, and a notification
  // that comes back as read ends the cycle here.
  if (!notification.Read) MarkAsRead();
}

void NotificationDrawer::MarkAsRead() {
  if (!Notification || !NotificationCenter) return;
  // The reply is used only if no claim or removal was started since the request. If _actions was 0
  // at sending and a claim raised it to 1, the reply is dropped, so its older state cannot
  // overwrite the result of the claim. A failure is passed over without a popup, since the player
  // did not ask for this request.
  NotificationCenter->MarkNotificationAsRead(
      Notification->InstanceID, [self = Ref(this), sent = _actions](const QRVModifyNotificationResult& result) {
        if (!self || !result.IsSuccess || self->_actions != sent) return;
        self->Draw(result.Notification, self->NotificationSlot);
        if (self->OnModifyNotification) self->OnModifyNotification(result.Notification);
      });
}

void NotificationDrawer::ClaimHandler() {
  if (!Notification || !NotificationCenter) return;
  // Raised before the request goes out, so a mark-as-read reply still under way is already out of
  // date.
  ++_actions;
  NotificationCenter->ClaimNotificationReward(
      Notification->InstanceID, [self = Ref(this)](const QRVClaimNotificationRewardResult& result) {
        if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
        // Logged before the test of self, so a granted reward is recorded even when the drawer is
        // gone.
        Log::Info("[NotificationDrawer] claimed {}: {}", result.Notification.InstanceID,
                  GrantedText(result.RewardResult));
        if (!self) return;
        self->Draw(result.Notification, self->NotificationSlot);
        if (self->OnModifyNotification) self->OnModifyNotification(result.Notification);
      });
}

void NotificationDrawer::RemoveHandler() {
  if (!Notification || !NotificationCenter) return;
  // As in ClaimHandler, this makes a pending mark-as-read reply stale; otherwise it could draw the
  // removed notification again.
  ++_actions;
  NotificationCenter->RemoveNotification(Notification->InstanceID,
                                         [self = Ref(this)](const QRVModifyNotificationResult& result) {
                                           if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
                                           Log::Info("[NotificationDrawer] removed {}", result.Notification.InstanceID);
                                           if (!self) return;
                                           if (self->NotificationSlot) self->NotificationSlot->Hide();
                                           // The window's handler clears its content, this drawer
                                           // included, which resets Notification. The reply's own
                                           // copy is therefore passed on, not the drawer's.
                                           if (self->OnRemoveNotification)
                                             self->OnRemoveNotification(result.Notification);
                                           // Clears the drawer also when no handler is set; after
                                           // the window's handler it merely repeats the clearing.
                                           self->Clear();
                                         });
}

// Returns to the placeholder. With Notification reset, MarkAsRead, ClaimHandler and RemoveHandler
// return at once until the next Draw.
void NotificationDrawer::Clear() {
  if (RewardDrawer) RewardDrawer->Clear();
  SetShown(ClaimButtom, false);
  SetShown(RemoveButtom, false);
  SetText(Title, "");
  SetText(Body, "");
  SetShown(Placeholder, true);
  Notification.reset();
}

// ---- the tabs ----

void NotificationTab::Describe(Fields& fields) { VELKOR_FIELDS(fields, TabType, Title, ActiveColor, DisableColor); }

void NotificationTab::Awake() {
  Toggle = GetComponent<velkor::Toggle>();
  if (Toggle) Listen(Toggle->changed, &NotificationTab::DrawState);
}

void NotificationTab::OnEnable() {
  // The changed signal reports only changes, so the color is taken from the toggle's present state
  // each time the tab is enabled.
  if (Toggle) DrawState(Toggle->IsOn());
}

void NotificationTab::DrawState(bool on) {
  if (Title) Title->color = on ? ActiveColor : DisableColor;
}

void NotificationTabListener::Describe(Fields& fields) { VELKOR_FIELDS(fields, AllTabs); }

void NotificationTabListener::Awake() {
  for (const auto& tab : AllTabs) {
    if (const auto toggle = tab ? tab->GetComponent<velkor::Toggle>() : Ref<velkor::Toggle>()) {
      Listen(toggle->changed, &NotificationTabListener::OnToggle);
    }
  }
}

void NotificationTabListener::OnToggle(bool on) {
  // Switching tabs can raise one signal for the tab going off and one for the tab going on; only
  // the second leads to a selection.
  if (!on) return;
  // The signal carries just the new state, not its tab, so the tabs are searched for one that is
  // on. If several are on, the first in AllTabs wins.
  for (const auto& tab : AllTabs) {
    const auto toggle = tab ? tab->GetComponent<velkor::Toggle>() : Ref<velkor::Toggle>();
    const auto kind = tab ? tab->GetComponent<NotificationTab>() : Ref<NotificationTab>();
    if (toggle && kind && toggle->IsOn()) {
      // Stored before the signal is raised, because the window reads ActiveTab through CurrentTab
      // when it draws its lists.
      ActiveTab = kind->GetTabType();
      OnTabSelected(ActiveTab);
      return;
    }
  }
}

// ---- the window ----

void NotificationWindow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, TabListener, NotificationScroller, DialogScroller, NotificationDrawer, MessageBadge, ChatView,
                DialogGroup, EmptyNote, CloseButton, SpecificCategory, Query);
}

void NotificationWindow::Awake() {
  Notification = &QRVModule::Get<QRVNotificationModule>();
  QRVChat = &QRVModule::Get<QRVChatModule>();
  NotificationPrefabs = &QRVScriptable::Get<backend::NotificationPrefabs>();
  ChatPrefabs = &QRVScriptable::Get<backend::ChatPrefabs>();
  if (TabListener) Listen(TabListener->OnTabSelected, &NotificationWindow::OnTabSelected);
  if (NotificationDrawer) {
    // The drawer reports its changes here, which keeps ActiveNotifications and the rows in step
    // with what the drawer shows.
    NotificationDrawer->OnModifyNotification = [this](const QRVNotification& n) { OnModifyNotification(n); };
    NotificationDrawer->OnRemoveNotification = [this](const QRVNotification& n) { OnRemoveNotification(n); };
  }
  if (CloseButton) Listen(CloseButton->clicked, [this] { Node().SetActive(false); });
}

// Each opening starts empty and asks for the data of the current tab again. The null list sets the
// messages badge to 0.
void NotificationWindow::OnEnable() {
  ClearContent();
  DisplayTab(TabListener ? TabListener->ActiveTab : NotificationMenu::MESSAGES);
  UpdateMessagesBadge(nullptr);
}

void NotificationWindow::OnDisable() {
  // DrawNotificationList takes the highlight from ActiveSlot, so dropping it keeps the old
  // selection from returning at the next opening.
  ActiveSlot = nullptr;
  ActiveNotifications.clear();
}

void NotificationWindow::ClearContent() {
  if (NotificationScroller) NotificationScroller->HideAll();
  if (DialogScroller) {
    DialogScroller->HideAll();
    // Hidden dialog rows stay in the pool with their toggles as they were. Switching them off
    // keeps a reused row from appearing chosen for a different dialog.
    for (const auto& row : DialogScroller->PoolItems) {
      if (const auto toggle = row ? row->GetComponent<Toggle>() : Ref<Toggle>()) toggle->SetOn(false);
    }
  }
  if (NotificationDrawer) NotificationDrawer->Clear();
  ShowEmptyNote(false);
}

// Empties both lists and the drawer before showing the chosen tab's part, so nothing of the
// previous tab remains while the reply is awaited. Any tab other than MESSAGES asks for the
// dialogs.
void NotificationWindow::DisplayTab(NotificationMenu tab) {
  if (NotificationScroller) NotificationScroller->HideAll();
  if (NotificationDrawer) NotificationDrawer->Clear();
  if (DialogScroller) DialogScroller->HideAll();
  ShowEmptyNote(false);
  if (NotificationScroller) NotificationScroller->Node().SetActive(tab == NotificationMenu::MESSAGES);
  if (DialogScroller) DialogScroller->Node().SetActive(tab == NotificationMenu::PRIVATE);
  if (ChatView) {
    // The chat opened from a dialog is released on each tab change; OnSelectDialog sets up a new
    // one.
    ChatView->Dispose();
    ChatView->Node().SetActive(false);
  }
  if (tab == NotificationMenu::MESSAGES) {
    // The drawer waits, cleared, for a notification to open.
    if (NotificationDrawer) NotificationDrawer->Node().SetActive(true);
    Notification->GetNotificationList({Query, SpecificCategory},
                                      [self = Ref(this)](const QRVGetNotificationsResult& result) {
                                        if (self) self->OnGetNotificationList(result);
                                      });
  } else {
    if (NotificationDrawer) NotificationDrawer->Node().SetActive(false);
    QRVChat->GetProfileDialogList([self = Ref(this)](const QRVGetDialogListResult& result) {
      if (self) self->OnGetDialogList(result);
    });
  }
}

void NotificationWindow::OnGetNotificationList(const QRVGetNotificationsResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  ClearContent();
  // The window keeps its own copy of the list. Later changes and removals are applied to this copy
  // and redrawn without another request.
  ActiveNotifications = result.Notifications;
  DrawNotificationList(ActiveNotifications);
  UpdateMessagesBadge(&ActiveNotifications);
}

void NotificationWindow::DrawNotificationList(const std::vector<QRVNotification>& list) {
  std::optional<QRVNotification> active;
  // Copied before Spawn, because drawing the rows overwrites their Notification, possibly that of
  // the selected row as well.
  if (ActiveSlot) active = ActiveSlot->Notification;
  std::vector<NotificationSlotRequest> requests;
  requests.reserve(list.size());
  for (const auto& notification : list) {
    requests.push_back({notification, active, [self = Ref(this)](Ref<NotificationSlot> slot) {
                          if (self) self->OnSelectNotification(slot);
                        }});
  }
  if (NotificationScroller && NotificationPrefabs) {
    NotificationScroller->Spawn(NotificationPrefabs->NotificationTitle, requests);
  }
  // The reply may come after the player has moved to the dialogs, where this list must not decide
  // whether the empty note shows.
  if (CurrentTab() == NotificationMenu::MESSAGES) ShowEmptyNote(list.empty());
}

void NotificationWindow::UpdateMessagesBadge(const std::vector<QRVNotification>* list) {
  // Counts the notifications that still need something from the player. Of three, one of which is
  // read and rewarded, the badge shows 2; a null list gives 0.
  const int count = list ? static_cast<int>(std::ranges::count_if(
                               *list, [](const QRVNotification& n) { return !n.ReadAndRewarded(); }))
                         : 0;
  if (MessageBadge) MessageBadge->UpdateManual(count);
}

void NotificationWindow::OnSelectNotification(Ref<NotificationSlot> slot) {
  if (!slot) return;
  if (NotificationDrawer) {
    NotificationDrawer->Node().SetActive(true);
    NotificationDrawer->Clear();
  }
  // The old row is deselected before the new one is selected. In this order a second click on the
  // same row leaves it highlighted.
  if (ActiveSlot) ActiveSlot->DeSelect();
  ActiveSlot = slot;
  // Lets the row find itself active if DrawSlot runs on it again.
  slot->SetAsActive(slot->Notification);
  slot->Select();
  DisplayNotification(slot);
}

void NotificationWindow::DisplayNotification(Ref<NotificationSlot> slot) {
  if (NotificationDrawer && slot) NotificationDrawer->Draw(slot->Notification, slot);
}

// Replaces the entry with the same InstanceID; an unknown one leaves the list unchanged. The
// content is not cleared first, because the drawer is still showing this notification.
void NotificationWindow::OnModifyNotification(const QRVNotification& notification) {
  const auto found = std::ranges::find(ActiveNotifications, notification.InstanceID, &QRVNotification::InstanceID);
  if (found != ActiveNotifications.end()) *found = notification;
  DrawNotificationList(ActiveNotifications);
  UpdateMessagesBadge(&ActiveNotifications);
}

void NotificationWindow::OnRemoveNotification(const QRVNotification& notification) {
  const auto found = std::ranges::find(ActiveNotifications, notification.InstanceID, &QRVNotification::InstanceID);
  if (found != ActiveNotifications.end()) ActiveNotifications.erase(found);
  // Unlike after a change, everything is cleared here: the drawer's notification no longer exists,
  // and the shorter list needs one row less.
  ClearContent();
  DrawNotificationList(ActiveNotifications);
}

void NotificationWindow::OnGetDialogList(const QRVGetDialogListResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  DrawDialogList(result.DialogList);
}

void NotificationWindow::DrawDialogList(const std::vector<ChatDialogEntry>& list) {
  ClearContent();
  std::vector<DialogSlotRequest> requests;
  requests.reserve(list.size());
  for (const auto& entry : list) {
    requests.push_back({entry, DialogGroup, [self = Ref(this)](const ChatDialogEntry& chosen) {
                          if (self) self->OnSelectDialog(chosen);
                        }});
  }
  // The rows get the list through requests that also carry the choice callback; without the
  // scroller or the templates no rows are drawn.
  if (DialogScroller && ChatPrefabs) DialogScroller->Spawn(ChatPrefabs->DialogSlot, requests);
  if (CurrentTab() == NotificationMenu::PRIVATE) ShowEmptyNote(list.empty());
}

void NotificationWindow::OnSelectDialog(const ChatDialogEntry& entry) {
  if (ChatView) {
    ChatView->Node().SetActive(true);
    // Whatever chat the view held is released before Init attaches it to the chosen one, so going
    // from one dialog to the next does not mix the two.
    ChatView->Dispose();
    ChatView->Init(QRVChat->GetOrCreatePrivateChatWithProfile(entry.InterlocutorProfile.ProfileID));
  }
  // Opening a dialog counts as reading it, so its unread mark is cleared even when there is no
  // ChatView. The callback needs nothing from the window and only reports an error.
  QRVChat->ClearDialogBadgeWithProfile(entry.InterlocutorProfile.ProfileID,
                                       [](const QRVClearDialogBadgeResult& result) {
                                         if (!result.IsSuccess) PopupViewer::ShowSvcError(result.Error);
                                       });
}

void NotificationWindow::ShowEmptyNote(bool empty) { SetShown(EmptyNote, empty); }

NotificationMenu NotificationWindow::CurrentTab() const {
  // Without a tab listener the window behaves as if the notifications tab were chosen, the same
  // default that OnEnable uses.
  return TabListener ? TabListener->ActiveTab : NotificationMenu::MESSAGES;
}

// ---- the badge ----

void NotificationBadge::Awake() {
  Notifications = &QRVModule::Get<QRVNotificationModule>();
  Chat = &QRVModule::Get<QRVChatModule>();
}

void NotificationBadge::OnEnable() {
  // A collected reward and a read notification both change the notification count, while a cleared
  // dialog changes only the dialog count, so each signal asks again for just its own half.
  _collected = Notifications->OnRewardCollected.Connect([this](const GrantRewardResult&) { GetNotificationsBadge(); });
  _read = Notifications->OnReadNotification.Connect([this](const QRVNotification&) { GetNotificationsBadge(); });
  _cleared = Chat->OnUnreadMessageClear.Connect([this](const ChatDialogEntry&) { GetDialogsBadge(); });
  UpdateCount(0);
  GetNotificationsBadge();
  GetDialogsBadge();
}

void NotificationBadge::OnDisable() {
  // The connections last only while the badge is enabled. Left in place, they would keep asking
  // for counts for a hidden badge.
  _collected.Disconnect();
  _read.Disconnect();
  _cleared.Disconnect();
}

void NotificationBadge::GetNotificationsBadge() {
  Notifications->GetNotificationBadge([self = Ref(this)](const QRVBadgeResult& result) {
    // A failed request keeps the last known count, so the badge does not drop because of one
    // missed reply.
    if (!self || !result.IsSuccess) return;
    self->NotificationsCount = result.Count;
    self->ShowSum();
  });
}

void NotificationBadge::GetDialogsBadge() {
  Chat->GetProfileDialogBadge([self = Ref(this)](const QRVBadgeResult& result) {
    if (!self || !result.IsSuccess) return;
    // The two counts are stored apart because their replies come independently. With 3
    // notifications and 2 dialogs the badge shows 5; when a new reply says 1 dialog, it shows 4
    // without asking for the notifications again.
    self->DialogsCount = result.Count;
    self->ShowSum();
  });
}

void NotificationBadge::ShowSum() {
  const int count = NotificationsCount + DialogsCount;
  // Only a changed sum is logged, but the count is drawn every time. OnEnable sets the display to
  // 0 without touching _shown, so an unchanged sum of 5 still has to be drawn over that 0.
  if (count != _shown) Log::Info("[NotificationBadge] {}", count);
  _shown = count;
  UpdateCount(count);
}

}  // namespace velkor::backend
