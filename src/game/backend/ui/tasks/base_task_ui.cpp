#include "game/backend/ui/tasks/base_task_ui.h"

#include <array>

#include <fmt/format.h>

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/profile/avatar_utils.h"
#include "game/backend/social/tasks/tasks_icons.h"
#include "game/backend/ui/popup_viewer.h"

namespace velkor::backend {
namespace {

// The tournaments have no screen; their empty template set is registered with the other task screens'.
const RegisterTypes<TasksIcons, AchievementScroller, TasksScroller, ClanTasksScroller, TournamentPrefabs> registered;

void SetText(const Ref<Text>& text, std::string_view value) {
  if (text && text->GetText() != value) text->SetText(value);
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object && object->IsActiveSelf() != shown) object->SetActive(shown);
}

/// The lock text of a filter, from the keys of its three forms, with the level in place of {0}; none for a filter that
/// is not one.
std::string LockText(int level, IntFilter filter, std::string_view atLeast, std::string_view exactly,
                     std::string_view atMost) {
  std::string_view form;
  switch (filter) {
    case IntFilter::EQUAL_OR_GREATER: form = atLeast; break;
    case IntFilter::EQUAL: form = exactly; break;
    case IntFilter::EQUAL_OR_LESS: form = atMost; break;
    default: return {};
  }
  return Localization::Format(Localization::Get(form), std::array{std::to_string(level)});
}

DateTime UtcNow() { return std::chrono::time_point_cast<std::chrono::milliseconds>(Time::UtcNow()); }

}  // namespace

// ---- texts ----

std::string TasksTXTHandler::GetLockText(int level, IntFilter filter) {
  return LockText(level, filter, "Backend-TaskLockAtLeast", "Backend-TaskLockExactly", "Backend-TaskLockAtMost");
}

std::string AchievementsTXTHandler::GetLockText(int level, IntFilter filter) {
  return LockText(level, filter, "Backend-AchievementLockAtLeast", "Backend-AchievementLockExactly",
                  "Backend-AchievementLockAtMost");
}

std::string TasksTXTHandler::ResetCountdown(DateTime resetDate, DateTime now) {
  using namespace std::chrono;
  // A reset that has passed reads as nothing left, until the window loads the next period.
  const auto total = std::max<std::int64_t>(0, duration_cast<seconds>(resetDate - now).count());
  const auto days = total / 86400;
  std::string text = Localization::Get("Backend-EndIn");
  if (days >= 1) text += Localization::Format(Localization::Get("Backend-Days"), std::array{std::to_string(days)});
  return text + fmt::format("{:02}:{:02}:{:02}", total % 86400 / 3600, total % 3600 / 60, total % 60);
}

// The reset dates are instants: the server has already placed a local period's end at the player's own midnight, by
// the offset that the request sent, so both countdowns subtract the same clock.
std::string TasksTXTHandler::GetNextResetDateNotification(DateTime resetDate) {
  return ResetCountdown(resetDate, UtcNow());
}

std::string TasksTXTHandler::GetNextResetUTCDateNotification(DateTime resetDate) {
  return ResetCountdown(resetDate, UtcNow());
}

// ---- buttons ----

TaskButtons TaskButtons::For(bool locked, bool completed, bool rewardAvailable, bool tiered) {
  TaskButtons shown;
  shown.addPoint = !locked && !completed;
  shown.lock = locked && !completed;
  shown.reward = !locked && rewardAvailable && (completed || tiered);
  shown.complete = completed && !locked && !rewardAvailable;
  shown.levelIcon = tiered;
  return shown;
}

// ---- the row ----

void TaskRowBase::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Title, Description, StepsLabel, NotifyLabel, LevelTitle, IconImage, StepsSlider, IconLock,
                CompleteBtn, LockBtn, AddPointBt, RewardBt, LevelIcon, ShowRewardsBt);
}

void TaskRowBase::Awake() {
  auto listen = [this](const Ref<SceneObject>& object, void (TaskRowBase::*action)()) {
    if (const auto button = object ? object->GetComponent<Button>() : Ref<Button>()) {
      Listen(button->clicked, [this, action] { (this->*action)(); });
    }
  };
  listen(AddPointBt, &TaskRowBase::OnAddPoint);
  listen(RewardBt, &TaskRowBase::GetRewards);
  listen(ShowRewardsBt, &TaskRowBase::ShowRewards);
  OnInit();
}

void TaskRowBase::ToDefault() {
  SetText(Title, "");
  SetText(Description, "");
  SetText(StepsLabel, "");
  SetText(NotifyLabel, "");
  if (IconImage) IconImage->Node().SetActive(false);
  if (StepsSlider) StepsSlider->Node().SetActive(false);
  SetShown(IconLock, false);
  SetShown(CompleteBtn, false);
  SetShown(LockBtn, false);
  SetShown(AddPointBt, false);
}

void TaskRowBase::DrawTask(const QRVTask& task) {
  // A row goes by its task, so that a driven test can find it.
  Node().SetName(task.ID);
  const bool isCompleted = task.IsComplete();
  const bool rewardAvailable = task.IsRewardAvailable();
  ToDefault();
  // The server names its texts by the keys of the string tables; a text that is no key shows as it is.
  SetText(Title, Localization::Get(task.Title));
  const TaskTier* tier = task.Type == TaskType::TIERED ? task.CurrentTier() : nullptr;
  SetText(Description, Localization::Get(tier && tier->OverrideDescription ? tier->Description : task.Description));

  if (IconImage) {
    const auto icon = AvatarUtils::GetSprite(task);
    if (icon) IconImage->sprite = icon;
    IconImage->Node().SetActive(static_cast<bool>(icon));
  }

  const bool isLocked = !task.IsAvailable();
  SetShown(LockBtn, isLocked);
  SetShown(IconLock, isLocked);
  if (isLocked) {
    SetText(NotifyLabel, LockText());
  } else if (task.Type == TaskType::ONE_SHOT) {
    SetText(NotifyLabel, Localization::Get(NotCompleteText()));
  } else {
    const int steps = task.Steps;
    if (StepsSlider) {
      StepsSlider->maxValue = static_cast<float>(std::max(1, steps));
      StepsSlider->SetValue(static_cast<float>(task.CurrentStep()), Notify::No);
      StepsSlider->Node().SetActive(!isCompleted);
    }
    SetText(StepsLabel, fmt::format("{}/{}", task.CurrentStep(), steps));
  }
  if (isCompleted) SetText(NotifyLabel, Localization::Get(CompleteText()));
  if (task.Type == TaskType::TIERED) SetText(LevelTitle, std::to_string(task.TierIndex()));
  DrawButtons(isLocked, isCompleted, rewardAvailable);
}

void TaskRowBase::DrawBaseButtons(bool isLocked, bool isCompleted, bool rewardAvailable, bool tiered, bool ownPoints) {
  const auto shown = TaskButtons::For(isLocked, isCompleted, rewardAvailable, tiered);
  SetShown(AddPointBt, shown.addPoint && ownPoints);
  SetShown(LockBtn, shown.lock);
  SetShown(RewardBt, shown.reward);
  SetShown(CompleteBtn, shown.complete);
  SetShown(LevelIcon, shown.levelIcon);
}

void TaskRowBase::ShowRewardsOf(const QRVTask& task) {
  if (task.Type == TaskType::TIERED) {
    const TaskTier* tier = task.CurrentTier();
    if (tier && tier->Reward) PopupViewer::ShowRewardPopup(*tier->Reward);
    return;
  }
  if (task.Reward) PopupViewer::ShowRewardPopup(*task.Reward);
}

}  // namespace velkor::backend
