#pragma once

// The achievements window: the player's achievements on a pooled list under three tabs (all, the open ones, the
// completed ones), each a task row with a point to add and a reward to collect; and the badge that counts, on the
// menu, the achievements whose reward waits.

#include <vector>

#include "engine/scene/component.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/social/tasks/tasks_records.h"
#include "game/backend/ui/badges.h"
#include "game/backend/ui/tasks/base_task_ui.h"

namespace velkor {
class Toggle;
}  // namespace velkor

namespace velkor::backend {

class IAchievements;

/// The window and row templates of the achievements.
class AchievementsPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/AchievementsPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> AchievementsWindow, AchievementsSlot;

  void Describe(Fields& fields);
};

/// Which achievements a tab lists; it sits beside the tab's toggle.
class AchievementsTab final : public Component {
 public:
  TasksState TabType = TasksState::ALL;

  void Describe(Fields& fields);
  TasksState GetTabType() const { return TabType; }
};

/// The strip of tabs: tells which filter the player turned on.
class AchievementsTabListener final : public Component {
 public:
  std::vector<Ref<SceneObject>> AllTabs;
  TasksState ActiveTab = TasksState::ALL;  ///< the last chosen; ALL until one is
  Signal<TasksState> OnTabSelected;

  void Describe(Fields& fields);
  void OnToggleSelected(bool on);

 private:
  void Awake() override;
};

/// An achievement on the list.
class AchievementUI final : public BaseTaskUI<QRVTask> {
 public:
  IAchievements* Achievements = nullptr;

  void Describe(Fields& fields) { TaskRowBase::Describe(fields); }
  /// Sets the achievement back to its start; a refusal changes nothing and says nothing.
  void ResetAchievement();

 protected:
  std::string LockText() override;
  std::string NotCompleteText() override { return std::string(AchievementsTXTHandler::NotCompleteText); }
  std::string CompleteText() override { return std::string(AchievementsTXTHandler::CompleteText); }
  void OnInit() override;

 public:
  void OnAddPoint() override;
  void GetRewards() override;
};

class AchievementsWindow final : public Component {
 public:
  Ref<AchievementScroller> Scroller;
  Ref<AchievementsTabListener> TabListener;
  Ref<SceneObject> CloseButton;
  IAchievements* Achievements = nullptr;
  const AchievementsPrefabs* Prefabs = nullptr;

  void Describe(Fields& fields);

  void GetAchievements(TasksState tab);
  void OnTabSelected(TasksState tab) { GetAchievements(tab); }
  void OnGetAchievements(const QRVGetAchievementsTableResult& result);

 private:
  void Awake() override;
  void OnEnable() override;

  /// Counts the tables asked for: only the last one's reply is shown, so that a slow reply of an earlier tab never
  /// stands in the place of the tab chosen since.
  int _asked = 0;
};

/// The count of achievements whose reward waits. It asks again whenever it is shown and whenever an achievement
/// completes a tier or the whole, or pays.
class AchievementsBadge final : public BaseBadge {
 public:
  IAchievements* QRVAchievements = nullptr;

  void Describe(Fields& fields) { BaseBadge::Describe(fields); }

 private:
  void Awake() override;
  void OnEnable() override;
  void Ask();
};

}  // namespace velkor::backend
