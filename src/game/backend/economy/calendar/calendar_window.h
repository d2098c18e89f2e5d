#pragma once

// The reward calendars' window: the calendars as titles on one side, the chosen one's days on the other, a button to
// collect today's reward and one to buy a calendar that must be bought. The badge counts the rewards waiting.

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/economy/calendar/qrv_calendar_module.h"
#include "game/backend/ui/badges.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Button;
class Text;
class Toggle;
class ToggleGroup;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

class SimpleIcon;
class StorePurchaseButton;

class CalendarPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/CalendarPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> CalendarWindow, CalendarTitle, CalendarSlot;

  void Describe(Fields& fields);
};

class CalendarTitle;

/// A calendar among the titles: its name, its badge, the lock of one not yet bought and the time left.
class CalendarTitle final : public Component, public IScrollableItem<CalendarInstance> {
 public:
  Ref<Text> DisplayName, Notification, Badge;
  Ref<SceneObject> LockObject, BadgeObject;
  Ref<UiImage> Icon;
  Ref<velkor::Toggle> Toggle;
  std::optional<CalendarInstance> Title;
  std::function<void(const CalendarInstance&, Ref<CalendarTitle>)> SelectAction;

  void Describe(Fields& fields);

  void Display(const CalendarInstance& calendar) override;
  void SetSelectionAction(std::function<void(const CalendarInstance&, Ref<CalendarTitle>)> action) {
    SelectAction = std::move(action);
  }

 private:
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnToggle(bool on);
};

/// A day of the chosen calendar: its label, its reward, and whether it was collected, missed or is today's.
class CalendarSlot final : public Component, public IScrollableItem<CalendarPosition> {
 public:
  Ref<Text> Title;
  Ref<SceneObject> Rewarded, Missed, Active;
  Ref<SimpleIcon> RewardDrawer;
  std::optional<CalendarPosition> Position;
  Ref<velkor::Toggle> Toggle;
  std::function<void(const CalendarPosition&)> SelectAction;

  void Describe(Fields& fields);

  void Display(const CalendarPosition& position) override;
  void DrawReward(const RewardObject* reward);
  /// Selects the day exactly when it is today's.
  void CheckActive();
  void SetSelectionAction(std::function<void(const CalendarPosition&)> action) { SelectAction = std::move(action); }

 private:
  void Awake() override;
  void OnDisable() override;
  void OnToggle(bool on);
};

class CalendarScroller final : public PreloadScroller<CalendarPosition> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

class CalendarTitleScroller final : public PreloadScroller<CalendarInstance> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

class CalendarWindow final : public Component {
 public:
  Ref<Text> DisplayName, Description;
  Ref<UiImage> Icon;
  Ref<Button> CollectBtn;
  Ref<StorePurchaseButton> PurchaseBtn;
  Ref<Button> CloseButton;
  Ref<CalendarScroller> PositionScroller;
  Ref<CalendarTitleScroller> TitleScroller;
  Ref<ToggleGroup> TitleGroup, PositionGroup;
  Ref<SceneObject> EmptyNote;  ///< shown when the server lists no calendar
  ICalendar* Calendar = nullptr;
  const CalendarPrefabs* Prefabs = nullptr;
  std::optional<CalendarInstance> CurrentCalendar;
  std::optional<CalendarPosition> CurrentPosition;
  Ref<CalendarTitle> CurrentTitle;

  void Describe(Fields& fields);

  void OnCollectClick();
  void PurchaseRequest(const std::string& code, int value);

 private:
  void Awake() override;
  void OnEnable() override;
  void OnGetCalendar(const QRVGetAllCalendarsResult& result);
  void DrawTitles(const std::vector<CalendarInstance>& calendars);
  void OnSelectTitle(const CalendarInstance& calendar, Ref<CalendarTitle> row);
  void DrawInstance(const CalendarInstance& calendar);
  void OnSelectPosition(const CalendarPosition& position);
  void DrawPosition(const CalendarPosition& position);
  void OnRewardCollected(const QRVPickupCalendarReward& result);
  void OnPurchaseCalendar(const QRVPurchaseCalendarResult& result);
  void ShowCollect(bool shown);
};

/// The number of rewards waiting in the player's calendars.
class CalendarBadge final : public BaseBadge {
 public:
  ICalendar* Calendar = nullptr;

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Refresh();

  std::vector<Connection> _events;
};

}  // namespace velkor::backend
