/*
 * Draws the calendar window and its badge, and sends the player's collecting and buying to the
 * calendar module. Enabling the window clears it and asks for the calendars; the answer fills the
 * titles and switches the first one on, and that toggle's event draws its days. The active day is
 * selected through its own toggle in the same way, which decides whether the collect button shows.
 * CurrentCalendar, CurrentPosition and CurrentTitle hold the selection that later requests and
 * their answers work on, so they must be set before a button is used. The badge keeps its own
 * count, fetched anew on each calendar event.
 */
#include "game/backend/economy/calendar/calendar_window.h"

#include <array>

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/core/profile/avatar_utils.h"
#include "game/backend/economy/store/store_window.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/reward_drawer.h"

namespace velkor::backend {
namespace {

const RegisterTypes<CalendarPrefabs, CalendarTitle, CalendarSlot, CalendarScroller, CalendarTitleScroller,
                    CalendarWindow, CalendarBadge>
    registered;

// An unset reference is skipped, so a prefab may leave out any of these parts.
void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

template <class T>
void SetShown(const Ref<T>& component, bool shown) {
  if (component) component->Node().SetActive(shown);
}

}  // namespace

void CalendarPrefabs::Describe(Fields& fields) { VELKOR_FIELDS(fields, CalendarWindow, CalendarTitle, CalendarSlot); }

// ---- a title ----

void CalendarTitle::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, DisplayName, Notification, Badge, LockObject, BadgeObject, Icon);
}

void CalendarTitle::Awake() {
  Toggle = GetComponent<velkor::Toggle>();
  if (Toggle) Listen(Toggle->changed, &CalendarTitle::OnToggle);
}

// Switches the toggle off without notice, so a row shown again starts unselected and OnToggle is
// not run by the hiding.
void CalendarTitle::OnDisable() {
  if (Toggle) Toggle->SetOn(false, Notify::No);
}

void CalendarTitle::Display(const CalendarInstance& calendar) {
  // Keeps a copy, because LateUpdate and OnToggle need the calendar after this call has returned.
  Title = calendar;
  if (DisplayName) DisplayName->SetText(calendar.DisplayName);
  SetActive(BadgeObject, calendar.BadgeCount > 0);
  if (Badge) Badge->SetText(std::to_string(calendar.BadgeCount));
  SetActive(LockObject, !calendar.IsAvailable);
  if (Icon) Icon->sprite = AvatarUtils::GetSprite(calendar);
  if (Notification) Notification->SetText("");
}

// Rewrites the text each frame from the kept copy, so the countdown runs without asking the server
// again.
void CalendarTitle::LateUpdate() {
  if (Title && Notification) Notification->SetText(CalendarTXTHandler::GetNotification(*Title));
}

// Switching off is ignored: when another title is chosen, only the newly chosen one reports.
void CalendarTitle::OnToggle(bool on) {
  if (on && SelectAction && Title) SelectAction(*Title, Ref<CalendarTitle>(this));
}

// ---- a day ----

void CalendarSlot::Describe(Fields& fields) { VELKOR_FIELDS(fields, Title, Rewarded, Missed, Active, RewardDrawer); }

void CalendarSlot::Awake() {
  Toggle = GetComponent<velkor::Toggle>();
  if (Toggle) Listen(Toggle->changed, &CalendarSlot::OnToggle);
}

void CalendarSlot::OnDisable() {
  if (Toggle) Toggle->SetOn(false, Notify::No);
}

void CalendarSlot::Display(const CalendarPosition& position) {
  Position = position;
  SetActive(Rewarded, position.Rewarded);
  SetActive(Missed, position.Missed);
  SetActive(Active, position.Active);
  // The player can press only a day that can be rewarded; CheckActive still switches the others
  // from code.
  if (Toggle) Toggle->interactable = position.CanBeRewarded;
  if (Title) Title->SetText(CalendarTXTHandler::GetPositionText(position));
  DrawReward(&position.Reward);
}

