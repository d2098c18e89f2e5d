/*
 * Rows, window and badge reach one tasks module through callbacks, and each callback first checks
 * that its component still lives. Enabling the window asks for the pool's set, and the answer
 * stores the reset date and spawns rows from the shared prefabs. A row sends a point or a pickup
 * and redraws itself from the task that comes back. The countdown is rewritten from the stored
 * date in every late update. The badge takes its pool from the window's template and asks for a
 * new count whenever tasks change, so Awake must set its pool before OnEnable asks.
 */
#include "game/backend/ui/tasks/profile_tasks_window.h"

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/social/tasks/qrv_profile_tasks_module.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/menus/quests/achievement_reports.h"

namespace velkor::backend {
namespace {

const RegisterTypes<ProfileTasksPrefabs, ProfileTasksUI, ProfileTasksWindow, ProfileTasksBadge> registered;

// Writes on a change only: the countdown passes here every frame, yet its text changes about once
// a second. A missing text is skipped.
void SetText(const Ref<Text>& text, std::string_view value) {
  if (text && text->GetText() != value) text->SetText(value);
}

Ref<Button> ButtonOf(const Ref<SceneObject>& object) { return object ? object->GetComponent<Button>() : Ref<Button>(); }

}  // namespace

void ProfileTasksPrefabs::Describe(Fields& fields) { VELKOR_FIELDS(fields, ProfileTasksWindow, TaskSlot); }

// ---- rows ----

void ProfileTasksUI::OnInit() { ProfileTask = &QRVModule::Get<QRVProfileTasksModule>(); }

std::string ProfileTasksUI::LockText() { return TasksTXTHandler::GetLockText(Task.LockLevel, Task.LevelFilter); }

void ProfileTasksUI::OnAddPoint() {
  // The point is not added locally. The row waits for the answer and draws the task it carries,
  // which also replaces the stored Task that the next press sends.
  ProfileTask->AddTaskPoints(Task, 1, [self = Ref(this)](const QRVModifyProfileTaskPointsResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (self) self->Display(result.Task);
  });
}

void ProfileTasksUI::GetRewards() {
  ProfileTask->PickupTaskReward(Task.PoolID, Task.ID,
                                [self = Ref(this)](const QRVModifyProfileTaskPointsResult& result) {
                                  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
                                  if (self) self->Display(result.Task);
                                  // The popup does not depend on the row, so a reward that arrives
                                  // after the row is gone is still shown. A result without an
                                  // origin reward just redraws the row.
                                  if (result.ReceivedReward && result.ReceivedReward->OriginReward) {
                                    PopupViewer::ShowRewardPopup(*result.ReceivedReward->OriginReward);
                                  }
                                });
}

// ---- the window ----

void ProfileTasksWindow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, TasksPoolID, Scroller, ResetDateTitle, ResetButton, CloseButton);
}

void ProfileTasksWindow::Awake() {
  DailyTasks = &QRVModule::Get<QRVProfileTasksModule>();
  Prefab = &QRVScriptable::Get<ProfileTasksPrefabs>();
  if (const auto reset = ButtonOf(ResetButton)) Listen(reset->clicked, &ProfileTasksWindow::ResetTasks);
  // Closing deactivates the node and keeps it, so the next activation goes through OnEnable and
  // loads again.
  if (const auto close = ButtonOf(CloseButton)) Listen(close->clicked, [this] { Node().SetActive(false); });
}

void ProfileTasksWindow::OnEnable() { LoadAndShowDailyTasks(); }

// Only the text is emptied. ResetDate stays, so a reopened window counts down to the last known
// date until the new answer replaces it.
void ProfileTasksWindow::OnDisable() { SetText(ResetDateTitle, ""); }

void ProfileTasksWindow::LoadAndShowDailyTasks() {
  // The old rows go before the request is sent, so no task of the former set can be pressed while
  // the answer is pending.
  if (Scroller) Scroller->HideAll();
  DailyTasks->GetTasksForProfile(TasksPoolID, [self = Ref(this)](const QRVGetTasksForProfileResult& result) {
    if (self) self->OnGetDailyTasks(result);
  });
}

// Without a first set there is nothing to show, so a failure closes the window after the error.
// ResetTasks treats the same failure differently and leaves it open.
void ProfileTasksWindow::OnGetDailyTasks(const QRVGetTasksForProfileResult& result) {
  if (!result.IsSuccess) {
    PopupViewer::ShowSvcError(result.Error);
    Node().SetActive(false);
    return;
  }
  ResetDate = result.ResetDate;
  DisplayTasks(result.Tasks);
}

void ProfileTasksWindow::ResetTasks() {
  if (Scroller) Scroller->HideAll();
  DailyTasks->ResetAndGetNewTasks(TasksPoolID, [self = Ref(this)](const QRVGetTasksForProfileResult& result) {
    if (!self) return;
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    // Reached on success only, so after a refused reset the countdown still runs to the former
    // date.
    self->ResetDate = result.ResetDate;
    self->DisplayTasks(result.Tasks);
  });
}

void ProfileTasksWindow::DisplayTasks(const std::vector<QRVProfileTask>& tasks) {
  Log::Info("[ProfileTasksWindow] {} tasks of {}", tasks.size(), TasksPoolID);
  if (Scroller && Prefab) Scroller->Spawn(Prefab->TaskSlot, tasks);
}

void ProfileTasksWindow::LateUpdate() {
  if (ResetDate) DisplayResetDate();
}

void ProfileTasksWindow::DisplayResetDate() {
  if (ResetDate) SetText(ResetDateTitle, TasksTXTHandler::GetNextResetDateNotification(*ResetDate));
}

// ---- the badge ----

void ProfileTasksBadge::Awake() {
  QRVProfileTasks = &QRVModule::Get<QRVProfileTasksModule>();
  TasksPrefabs = &QRVScriptable::Get<ProfileTasksPrefabs>();
  // The pool is read off the template, not off a live window, so the badge can count before the
  // window has ever been opened.
  if (const auto& window = TasksPrefabs->ProfileTasksWindow) {
    if (const auto shown = window->GetComponent<ProfileTasksWindow>()) TasksPoolID = shown->GetPoolID();
  }
  // None of these events is counted up locally. Each one asks for the whole count again, so a
  // missed or doubled event cannot make the number drift.
  Listen(QRVProfileTasks->OnCompleteTask, [this](const QRVTask&) { Ask(); });
  Listen(QRVProfileTasks->OnRewardGranted, [this](const GrantRewardResult&) { Ask(); });
  Listen(QRVProfileTasks->OnTasksReseted, [this](const std::vector<QRVProfileTask>&) { Ask(); });
  Listen(QRVProfileTasks->OnCompleteTaskTier, [this](const QRVTask&) { Ask(); });
  // A finished match moves the day's tasks on the server, out of the module's sight.
  Listen(AchievementReports::Get().reportCounted, [this] { Ask(); });
  UpdateCount(0);
}

void ProfileTasksBadge::OnEnable() { Ask(); }

void ProfileTasksBadge::Ask() {
  QRVProfileTasks->GetTasksBadge(TasksPoolID, [self = Ref(this)](const QRVBadgeResult& result) {
    // A failed request shows no error and leaves the last count standing.
    if (self && result.IsSuccess) self->UpdateCount(result.Count);
  });
}

}  // namespace velkor::backend
