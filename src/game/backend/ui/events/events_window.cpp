/*
 * Asks the events module for live events, lists them as rows and swaps the list for a detail view
 * when a row is pressed. Each time the window is enabled it returns to the list and sends a new
 * request, whose reply fills the scroller. A row hands its event to the window through
 * SelectAction, and the detail view comes back through BackAction. Replies and actions hold a
 * reference to their component and test it before use, as the component may be gone by then. A
 * separate badge asks the same module for a count only.
 */
#include "game/backend/ui/events/events_window.h"

#include "engine/scene/register.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/events/qrv_events_module.h"
#include "game/backend/core/profile/avatar_utils.h"
#include "game/backend/ui/popup_viewer.h"

namespace velkor::backend {
namespace {

const RegisterTypes<EventSlot, EventsScroller, EventDetailDrawer, EventsWindow, EventsBadge> registered;

void SetActive(const Ref<SceneObject>& node, bool active) {
  if (node) node->SetActive(active);
}

void SetText(const Ref<Text>& text, std::string_view value) {
  // Rows write their countdown every frame; comparing first means the label is set only when the
  // text really differs.
  if (text && text->GetText() != value) text->SetText(value);
}

}  // namespace

// ---- a row ----

void EventSlot::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, BackgroundIcon, DisplayName, Date, ActiveBack, InactiveBack, Locker, DefaultSprite, ViewButton);
}

void EventSlot::Awake() {
  if (ViewButton) Listen(ViewButton->clicked, &EventSlot::OnClickView);
}

void EventSlot::Display(const QRVEvent& event) {
  // The row keeps its own copy of the event, because LateUpdate and OnClickView need it after the
  // caller's reference has ended.
  Event = event;
  // A row goes by the event it shows, so that a driven test can press it.
  Node().SetName(event.ID);
  SetText(DisplayName, event.DisplayName);
  SetActive(ActiveBack, event.IsRunning);
  SetActive(InactiveBack, !event.IsRunning);
  SetActive(Locker, !event.IsRunning);
  if (BackgroundIcon) {
    const auto background = AvatarUtils::GetBackgroundSprite(event);
    // The sprite is set in both cases; otherwise a row displayed again for another event would
    // keep the former event's background.
    BackgroundIcon->sprite = background ? background : DefaultSprite;
  }
  SetText(Date, DisplayDate(event));
}

// Only the date that fits the state counts: a running event without an end date gives an empty
// text even if it has a next run time, and a stopped one ignores its end date. The empty text
// clears the label.
std::string EventSlot::DisplayDate(const QRVEvent& event) {
  if (event.IsRunning && event.EndDate) return EventsUtils::GetEndDateNotification(*event.EndDate);
  if (!event.IsRunning && event.NextRunTime) return EventsUtils::GetNextDateNotification(*event.NextRunTime);
  return {};
}

void EventSlot::LateUpdate() {
  // The text is worked out anew each frame so that the countdown moves without another request to
  // the server.
  if (Event) SetText(Date, DisplayDate(*Event));
}

void EventSlot::OnClickView() {
  // The action is copied before the call, so it stays alive even if the handler gives this row
  // another one while it runs.
  if (auto action = SelectAction; action && Event) action(*Event);
}

// ---- the detail view ----

void EventDetailDrawer::Describe(Fields& fields) { VELKOR_FIELDS(fields, Icon, DisplayName, Description, BackButton); }

void EventDetailDrawer::Awake() {
  if (BackButton) Listen(BackButton->clicked, &EventDetailDrawer::OnBackHandler);
}

void EventDetailDrawer::Draw(const QRVEvent& event, std::function<void()> backAction) {
  BackAction = std::move(backAction);
  if (Icon) Icon->sprite = AvatarUtils::GetIconSprite(event);
  SetText(DisplayName, event.DisplayName);
  SetText(Description, event.Description);
}

void EventDetailDrawer::OnBackHandler() {
  // Called through a copy, because a new Draw replaces BackAction and could otherwise destroy the
  // function while it is running.
  if (auto action = BackAction) action();
}

// ---- the window ----

void EventsWindow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Scroller, EventDrawer, CloseButton, ActiveOnly, ByCategory);
}

void EventsWindow::Awake() {
  // Awake has to come before OnEnable and DisplayEvents, which use these two pointers without
  // testing them.
  Events = &QRVModule::Get<QRVEventsModule>();
  Prefabs = &QRVScriptable::Get<EventsPrefabs>();
  if (CloseButton) Listen(CloseButton->clicked, [this] { Node().SetActive(false); });
}

void EventsWindow::OnEnable() {
  // The window may have been closed on the detail view, so opening it puts the list back first.
  if (Scroller) Scroller->Node().SetActive(true);
  if (EventDrawer) EventDrawer->Node().SetActive(false);
  QRVGetEventsRequest request;
  request.ByCategory = ByCategory;
  request.ActiveOnly = ActiveOnly;
  Events->GetEvents(request, [self = Ref(this)](const QRVGetEventsResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (self) self->DisplayEvents(result.Events);
  });
}

void EventsWindow::DisplayEvents(const std::vector<QRVEvent>& events) {
  if (!Scroller) return;
  // Rows of the previous reply are hidden before the new ones are spawned, so an event that has
  // dropped out of the list does not linger.
  Scroller->HideAll();
  for (const auto& row : Scroller->Spawn(Prefabs->EventSlot, events)) {
    if (const auto slot = row ? row->GetComponent<EventSlot>() : Ref<EventSlot>()) {
      // The action is set after Spawn on each row that carries an EventSlot; a row without one is
      // passed over.
      slot->SetSelectAction([self = Ref(this)](const QRVEvent& event) {
        if (self) self->OnViewEvent(event);
      });
    }
  }
}

void EventsWindow::OnViewEvent(const QRVEvent& event) {
  if (Scroller) Scroller->Node().SetActive(false);
  if (!EventDrawer) return;
  EventDrawer->Node().SetActive(true);
  EventDrawer->Draw(event, [self = Ref(this)] {
    if (self) self->OnBackFromDetail();
  });
}

void EventsWindow::OnBackFromDetail() {
  if (Scroller) Scroller->Node().SetActive(true);
  if (EventDrawer) EventDrawer->Node().SetActive(false);
}

// ---- the badge ----

void EventsBadge::Describe(Fields& fields) {
  BaseBadge::Describe(fields);
  VELKOR_FIELDS(fields, Category);
}

void EventsBadge::Awake() { Events = &QRVModule::Get<QRVEventsModule>(); }

void EventsBadge::OnEnable() {
  // The count drops to 0 before the request goes out, so a failed reply leaves the badge at 0 and
  // not at an outdated number.
  UpdateCount(0);
  Events->GetEventsBadge(Category, [self = Ref(this)](const QRVBadgeResult& result) {
    if (self && result.IsSuccess) self->UpdateCount(result.Count);
  });
}

}  // namespace velkor::backend