// Shows one thing per day, the first found in the order currency, item, lootbox, experience. A
// reward with 100 of a currency and an item draws the currency and 100, and the item is not seen.
// A null or empty reward hides both icon and value.
void CalendarSlot::DrawReward(const RewardObject* reward) {
  if (!RewardDrawer) return;
  RewardDrawer->Init();
  const auto hide = [&] {
    RewardDrawer->HideIcon();
    RewardDrawer->HideValue();
  };
  if (!reward || reward->IsEmpty()) return hide();
  if (reward->BundledVirtualCurrencies && !reward->BundledVirtualCurrencies->empty()) {
    const auto& [code, amount] = *reward->BundledVirtualCurrencies->begin();
    RewardDrawer->DrawCurrency(code);
    return RewardDrawer->DrawValue(std::to_string(amount));
  }
  if (reward->BundledItems && !reward->BundledItems->empty()) {
    RewardDrawer->DrawItem(reward->BundledItems->front());
    // Two of an item read as two.
    const auto count = std::ranges::count(*reward->BundledItems, reward->BundledItems->front());
    // Only copies of the first item count: A, B, A reads "x2", while A, B shows no number.
    return count > 1 ? RewardDrawer->DrawValue(fmt::format("x{}", count)) : RewardDrawer->HideValue();
  }
  if (reward->Lootboxes && !reward->Lootboxes->empty()) {
    RewardDrawer->DrawItem(reward->Lootboxes->front());
    return RewardDrawer->HideValue();
  }
  // A day that gives only experience shows no picture: its number says what it gives.
  hide();
  RewardDrawer->DrawValue(Localization::Format(Localization::Get("Backend-Experience"),
                                               std::array{std::to_string(reward->ExpirienceValue)}));
}

// For the active day, switching the toggle on runs OnToggle and so the selection action, which
// must therefore be set before this call. Without a displayed position it does nothing.
void CalendarSlot::CheckActive() {
  if (!Position) return;
  if (Toggle) Toggle->SetOn(Position->Active);
  SetActive(Active, Position->Active);
}

void CalendarSlot::OnToggle(bool on) {
  if (on && SelectAction && Position) SelectAction(*Position);
}

// ---- the window ----

void CalendarWindow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, DisplayName, Description, Icon, CollectBtn, PurchaseBtn, CloseButton, PositionScroller,
                TitleScroller, TitleGroup, PositionGroup, EmptyNote);
}

void CalendarWindow::Awake() {
  // OnEnable and the drawing methods use both pointers without a check, so they have to be set
  // here first.
  Calendar = &QRVModule::Get<QRVCalendarModule>();
  Prefabs = &QRVScriptable::Get<CalendarPrefabs>();
  if (CollectBtn) Listen(CollectBtn->clicked, &CalendarWindow::OnCollectClick);
  if (CloseButton) Listen(CloseButton->clicked, [this] { Node().SetActive(false); });
}

void CalendarWindow::ShowCollect(bool shown) { SetShown(CollectBtn, shown); }

// Clears what the last showing left before asking for the calendars, so old days and buttons are
// not on view while the answer is awaited.
void CalendarWindow::OnEnable() {
  CurrentTitle = {};
  CurrentCalendar.reset();
  CurrentPosition.reset();
  if (DisplayName) DisplayName->SetText("");
  if (Description) Description->SetText("");
  SetShown(Icon, false);
  ShowCollect(false);
  SetShown(PurchaseBtn, false);
  SetActive(EmptyNote, false);
  if (PositionScroller) PositionScroller->HideAll();
  if (TitleScroller) TitleScroller->HideAll();
  Calendar->GetAllAvailableCalendars([self = Ref<CalendarWindow>(this)](const QRVGetAllCalendarsResult& result) {
    if (self) self->OnGetCalendar(result);
  });
}

void CalendarWindow::OnGetCalendar(const QRVGetAllCalendarsResult& result) {
  // On failure the empty note stays hidden, as OnEnable left it: an error is not shown as a player
  // without calendars.
  if (!result.IsSuccess) return PopupViewer::ShowStackError(result.Error);
  DrawTitles(result.Instances);
}

