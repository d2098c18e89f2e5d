#pragma once

// The window of the player's periodic tasks: the set that the server drew from one pool for this period, each a task
// row with a point to add and a reward to collect, a countdown to the set's renewal, and a fresh draw on request; and
// the badge that counts, on the menu, the tasks of that pool whose reward waits.

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/social/tasks/tasks_records.h"
#include "game/backend/ui/badges.h"
#include "game/backend/ui/tasks/base_task_ui.h"

namespace velkor::backend {

class IProfileTasks;

/// The window and row templates of the profile tasks.
class ProfileTasksPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/ProfileTasksPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> ProfileTasksWindow, TaskSlot;

  void Describe(Fields& fields);
};

/// A task of the period on the list.
class ProfileTasksUI final : public BaseTaskUI<QRVProfileTask> {
 public:
  IProfileTasks* ProfileTask = nullptr;

  void Describe(Fields& fields) { TaskRowBase::Describe(fields); }

 protected:
  std::string LockText() override;
  std::string NotCompleteText() override { return std::string(TasksTXTHandler::NotCompleteText); }
  std::string CompleteText() override { return std::string(TasksTXTHandler::CompleteText); }
  void OnInit() override;

 public:
  void OnAddPoint() override;
  void GetRewards() override;
};

class ProfileTasksWindow final : public Component {
 public:
  std::string TasksPoolID;
  Ref<TasksScroller> Scroller;
  Ref<Text> ResetDateTitle;
  Ref<SceneObject> ResetButton, CloseButton;
  IProfileTasks* DailyTasks = nullptr;
  const ProfileTasksPrefabs* Prefab = nullptr;
  std::optional<DateTime> ResetDate;  ///< of the last set shown; kept while the window is closed

  void Describe(Fields& fields);

  const std::string& GetPoolID() const { return TasksPoolID; }
  void LoadAndShowDailyTasks();
  /// Asks for a fresh set; a refusal leaves the list hidden and the window open.
  void ResetTasks();
  void DisplayTasks(const std::vector<QRVProfileTask>& tasks);
  void DisplayResetDate();
  void OnGetDailyTasks(const QRVGetTasksForProfileResult& result);

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
};

/// The count of the pool's tasks whose reward waits; the pool is the one that the window's template shows.
class ProfileTasksBadge final : public BaseBadge {
 public:
  IProfileTasks* QRVProfileTasks = nullptr;
  const ProfileTasksPrefabs* TasksPrefabs = nullptr;
  std::string TasksPoolID;

  void Describe(Fields& fields) { BaseBadge::Describe(fields); }

 private:
  void Awake() override;
  void OnEnable() override;
  void Ask();
};

}  // namespace velkor::backend
