#pragma once

// The live events window: a row for each event with its countdown, a detail view of one, and the badge that counts
// the events of a category.

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "game/backend/core/events/event_records.h"
#include "game/backend/ui/badges.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Button;
class Sprite;
class Text;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

class EventDetailDrawer;
class EventsPrefabs;
class IEventsModule;

/// One event: its title, its background, its countdown, and a lock while it does not run.
class EventSlot final : public Component, public IScrollableItem<QRVEvent> {
 public:
  Ref<UiImage> BackgroundIcon;
  Ref<Text> DisplayName;
  Ref<Text> Date;
  Ref<SceneObject> ActiveBack, InactiveBack, Locker;
  Ref<Sprite> DefaultSprite;
  Ref<Button> ViewButton;
  std::optional<QRVEvent> Event;
  std::function<void(const QRVEvent&)> SelectAction;

  void Describe(Fields& fields);

  void Display(const QRVEvent& event) override;
  void SetSelectAction(std::function<void(const QRVEvent&)> action) { SelectAction = std::move(action); }
  void OnClickView();
  /// The countdown: to the end of a running event, to the next start of a stopped one, else nothing.
  static std::string DisplayDate(const QRVEvent& event);

 private:
  void Awake() override;
  void LateUpdate() override;
};

class EventsScroller final : public PreloadScroller<QRVEvent> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

/// One event at length, with the way back to the list.
class EventDetailDrawer final : public Component {
 public:
  Ref<UiImage> Icon;
  Ref<Text> DisplayName, Description;
  Ref<Button> BackButton;
  std::function<void()> BackAction;

  void Describe(Fields& fields);

  void Draw(const QRVEvent& event, std::function<void()> backAction);
  void OnBackHandler();

 private:
  void Awake() override;
};

class EventsWindow final : public Component {
 public:
  Ref<EventsScroller> Scroller;
  Ref<EventDetailDrawer> EventDrawer;
  Ref<Button> CloseButton;
  bool ActiveOnly = false;
  std::string ByCategory;
  IEventsModule* Events = nullptr;
  const EventsPrefabs* Prefabs = nullptr;

  void Describe(Fields& fields);

  void DisplayEvents(const std::vector<QRVEvent>& events);
  void OnViewEvent(const QRVEvent& event);
  void OnBackFromDetail();

 private:
  void Awake() override;
  void OnEnable() override;
};

/// How many events of `Category` the server counts, asked each time the badge is shown.
class EventsBadge final : public BaseBadge {
 public:
  std::string Category;
  IEventsModule* Events = nullptr;

  EventsBadge() { IntervalMiliseconds = 1000; }

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void OnEnable() override;
};

}  // namespace velkor::backend
