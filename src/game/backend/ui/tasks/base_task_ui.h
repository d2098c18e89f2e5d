#pragma once

// One row of a task list, of an achievement, a periodic task, a clan task or a task of the battle pass: its title and
// description, its icon, whether its level keeps the player out, its progress in steps, its tier, a status line and
// the buttons that add a point, collect the reward, or say that it is locked or done. Each kind of task derives a row
// that gives its three status texts and its actions; the texts and the countdowns to a pool's reset are here too.

#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "game/backend/core/utils/date_utils.h"
#include "game/backend/social/tasks/qrv_task.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Slider;
class Text;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

/// The texts of task rows.
namespace TasksTXTHandler {
// NOLINTBEGIN(readability-identifier-naming): the names the task rows give these; the keys of their texts
inline constexpr std::string_view NotCompleteText = "Backend-TaskNotCompleted";
inline constexpr std::string_view CompleteText = "Backend-TaskCompleted";
// NOLINTEND(readability-identifier-naming)

/// "Task is available at the level 5", "Task only available at level 5" or "Task available for level 5 or below".
std::string GetLockText(int level, IntFilter filter);
/// "End in 2 Days 03:00:00" or "End in 00:40:00", to `resetDate` from `now`; "End in 00:00:00" once it has passed.
std::string ResetCountdown(DateTime resetDate, DateTime now);
/// The countdown against the local clock.
std::string GetNextResetDateNotification(DateTime resetDate);
/// The countdown against universal time.
std::string GetNextResetUTCDateNotification(DateTime resetDate);
}  // namespace TasksTXTHandler

namespace AchievementsTXTHandler {
// NOLINTBEGIN(readability-identifier-naming): the names the task rows give these; the keys of their texts
inline constexpr std::string_view NotCompleteText = "Backend-AchievementNotCompleted";
inline constexpr std::string_view CompleteText = "Backend-AchievementCompleted";
// NOLINTEND(readability-identifier-naming)

std::string GetLockText(int level, IntFilter filter);
}  // namespace AchievementsTXTHandler

/// What the row shows of the buttons, given what the task is: L locked, C completed, R reward waiting, T tiered.
struct TaskButtons {
  bool addPoint = false;
  bool lock = false;
  bool reward = false;
  bool complete = false;
  bool levelIcon = false;

  static TaskButtons For(bool locked, bool completed, bool rewardAvailable, bool tiered);
};

/// The parts of a row that do not depend on the kind of task.
class TaskRowBase : public Component {
 public:
  Ref<Text> Title, Description, StepsLabel, NotifyLabel, LevelTitle;
  Ref<UiImage> IconImage;
  Ref<Slider> StepsSlider;
  Ref<SceneObject> IconLock, CompleteBtn, LockBtn, AddPointBt, RewardBt, LevelIcon;
  Ref<SceneObject> ShowRewardsBt;  ///< opens what the task gives

  void Describe(Fields& fields);

  // What the row's buttons call.
  virtual void OnAddPoint() {}
  virtual void GetRewards() {}
  virtual void ShowRewards() = 0;

 protected:
  /// Empties the texts and hides what a task may not have; the reward button and the tier badge stay as they were.
  void ToDefault();
  /// Draws what every task has, then `DrawButtons`.
  void DrawTask(const QRVTask& task);
  /// `ownPoints` false keeps the add button hidden: a point of the player's own would only be refused.
  void DrawBaseButtons(bool isLocked, bool isCompleted, bool rewardAvailable, bool tiered, bool ownPoints);
  void ShowRewardsOf(const QRVTask& task);

  virtual std::string LockText() { return {}; }
  /// The keys of the lines of an open and a completed task.
  virtual std::string NotCompleteText() { return {}; }
  virtual std::string CompleteText() { return {}; }
  virtual void OnInit() {}
  virtual void DrawButtons(bool isLocked, bool isCompleted, bool rewardAvailable) = 0;

 private:
  void Awake() override;
};

/// A row of tasks of type T (`QRVTask` or one derived from it), on a pooled list.
template <class T>
class BaseTaskUI : public TaskRowBase, public IScrollableItem<T> {
 public:
  T Task;

  /// Draws `task` and keeps it.
  void Display(const T& task) override {
    Task = task;
    DrawTask(Task);
  }

 protected:
  void DrawButtons(bool isLocked, bool isCompleted, bool rewardAvailable) override {
    DrawBaseButtons(isLocked, isCompleted, rewardAvailable, Task.Type == TaskType::TIERED, !Task.IsCountedByMatches());
  }

 public:
  /// Opens the reward popup with the task's reward.
  void ShowRewards() override { ShowRewardsOf(Task); }
};

/// The pooled lists of the task windows.
class AchievementScroller final : public PreloadScroller<QRVTask> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

class TasksScroller final : public PreloadScroller<QRVProfileTask> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

class ClanTasksScroller final : public PreloadScroller<QRVClanTask> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

}  // namespace velkor::backend