void CalendarWindow::DrawTitles(const std::vector<CalendarInstance>& calendars) {
  // With no calendar there is nothing to select: the window says so rather than show an empty frame.
  SetActive(EmptyNote, calendars.empty());
  if (!TitleScroller || calendars.empty()) return;
  const auto& rows = TitleScroller->Spawn(Prefabs->CalendarTitle, calendars);
  Ref<CalendarTitle> first;
  for (const auto& row : rows) {
    const auto title = row ? row->GetComponent<CalendarTitle>() : Ref<CalendarTitle>();
    if (!title) continue;
    if (title->Toggle) title->Toggle->group = TitleGroup;
    // Set before any title is switched on below, since OnToggle does nothing without an action.
    title->SetSelectionAction(
        [this](const CalendarInstance& calendar, Ref<CalendarTitle> selected) { OnSelectTitle(calendar, selected); });
    // The scroller may return inactive rows too; the first selection must be a row on view.
    if (!first && row->IsActiveSelf()) first = title;
  }
  if (first && first->Toggle) {
    // Switched off silently first, so that switching it on is a change even if the toggle was
    // already on. That change leads through OnToggle and OnSelectTitle to DrawInstance.
    first->Toggle->SetOn(false, Notify::No);
    first->Toggle->SetOn(true);
  }
}

void CalendarWindow::OnSelectTitle(const CalendarInstance& calendar, Ref<CalendarTitle> row) {
  // Kept so that a collected reward or a purchase can redraw this title's badge and lock.
  CurrentTitle = row;
  DrawInstance(calendar);
}

// Makes the calendar current and redraws the right side. The old position and the collect button
// are cleared before the slots are drawn, because CheckActive on the active day sets both again
// through DrawPosition; clearing them afterwards would undo that selection.
void CalendarWindow::DrawInstance(const CalendarInstance& calendar) {
  CurrentPosition.reset();
  CurrentCalendar = calendar;
  ShowCollect(false);
  if (DisplayName) DisplayName->SetText(calendar.DisplayName);
  if (Description) Description->SetText(calendar.Description);
  if (Icon) {
    Icon->sprite = AvatarUtils::GetSprite(calendar);
    SetShown(Icon, static_cast<bool>(Icon->sprite));
  }
  // A calendar that is always available by type but not available now gets the title's lock and no
  // purchase button.
  const bool needsPurchase = calendar.Activation == ActivationType::BY_PURCHASE && !calendar.IsAvailable;
  if (PositionScroller) {
    const auto& rows =
        PositionScroller->Spawn(Prefabs->CalendarSlot, calendar.Positions.value_or(std::vector<CalendarPosition>{}));
    // In a locked calendar all days may be off; in an available one the group keeps a day
    // selected.
    if (PositionGroup) PositionGroup->allowNone = !calendar.IsAvailable;
    for (const auto& row : rows) {
      const auto slot = row && row->IsActiveSelf() ? row->GetComponent<CalendarSlot>() : Ref<CalendarSlot>();
      if (!slot) continue;
      if (slot->Toggle) slot->Toggle->group = PositionGroup;
      if (calendar.IsAvailable) {
        slot->SetSelectionAction([this](const CalendarPosition& position) { OnSelectPosition(position); });
        slot->CheckActive();
      } else {
        // Rows are reused, so a handler from a calendar drawn earlier is removed; otherwise a
        // locked day could still be selected.
        slot->SetSelectionAction(nullptr);
        if (slot->Toggle) slot->Toggle->SetOn(false, Notify::No);
      }
    }
  }
  SetShown(PurchaseBtn, needsPurchase);
  if (needsPurchase) {
    ShowCollect(false);
    if (PurchaseBtn) {
      // A missing price is drawn as a default QRVPrice. The code and value the button reports are
      // passed on, but PurchaseRequest sends just the calendar's ID.
      PurchaseBtn->Display(calendar.Price.value_or(QRVPrice{}),
                           [this](const std::string& code, int value) { PurchaseRequest(code, value); });
    }
  }
}

void CalendarWindow::OnSelectPosition(const CalendarPosition& position) { DrawPosition(position); }

void CalendarWindow::DrawPosition(const CalendarPosition& position) {
  CurrentPosition = position;
  // Both marks are needed: a day already collected hides the button even if it can still be
  // rewarded by its other mark.
  ShowCollect(!position.Rewarded && position.CanBeRewarded);
}

