/*
 * Runs the achievements window, its tabs and rows, and the badge that counts waiting rewards. A
 * tab's toggle sets the active filter and signals the window, which asks the achievements module
 * for the matching table and hands the reply to the pooled scroller. Rows send their own actions
 * to the same module and redraw from the achievement in the reply. Replies arrive through
 * callbacks, which hold a Ref to their component and test it before touching it.
 */
#include "game/backend/ui/tasks/achievements_window.h"

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/social/tasks/qrv_achievements_module.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/menus/quests/achievement_reports.h"

namespace velkor::backend {
namespace {

const RegisterTypes<AchievementsPrefabs, AchievementsTab, AchievementsTabListener, AchievementUI, AchievementsWindow,
                    AchievementsBadge>
    registered;

// Gives an empty Ref both for a missing tab and for one without a toggle, so callers need a single
// test.
Ref<Toggle> ToggleOf(const Ref<SceneObject>& tab) { return tab ? tab->GetComponent<Toggle>() : Ref<Toggle>(); }

}  // namespace

void AchievementsPrefabs::Describe(Fields& fields) { VELKOR_FIELDS(fields, AchievementsWindow, AchievementsSlot); }

void AchievementsTab::Describe(Fields& fields) { VELKOR_FIELDS(fields, TabType); }

// ---- tabs ----

void AchievementsTabListener::Describe(Fields& fields) { VELKOR_FIELDS(fields, AllTabs); }

void AchievementsTabListener::Awake() {
  for (const auto& tab : AllTabs) {
    if (const auto toggle = ToggleOf(tab)) Listen(toggle->changed, &AchievementsTabListener::OnToggleSelected);
  }
}

void AchievementsTabListener::OnToggleSelected(bool on) {
  // Choosing a tab can also turn another off, and that change must not select anything.
  if (!on) return;
  for (const auto& tab : AllTabs) {
    const auto toggle = ToggleOf(tab);
    // The signal does not say which toggle changed, so the strip is searched for the one that is
    // on. Should several be on, the first in AllTabs that has a filter wins.
    if (!toggle || !toggle->IsOn()) continue;
    const auto filter = tab->GetComponent<AchievementsTab>();
    if (!filter) continue;
    // Stored before the signal goes out, so listeners reading ActiveTab see the new filter, and
    // the window can ask for it again when next shown.
    ActiveTab = filter->GetTabType();
    OnTabSelected(ActiveTab);
    return;
  }
}

// ---- rows ----

void AchievementUI::OnInit() { Achievements = &QRVModule::Get<QRVAchievementsModule>(); }

std::string AchievementUI::LockText() { return AchievementsTXTHandler::GetLockText(Task.LockLevel, Task.LevelFilter); }

void AchievementUI::OnAddPoint() {
  Achievements->AddAchievementPoint(Task.ID, 1, [self = Ref(this)](const QRVModifyAchievementPointResult& result) {
    // The error is shown even if the row has gone meanwhile; only the redraw needs the row.
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (self) self->Display(result.Achievement);
  });
}

void AchievementUI::GetRewards() {
  Achievements->PickupAchievementReward(Task.ID, [self = Ref(this)](const QRVPickupAchievementRewardResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (self) self->Display(result.Achievement);
    // Outside the test of the row, so the player still sees what was received when the row no
    // longer exists. Both the received reward and its origin may be absent, and then no popup
    // opens.
    if (result.ReceivedReward && result.ReceivedReward->OriginReward) {
      PopupViewer::ShowRewardPopup(*result.ReceivedReward->OriginReward);
    }
  });
}

void AchievementUI::ResetAchievement() {
  Achievements->ResetAchievement(Task.ID, [self = Ref(this)](const QRVResetAchievementResult& result) {
    if (result.IsSuccess && self) self->Display(result.Achievement);
  });
}

// ---- the window ----

void AchievementsWindow::Describe(Fields& fields) { VELKOR_FIELDS(fields, Scroller, TabListener, CloseButton); }

// Fills the module pointer that GetAchievements uses unchecked, so it has to run before the first
// OnEnable.
void AchievementsWindow::Awake() {
  Achievements = &QRVModule::Get<QRVAchievementsModule>();
  Prefabs = &QRVScriptable::Get<AchievementsPrefabs>();
  if (TabListener) Listen(TabListener->OnTabSelected, &AchievementsWindow::OnTabSelected);
  if (const auto close = CloseButton ? CloseButton->GetComponent<Button>() : Ref<Button>()) {
    Listen(close->clicked, [this] { Node().SetActive(false); });
  }
}

// Each showing loads the table afresh, under the tab chosen last.
void AchievementsWindow::OnEnable() { GetAchievements(TabListener ? TabListener->ActiveTab : TasksState::ALL); }

void AchievementsWindow::GetAchievements(TasksState tab) {
  // Rows of the previous tab are hidden at once rather than left standing until the reply.
  if (Scroller) Scroller->HideAll();
  const int asked = ++_asked;
  auto shown = [self = Ref(this), asked](const QRVGetAchievementsTableResult& result) {
    // If ALL is asked as 1 and ACTIVE as 2, the reply to 1 finds _asked at 2 and is dropped. A
    // late failure is dropped too, so it cannot close the window over a newer request.
    if (self && self->_asked == asked) self->OnGetAchievements(result);
  };
  switch (tab) {
    case TasksState::ALL: Achievements->GetAchievementsTable(shown); break;
    case TasksState::ACTIVE: Achievements->GetActiveAchievementsTable(shown); break;
    case TasksState::COMPLETED: Achievements->GetCompletedAchievementsTable(shown); break;
  }
}

void AchievementsWindow::OnGetAchievements(const QRVGetAchievementsTableResult& result) {
  if (!result.IsSuccess) {
    PopupViewer::ShowSvcError(result.Error);
    // With no table to show, the window closes; showing it again runs OnEnable and so retries.
    Node().SetActive(false);
    return;
  }
  // Absent tasks count as an empty list. The conditional yields a temporary vector, which the
  // const reference keeps alive to the end of the method.
  const auto& tasks = result.AchievementsData.Tasks ? *result.AchievementsData.Tasks : std::vector<QRVTask>{};
  Log::Info("[AchievementsWindow] {} achievements", tasks.size());
  if (Scroller && Prefabs) Scroller->Spawn(Prefabs->AchievementsSlot, tasks);
}

// ---- the badge ----

void AchievementsBadge::Awake() {
  QRVAchievements = &QRVModule::Get<QRVAchievementsModule>();
  Listen(QRVAchievements->OnCompleteAchievement, [this](const QRVTask&) { Ask(); });
  Listen(QRVAchievements->OnProfileRewarded, [this](const GrantRewardResult&) { Ask(); });
  Listen(QRVAchievements->OnCompleteAchievementTier, [this](const QRVTask&) { Ask(); });
  // A finished match moves achievements on the server, out of the module's sight.
  Listen(AchievementReports::Get().reportCounted, [this] { Ask(); });
  // Starts from zero until the first reply brings a count.
  UpdateCount(0);
}

void AchievementsBadge::OnEnable() { Ask(); }

void AchievementsBadge::Ask() {
  QRVAchievements->GetAchievementsBadge([self = Ref(this)](const QRVBadgeResult& result) {
    // A failed request leaves the last count standing.
    if (self && result.IsSuccess) self->UpdateCount(result.Count);
  });
}

}  // namespace velkor::backend
