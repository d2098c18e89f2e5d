/*
 * Runs the tasks tab: it requests the pass's tasks each time the tab is enabled with a pass id
 * set, and draws the answer as rows. The drawer gives every task row the pass id, and a row then
 * sends its own requests for adding a point or collecting a reward and redraws itself from the
 * answer. The reset date lives only while the tab is enabled and drives the countdown label.
 */
#include "game/backend/economy/battle_pass/battle_pass_tasks.h"

#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "game/backend/economy/battle_pass/battle_pass_window.h"
#include "game/backend/ui/popup_viewer.h"

namespace velkor::backend {
namespace {
const RegisterTypes<BattlePassTaskUI, BattlePassTasksScroller, BattlePassTaskDrawer> registered;
}  // namespace

// ---- a task ----

void BattlePassTaskUI::OnInit() { BattlePass = &QRVModule::Get<QRVBattlePassModule>(); }

void BattlePassTaskUI::OnAddPoint() {
  // A click adds exactly one point; the answer goes through OnChanged, as the one for a reward
  // does.
  BattlePass->AddBattlePassTaskPoints(BattlePassID, Task.ID, 1,
                                      [self = Ref(this)](const QRVModifyProfileTaskPointsResult& result) {
                                        if (self) self->OnChanged(result);
                                      });
}

void BattlePassTaskUI::GetRewards() {
  BattlePass->PickupBattlePassTaskReward(BattlePassID, Task.ID,
                                         [self = Ref(this)](const QRVModifyProfileTaskPointsResult& result) {
                                           if (self) self->OnChanged(result);
                                         });
}

void BattlePassTaskUI::OnChanged(const QRVModifyProfileTaskPointsResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  // The answer carries the changed task, so the row redraws from it alone and the list is not
  // requested again.
  Display(result.Task);
}

// ---- the tab ----

void BattlePassTaskDrawer::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Scroller, NotificationLabel, ResetDateLabel);
}

void BattlePassTaskDrawer::Awake() {
  BattlePass = &QRVModule::Get<QRVBattlePassModule>();
  PassPrefabs = &QRVScriptable::Get<BattlePassPrefabs>();
}

void BattlePassTaskDrawer::Draw(const BattlePassInstance& instance) { BattlePassID = instance.ID; }

void BattlePassTaskDrawer::OnEnable() {
  // The window enables this drawer once before it first sets the id, and that pass must not send a
  // request.
  if (BattlePassID.empty()) return;
  if (NotificationLabel) NotificationLabel->SetText("");
  if (ResetDateLabel) ResetDateLabel->SetText("");
  if (Scroller) Scroller->HideAll();
  BattlePass->GetBattlePassTasksForProfile(
      BattlePassID, [self = Ref<BattlePassTaskDrawer>(this)](const QRVGetTasksForProfileResult& result) {
        if (self) self->OnTasks(result);
      });
}

void BattlePassTaskDrawer::OnTasks(const QRVGetTasksForProfileResult& result) {
  if (!result.IsSuccess) {
    // Tasks that are not available to the player are an expected state, told in the label; other
    // errors open a popup.
    if (result.Error.QRVCode != ErrorCode::TASKS_NOT_AVAILABLE) return PopupViewer::ShowSvcError(result.Error);
    if (NotificationLabel) NotificationLabel->SetText(Localization::Get(BattlePassTXTHandler::TasksNotEnableTitle));
    return;
  }
  ResetDate = result.ResetDate;
  if (!Scroller) return;
  for (const auto& row : Scroller->Spawn(PassPrefabs->TaskSlot, result.Tasks)) {
    if (const auto task = row ? row->GetComponent<BattlePassTaskUI>() : Ref<BattlePassTaskUI>()) {
      // The row reads the id only when a button is clicked, so setting it after the spawn is early
      // enough.
      task->BattlePassID = BattlePassID;
    }
  }
}

void BattlePassTaskDrawer::LateUpdate() {
  // ResetDate stays empty from OnDisable until the next successful answer, so no old countdown is
  // written over the label OnEnable has cleared.
  if (ResetDate && ResetDateLabel) ResetDateLabel->SetText(TasksTXTHandler::GetNextResetDateNotification(*ResetDate));
}

// Leaving the tab keeps the pass: coming back reads the tasks again, with their countdown.
void BattlePassTaskDrawer::OnDisable() { ResetDate.reset(); }

}  // namespace velkor::backend