void CalendarWindow::OnCollectClick() {
  if (!CurrentCalendar || !CurrentPosition) return;
  // Blocks a second click while the request is under way; OnRewardCollected enables the button
  // again.
  if (CollectBtn) CollectBtn->interactable = false;
  Calendar->PickupReward(CurrentCalendar->ID, CurrentPosition->Position,
                         [self = Ref<CalendarWindow>(this)](const QRVPickupCalendarReward& result) {
                           if (self) self->OnRewardCollected(result);
                         });
}

// Applies the server's answer to the current calendar without fetching the list anew.
void CalendarWindow::OnRewardCollected(const QRVPickupCalendarReward& result) {
  // Done before the result is looked at, so a failed request also leaves a button that can be
  // pressed again.
  if (CollectBtn) CollectBtn->interactable = true;
  if (!result.IsSuccess) {
    ShowCollect(true);
    return PopupViewer::ShowStackError(result.Error);
  }
  ShowCollect(false);
  if (!CurrentCalendar) return;
  CurrentCalendar->UpdatePosition(result.UpdatedPosition, result.UpdatedPosition.Position);
  // Takes one reward off the local count, from 3 to 2, and stops at 0. The title is redrawn next
  // to show it.
  CurrentCalendar->BadgeCount = std::max(0, CurrentCalendar->BadgeCount - 1);
  if (CurrentTitle) CurrentTitle->Display(*CurrentCalendar);
  // DrawInstance assigns CurrentCalendar from its argument, so it is given a separate copy and not
  // the member itself.
  const auto calendar = *CurrentCalendar;
  DrawInstance(calendar);
  // Comes last because DrawInstance resets the position and may select the active day; this makes
  // the collected day current again, with the button following its new marks.
  DrawPosition(result.UpdatedPosition);
}

void CalendarWindow::PurchaseRequest(const std::string&, int) {
  if (!CurrentCalendar) return;
  // Held inactive until OnPurchaseCalendar, which restores it on success and failure alike.
  if (PurchaseBtn) PurchaseBtn->SetActivity(false);
  Calendar->PurchaseCalendar(CurrentCalendar->ID,
                             [self = Ref<CalendarWindow>(this)](const QRVPurchaseCalendarResult& result) {
                               if (self) self->OnPurchaseCalendar(result);
                             });
}

void CalendarWindow::OnPurchaseCalendar(const QRVPurchaseCalendarResult& result) {
  if (PurchaseBtn) PurchaseBtn->SetActivity(true);
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  // The title and the days are both redrawn from the server's instance, so the lock and the
  // purchase button follow its new availability.
  if (CurrentTitle) CurrentTitle->Display(result.PurchasedInstance);
  DrawInstance(result.PurchasedInstance);
}

// ---- the badge ----

void CalendarBadge::Awake() { Calendar = &QRVModule::Get<QRVCalendarModule>(); }

// Old connections are dropped before new ones are made, so one event does not refresh twice. The
// handlers hold a bare this, which is why OnDisable clears them as well.
void CalendarBadge::OnEnable() {
  _events.clear();
  _events.push_back(Calendar->OnRewardCollected.Connect([this](const GrantRewardResult&) { Refresh(); }));
  // These three events carry a calendar and can share a loop; the reward event has another
  // argument type and is connected on its own.
  for (auto* event : {&Calendar->OnCalendarGranted, &Calendar->OnCalendarPurchased, &Calendar->OnCalendarReseted}) {
    _events.push_back(event->Connect([this](const CalendarInstance&) { Refresh(); }));
  }
  // Shows zero until the first answer, in place of a count from an earlier showing.
  UpdateCount(0);
  Refresh();
}

void CalendarBadge::OnDisable() { _events.clear(); }

void CalendarBadge::Refresh() {
  Calendar->GetCalendarBadge([self = Ref<CalendarBadge>(this)](const QRVBadgeResult& result) {
    // A failed request leaves the last count standing.
    if (!self || !result.IsSuccess) return;
    Log::Info("[CalendarBadge] {}", result.Count);
    self->UpdateCount(result.Count);
  });
}

}  // namespace velkor::backend
