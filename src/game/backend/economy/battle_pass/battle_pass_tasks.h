#pragma once

// The battle pass's tasks tab: the pass's task rows with their add-point and collect buttons, the countdown to the
// tasks' reset, and a notice in place of the rows when the player's tickets do not open the tasks.

#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "game/backend/core/format/date_record.h"
#include "game/backend/social/tasks/tasks_records.h"
#include "game/backend/ui/tasks/base_task_ui.h"

namespace velkor {
class Text;
}  // namespace velkor

namespace velkor::backend {

struct BattlePassInstance;
class BattlePassPrefabs;
class IBattlePass;

/// A task of the pass: a point to add while it is open, its reward to collect once it is done.
class BattlePassTaskUI final : public BaseTaskUI<QRVProfileTask> {
 public:
  IBattlePass* BattlePass = nullptr;
  std::string BattlePassID;

  void Describe(Fields& fields) { TaskRowBase::Describe(fields); }

 protected:
  std::string LockText() override { return TasksTXTHandler::GetLockText(Task.LockLevel, Task.LevelFilter); }
  std::string NotCompleteText() override { return std::string(TasksTXTHandler::NotCompleteText); }
  std::string CompleteText() override { return std::string(TasksTXTHandler::CompleteText); }
  void OnInit() override;
  void OnAddPoint() override;
  void GetRewards() override;

 private:
  void OnChanged(const QRVModifyProfileTaskPointsResult& result);
};

class BattlePassTasksScroller final : public PreloadScroller<QRVProfileTask> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

class BattlePassTaskDrawer final : public Component {
 public:
  Ref<BattlePassTasksScroller> Scroller;
  Ref<Text> NotificationLabel, ResetDateLabel;
  const BattlePassPrefabs* PassPrefabs = nullptr;
  std::string BattlePassID;
  IBattlePass* BattlePass = nullptr;
  std::optional<DateTime> ResetDate;

  void Describe(Fields& fields);

  void Draw(const BattlePassInstance& instance);

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnTasks(const QRVGetTasksForProfileResult& result);
};

}  // namespace velkor::backend
