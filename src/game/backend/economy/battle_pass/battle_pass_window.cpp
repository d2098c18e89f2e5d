/*
 * Shows the player's passes as frames in the menu and one pass in a window with tabs. The frame
 * loader reads the states and draws a frame for each; a click on a frame opens the window and
 * calls Load with that pass's id. The window fetches the full information, keeps it in
 * PassInstance, wakes and draws the drawers, and then leaves only the selected tab's drawer
 * visible. Tabs report through the listener's signal, and the level and ticket drawers ask for a
 * fresh load through ReloadRequest. Level slots collect their rewards themselves and redraw from
 * their own copy of the level.
 */
#include "game/backend/economy/battle_pass/battle_pass_window.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/economy/battle_pass/battle_pass_tabs.h"
#include "game/backend/economy/battle_pass/battle_pass_tasks.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/ui_view.h"

namespace velkor::backend {
namespace {

const RegisterTypes<BattlePassPrefabs, BattlePassBadge, BattlePassFrame, BattlePassFrameLoader, BattlePassTab,
                    BattlePassTabListener, BattlePassRewardIcon, BattlePassRewardDrawer, BattlePassLevelSlot,
                    BattlePassScroller, BattlePassLevelTreeDrawer, BattlePassWindow>
    registered;

// An empty Ref is skipped, so a prefab may leave optional parts unassigned.
void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// Switches the whole object the component sits on, not just the component, so everything beneath
// it goes too.
template <class T>
void SetShown(const Ref<T>& component, bool shown) {
  if (component) component->Node().SetActive(shown);
}

// Takes a scene object rather than a Button, for fields that also have to be shown and hidden;
// without a Button on the object nothing is connected.
void Listen(Component& owner, const Ref<SceneObject>& button, std::function<void()> action) {
  if (const auto found = button ? button->GetComponent<Button>() : Ref<Button>())
    owner.Listen(found->clicked, std::move(action));
}

}  // namespace

void BattlePassPrefabs::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, BattlePassFrame, BattlePassWindow, RewardDrawer, LevelDrawer, TicketSlot, TaskSlot, BankSlot);
}

// ---- a frame ----

void BattlePassFrame::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Title, Time, CurrentLevel, CurrentExp, Badge, LockBlock, OpenButton);
}

void BattlePassFrame::Awake() {
  PassPrefabs = &QRVScriptable::Get<BattlePassPrefabs>();
  if (OpenButton) Listen(OpenButton->clicked, &BattlePassFrame::OpenPassWindow);
}

void BattlePassFrame::Draw(const BattlePassUserInfo& state) {
  BattlePassID = state.BattlePassID;
  EndDate = state.EndDate;
  if (Title) Title->SetText(state.BattlePassName);
  if (CurrentLevel) CurrentLevel->SetText(std::to_string(state.PlayerLevel));
  // With 40 points gained in a level that takes 100, the label reads "40/100".
  if (CurrentExp) CurrentExp->SetText(fmt::format("{}/{}", state.ExpOfCurrentLevel, state.ExpStep));
  if (Badge) Badge->UpdatePassBadge(state.RewardBadgeCount);
  SetActive(LockBlock, !state.IsActive);
  // Each drawn frame moves to the front, so states drawn in the order A, B, C stand as C, B, A; a
  // reload repeats the same moves and keeps that order.
  Node().SetSiblingIndex(0);
}

void BattlePassFrame::LateUpdate() {
  // The end date is kept by Draw, and the label is rewritten every frame so that the time left
  // counts down without a new request.
  if (EndDate && Time) Time->SetText(BattlePassUtils::GetFrameTimeLabel(*EndDate));
}

void BattlePassFrame::OpenPassWindow() {
  const auto window = UIView::ShowWindow(PassPrefabs->BattlePassWindow);
  if (const auto view = window ? window->GetComponent<BattlePassWindow>() : Ref<BattlePassWindow>()) {
    // The window prefab holds no pass of its own, so the id has to be handed over after it is
    // shown.
    view->Load(BattlePassID);
  }
}

// ---- the frames ----

void BattlePassFrameLoader::Describe(Fields& fields) { VELKOR_FIELDS(fields, Root); }

void BattlePassFrameLoader::Awake() {
  BattlePass = &QRVModule::Get<QRVBattlePassModule>();
  PassPrefabs = &QRVScriptable::Get<BattlePassPrefabs>();
}

void BattlePassFrameLoader::OnEnable() {
  // Hides the pooled frames first; OnStates turns on again those that have a state in the answer.
  for (const auto& [index, frame] : FramePool) {
    if (frame) frame->Node().SetActive(false);
  }
  Reload();
  // The handlers capture a raw this, so the connections are held only between enable and disable,
  // and a second enable must not add to old ones.
  _events.clear();
  _events.push_back(BattlePass->OnExpirienceAdded.Connect([this](const std::string&, int) { Reload(); }));
  _events.push_back(BattlePass->OnRewardRecived.Connect([this](const GrantRewardResult&) { Reload(); }));
  _events.push_back(BattlePass->OnTicketPurchased.Connect([this](const BattlePassTicket&) { Reload(); }));
}

void BattlePassFrameLoader::OnDisable() { _events.clear(); }

void BattlePassFrameLoader::Reload() {
  BattlePass->GetBattlePassStates(
      [self = Ref<BattlePassFrameLoader>(this)](const QRVGetPlayerBattlePassStatesResult& result) {
        if (self) self->OnStates(result);
      });
}

void BattlePassFrameLoader::OnStates(const QRVGetPlayerBattlePassStatesResult& result) {
  // A failed read leaves the frames as they are, without a popup, since the player did not ask for
  // it.
  if (!result.IsSuccess) return;
  for (int index = 0; index < static_cast<int>(result.States.size()); ++index) {
    // The lookup adds an empty entry for a new index, which the branch below fills; if no frame
    // can be made the entry stays empty and the next answer tries again.
    auto& frame = FramePool[index];
    if (frame) {
      frame->Node().SetActive(true);
    } else {
      // Without a Root the frames are made under the loader's own node.
      const auto made = Instantiate(PassPrefabs->BattlePassFrame, Root ? Root : Ref<SceneObject>(Node()));
      frame = made ? made->GetComponent<BattlePassFrame>() : Ref<BattlePassFrame>();
    }
    if (frame) frame->Draw(result.States[static_cast<std::size_t>(index)]);
  }
}

// ---- tabs ----

void BattlePassTab::Describe(Fields& fields) { VELKOR_FIELDS(fields, TabType, toggle); }

void BattlePassTab::Awake() {
  // A toggle assigned in the prefab wins; otherwise the one on the same object is used.
  if (!toggle) toggle = GetComponent<velkor::Toggle>();
}

void BattlePassTab::Start() {
  if (toggle) Listen(toggle->changed, &BattlePassTab::OnToggle);
}

void BattlePassTab::OnToggle(bool on) {
  // Switching tabs turns one toggle off and another on; only the latter is reported, so a switch
  // gives one selection and not two.
  if (on) OnTabSelected(Ref<BattlePassTab>(this));
}

void BattlePassTab::Activate() {
  if (toggle) toggle->SetOn(true, Notify::No);
}

bool BattlePassTab::IsActive() const { return toggle && toggle->IsOn(); }

void BattlePassTabListener::Describe(Fields& fields) { VELKOR_FIELDS(fields, ToggleGroup); }

void BattlePassTabListener::Awake() {
  AllTabs.clear();
  // Inactive tabs are included because the window hides tabs until a pass is loaded. The order
  // found here matters: the first tab is the default.
  for (const auto& tab : Node().GetComponentsInChildren<BattlePassTab>(Search::IncludeInactive)) AllTabs.push_back(tab);
}

void BattlePassTabListener::Start() {
  for (const auto& tab : AllTabs) {
    // Passes each tab's signal on as the listener's own, so the window needs a single connection
    // whatever the number of tabs.
    if (tab) Listen(tab->OnTabSelected, [this](Ref<BattlePassTab> selected) { OnTabSelected(selected); });
  }
}

// Resets the selection for the next opening: every toggle goes off, then the first goes on without
// notice, so no selection reaches the window while it closes.
void BattlePassTabListener::OnDisable() {
  for (const auto& tab : AllTabs) {
    if (tab && tab->toggle) tab->toggle->SetOn(false);
  }
  if (!AllTabs.empty() && AllTabs.front()) AllTabs.front()->Activate();
}

void BattlePassTabListener::HideAll() {
  for (const auto& tab : AllTabs) SetShown(tab, false);
}

void BattlePassTabListener::SetActiveTitles(const BattlePassInstance& instance) {
  for (const auto& tab : AllTabs) {
    if (!tab) continue;
    switch (tab->TabType) {
      case BattlePassTitle::BANK: SetShown(tab, instance.BankEnabled); break;
      case BattlePassTitle::TASKS: SetShown(tab, instance.TasksEnabled); break;
      case BattlePassTitle::LEVELS:
      case BattlePassTitle::TICKETS: SetShown(tab, true); break;
      // A tab without a type is left as it was, which after HideAll means hidden.
      case BattlePassTitle::NONE: break;
    }
  }
}

Ref<BattlePassTab> BattlePassTabListener::ActiveTab() const {
  for (const auto& tab : AllTabs) {
    if (tab && tab->IsActive()) return tab;
  }
  // With no toggle on, the first tab stands in; the result is empty only when there are no tabs or
  // the first one is gone, so callers test it.
  return AllTabs.empty() ? Ref<BattlePassTab>() : AllTabs.front();
}

// ---- rewards ----

void BattlePassRewardIcon::Describe(Fields& fields) {
  SimpleIcon::Describe(fields);
  VELKOR_FIELDS(fields, RewardedObject, LockObject);
}

void BattlePassRewardIcon::MarkAsRewarded(bool rewarded) { SetActive(RewardedObject, rewarded); }

void BattlePassRewardIcon::MarkAsLocked(bool locked) { SetActive(LockObject, locked); }

Ref<SceneObject> BattlePassRewardDrawer::RewardPrefab() const {
  // The lookup covers a call made before Init has set PassPrefabs, and that includes any made from
  // the base Init, which runs first.
  return PassPrefabs ? PassPrefabs->RewardDrawer : QRVScriptable::Get<BattlePassPrefabs>().RewardDrawer;
}

void BattlePassRewardDrawer::Init() {
  RewardDrawer::Init();
  PassPrefabs = &QRVScriptable::Get<BattlePassPrefabs>();
}

// Works on the rows already in the pool, so it has to follow Display; rows without a
// BattlePassRewardIcon are passed over.
void BattlePassRewardDrawer::MarkAsRewarded(bool rewarded) {
  for (const auto& row : LootPool) {
    if (const auto icon = row ? row->GetComponent<BattlePassRewardIcon>() : Ref<BattlePassRewardIcon>()) {
      icon->MarkAsRewarded(rewarded);
    }
  }
}

void BattlePassRewardDrawer::MarkAsLocked(bool locked) {
  for (const auto& row : LootPool) {
    if (const auto icon = row ? row->GetComponent<BattlePassRewardIcon>() : Ref<BattlePassRewardIcon>()) {
      icon->MarkAsLocked(locked);
    }
  }
}

// ---- a level ----

void BattlePassLevelSlot::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, DisabledAlpha, LockAlpha, DefaultAlpha, ExpandWidthPerReward, PremuimGroup, DefaultGroup,
                LevelLabel, ExpToNextLevel, TimeLablel, ExpSlider, PremiumRewardDrawer, DefaultRewardDrawer,
                CollectPremiumButton, CollectDefaultButton, ExtraLevelFrame, TimeLocker, SliderBackground,
                DefaultLineColor, ExtraLineColor);
}

void BattlePassLevelSlot::Awake() {
  // Records the prefab's width before Display can widen the slot; it is the lower bound for every
  // later width.
  DefaultFrameWith = UiRect::Of(Node()).Width();
  // The qualified name is needed because Component has a Listen of its own, which would hide the
  // helper here.
  backend::Listen(*this, CollectPremiumButton, [this] { GrantPremiumReward(); });
  backend::Listen(*this, CollectDefaultButton, [this] { GrantDefaultReward(); });
}

void BattlePassLevelSlot::Display(const BattlePassLevelInfo& info) {
  // The copy comes first because DrawSide and SetTimerActivity read LevelInfo and not the
  // argument.
  LevelInfo = info;
  BattlePassID = info.BattlePassID;
  LevelIndex = info.LevelIndex;
  DrawSide(BattlePassRewardType::PREMIUM);
  DrawSide(BattlePassRewardType::DEFAULT);

  if (ExpSlider) {
    // The lower bound of 1 keeps the bar's range from being empty when ExpStep is 0.
    ExpSlider->maxValue = static_cast<float>(std::max(1, info.ExpStep));
    // With a step of 100, a passed level shows 100, the current one its own points, say 40, and a
    // later one 0. Notify::No keeps the redraw from looking like a change made by the player.
    ExpSlider->SetValue(info.IsCurrent()  ? static_cast<float>(info.ExpOfCurrentLevel)
                        : info.IsPassed() ? static_cast<float>(info.ExpStep)
                                          : 0.0f,
                        Notify::No);
    // The bar leads to the next level, so the last level has none.
    ExpSlider->Node().SetActive(!info.IsLast);
  }
  if (ExpToNextLevel) {
    ExpToNextLevel->Node().SetActive(info.IsCurrent());
    if (info.IsCurrent()) ExpToNextLevel->SetText(fmt::format("{}/{}", info.ExpOfCurrentLevel, info.ExpStep));
  }
  if (LevelLabel) LevelLabel->SetText(std::to_string(info.LevelIndex));
  SetActive(ExtraLevelFrame, info.IsExtraLevel);
  if (SliderBackground) SliderBackground->color = info.IsExtraLevel ? ExtraLineColor : DefaultLineColor;

  const auto positions = [&](BattlePassRewardType type) {
    const auto* reward = info.GetReward(type);
    return reward ? reward->GetPositionCount() : 0;
  };
  // Both sides share the slot's width, so the side with more positions decides it.
  const int most = std::max(positions(BattlePassRewardType::PREMIUM), positions(BattlePassRewardType::DEFAULT));
  // At 190 units a position, three positions need 570: a slot 400 wide grows to 570, while one
  // position needs 190 and leaves it at 400. Starting from the recorded width lets a reused slot
  // shrink again.
  UiRect::Of(Node()).SetWidth(std::max(DefaultFrameWith, ExpandWidthPerReward * static_cast<float>(most)));
  // A reused slot may still carry a countdown, so it is cleared here; the tree's Draw turns it on
  // afterwards for the one slot that needs it.
  SetTimerActivity(false);
}

void BattlePassLevelSlot::DrawSide(BattlePassRewardType type) {
  const bool premium = type == BattlePassRewardType::PREMIUM;
  const auto& group = premium ? PremuimGroup : DefaultGroup;
  const auto& drawer = premium ? PremiumRewardDrawer : DefaultRewardDrawer;
  const auto* reward = LevelInfo.GetReward(type);
  if (!reward) {
    if (group) group->alpha = DisabledAlpha;
    return;
  }
  // With the default values a side with an active reward is drawn at 1, an inactive one at 0.6,
  // and the side without a reward above at 0.2.
  if (group) group->alpha = LevelInfo.RewardIsActive(type) ? DefaultAlpha : LockAlpha;
  SetActive(premium ? CollectPremiumButton : CollectDefaultButton, LevelInfo.IsRewardAvailableToCollect(type));
  if (drawer) {
    // The drawer gets a copy, so nothing it does to the reward reaches LevelInfo.
    auto shown = *reward;
    drawer->Display(&shown);
    // The marks go on the icons that Display has just prepared, so these two calls must stay after
    // it.
    drawer->MarkAsRewarded(LevelInfo.IsRewardCollected(type));
    drawer->MarkAsLocked(LevelInfo.IsRewardLocked(type));
  }
}

void BattlePassLevelSlot::SetTimerActivity(bool on) {
  IsTimerSlot = on;
  SetActive(TimeLocker, on);
  // The date is taken from the level only while the timer is on; turning it off drops the date and
  // the text, so LateUpdate has nothing to write.
  TimerDate = on ? LevelInfo.GetLimitDate() : std::nullopt;
  if (TimeLablel && !on) TimeLablel->SetText("");
}

void BattlePassLevelSlot::LateUpdate() {
  if (IsTimerSlot && TimerDate && TimeLablel) TimeLablel->SetText(BattlePassUtils::GetRewardLimitLabel(*TimerDate));
}

void BattlePassLevelSlot::Grant(bool premium) {
  // The request names the pass, the level and the side; LevelInfo changes only once the answer
  // reports success.
  QRVModule::Get<QRVBattlePassModule>().GrantAwardToProfile(
      BattlePassID, LevelIndex, premium,
      [self = Ref<BattlePassLevelSlot>(this)](const QRVGrantAwardToPlayerResult& result) {
        if (self) self->OnGranted(result);
      });
}

void BattlePassLevelSlot::OnGranted(const QRVGrantAwardToPlayerResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  Log::Info("[BattlePassLevelSlot] collected the {} reward of level {}", result.IsPremium ? "premium" : "free",
            LevelIndex);
  // Marks the reward collected in the slot's own copy, so the redraw hides the collect button
  // without loading the pass again. The side comes from the answer, not from the button clicked.
  LevelInfo.CollectReward(result.IsPremium ? BattlePassRewardType::PREMIUM : BattlePassRewardType::DEFAULT);
  // Display assigns its argument to LevelInfo, so it is given a separate copy and not a reference
  // to the very field it overwrites.
  const auto info = LevelInfo;
  Display(info);
}

// ---- the tree ----

void BattlePassScroller::SetScrollPosition(float position) {
  if (!Node().IsActive()) return;
  StartTask(ScrollAtEndOfFrame(position));
}

Task<> BattlePassScroller::ScrollAtEndOfFrame(float position) {
  // Rows spawned in this frame have no final positions yet, so the scroll waits for the frame's
  // end and flushes the layout before it reads the range; an earlier range could belong to the old
  // rows.
  co_await EndOfFrame();
  const auto view = Scroll();
  if (!view) co_return;
  Layout::Flush();
  const Vec2 range = view->Range();
  switch (Direction) {
    // The vertical offset is measured from the opposite end: for a range of 800 and a position of
    // 0.25 it is 600, while the horizontal one is 200. The other axis keeps its offset.
    case ScrollerSide::VERTICAL: view->SetOffset({view->Offset().x, (1 - position) * range.y}); break;
    case ScrollerSide::HORISONTAL: view->SetOffset({position * range.x, view->Offset().y}); break;
    case ScrollerSide::NONE: break;
  }
}

float BattlePassLevelTreeDrawer::ScrollShare(int levelIndex, int maxIndex) {
  // One level is both the first and the last: the list stands at its start.
  if (maxIndex <= 0) return 0;
  // Level 3 of 12 gives 0.25. The casts matter, as a division of integers would give 0 for every
  // level below the last; the clamp holds an index outside the tree to its ends.
  return std::clamp(static_cast<float>(levelIndex) / static_cast<float>(maxIndex), 0.0f, 1.0f);
}

void BattlePassLevelTreeDrawer::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, DisplayName, Timer, Level, Description, Scroller, Add10Button, Add150Button);
}

void BattlePassLevelTreeDrawer::Awake() {
  BattlePass = &QRVModule::Get<QRVBattlePassModule>();
  PassPrefabs = &QRVScriptable::Get<BattlePassPrefabs>();
  if (Add10Button) Listen(Add10Button->clicked, [this] { Add10Exp(); });
  if (Add150Button) Listen(Add150Button->clicked, [this] { Add150Exp(); });
}

void BattlePassLevelTreeDrawer::Draw(const BattlePassInstance& instance, const std::vector<BattlePassLevelInfo>& levels,
                                     const BattlePassUserInfo& state) {
  // Clears what an earlier pass left, so a redraw starts from empty labels and hidden rows.
  for (const auto& text : {DisplayName, Timer, Level, Description}) {
    if (text) text->SetText("");
  }
  if (Scroller) Scroller->HideAll();
  PassInstance = instance;
  BattlePassID = instance.ID;
  IsActive = state.IsActive;
  EndDate = state.EndDate;
  if (DisplayName) DisplayName->SetText(instance.DisplayName);
  if (Description) Description->SetText(instance.Description);
  if (Level) Level->SetText(std::to_string(state.PlayerLevel));
  if (!Scroller) return;
  const auto& rows = Scroller->Spawn(PassPrefabs->LevelDrawer, levels);
  const auto current = std::ranges::find_if(levels, &BattlePassLevelInfo::IsCurrent);
  // Without a current level among the rows the list is not moved.
  if (current != levels.end()) Scroller->SetScrollPosition(ScrollShare(current->LevelIndex, current->MaxIndex));
  if (!instance.TimeLimitedRewardEnabled) return;
  for (const auto& row : rows) {
    // Pooled rows that are not in use may still hold an old level, so only active ones are looked
    // at.
    const auto slot =
        row && row->IsActiveSelf() ? row->GetComponent<BattlePassLevelSlot>() : Ref<BattlePassLevelSlot>();
    if (slot && slot->LevelInfo.IsRewardLockedByTimer()) {
      slot->SetTimerActivity(true);
      // One countdown is enough: the first row locked by the timer gets it, and any later locked
      // rows stay without.
      break;
    }
  }
}

void BattlePassLevelTreeDrawer::LateUpdate() {
  if (EndDate && Timer) Timer->SetText(BattlePassUtils::GetFrameTimeLabel(*EndDate));
}

void BattlePassLevelTreeDrawer::AddExp(int amount) {
  // Experience is added only to a pass that was active for the player when it was last drawn.
  if (!IsActive) return;
  BattlePass->AddExpirienceToInstance(
      BattlePassID, amount,
      [self = Ref<BattlePassLevelTreeDrawer>(this)](const QRVAddExpirienceToInstanceResult& result) {
        // A failure is logged even if the drawer has gone, since the log does not need it; only
        // the reload does.
        if (!result.IsSuccess) return Log::Error("[BattlePass] {}", result.Error.Message);
        if (self) self->ReloadRequest();
      });
}

// ---- the window ----

void BattlePassWindow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, TabListener, LevelDrawer, BankDrawer, TasksDrawer, TicketsDrawer, CloseButton);
}

void BattlePassWindow::Awake() {
  BattlePass = &QRVModule::Get<QRVBattlePassModule>();
  if (TabListener) Listen(TabListener->OnTabSelected, &BattlePassWindow::OnTab);
  // Both drawers can change what the pass shows, so their requests lead to the same full load of
  // the current id.
  if (LevelDrawer) Listen(LevelDrawer->ReloadRequest, &BattlePassWindow::OnReload);
  if (TicketsDrawer) Listen(TicketsDrawer->ReloadRequest, &BattlePassWindow::OnReload);
  if (CloseButton) Listen(CloseButton->clicked, &BattlePassWindow::CloseWindow);
}

void BattlePassWindow::Load(const std::string& battlePassID) {
  BattlePassID = battlePassID;
  BattlePass->GetBattlePassFullInformation(
      battlePassID, [self = Ref<BattlePassWindow>(this)](const QRVGetBattlePassFullInformationResult& result) {
        if (self) self->OnLoaded(result);
      });
  // Only the first load blanks the window; a reload keeps the old content on screen until the
  // answer comes. The test follows the request, so an answer given within the call itself would
  // not be blanked.
  if (!IsLoaded) {
    if (TabListener) TabListener->HideAll();
    ShowTitle(BattlePassTitle::NONE);
  }
}

void BattlePassWindow::OnLoaded(const QRVGetBattlePassFullInformationResult& result) {
  // On a failure the window stays as Load left it: blank on a first load, unchanged on a reload.
  if (!result.IsSuccess || !result.Instance) return;
  PassInstance = result.Instance;
  // Both fields must be set before the ShowTitle calls below, which show the bank and the tasks
  // only for a loaded pass that has them.
  IsLoaded = true;
  if (TabListener) TabListener->SetActiveTitles(*PassInstance);
  // Each drawer is shown once before it is drawn, so that it has woken and been enabled.
  for (const auto title :
       {BattlePassTitle::BANK, BattlePassTitle::TICKETS, BattlePassTitle::TASKS, BattlePassTitle::LEVELS}) {
    ShowTitle(title);
  }
  if (LevelDrawer) LevelDrawer->Draw(*PassInstance, result.GetLevelTreeDetailList(), result.ProfileState);
  if (BankDrawer) BankDrawer->Draw(result.GetBankLevelTree());
  // Only the id is handed over; the drawer requests its tasks itself the next time it is enabled.
  if (TasksDrawer) TasksDrawer->BattlePassID = PassInstance->ID;
  if (TicketsDrawer) TicketsDrawer->Draw(*PassInstance, result.ProfileState);
  // Everything is hidden before the selected tab is shown, so that its drawer is enabled anew; the
  // tasks drawer thereby reads the id set above. The toggles keep their state, so a reload returns
  // to the tab the player was on.
  ShowTitle(BattlePassTitle::NONE);
  if (const auto tab = TabListener ? TabListener->ActiveTab() : Ref<BattlePassTab>()) ShowTitle(tab->TabType);
}

void BattlePassWindow::OnTab(Ref<BattlePassTab> tab) {
  // Before the pass is loaded there is nothing to show, so a selection is ignored; OnLoaded asks
  // for the active tab itself.
  if (IsLoaded && tab) ShowTitle(tab->TabType);
}

void BattlePassWindow::ShowTitle(BattlePassTitle title) {
  // This is tested before each use of PassInstance below, so the function may be called with no
  // pass loaded; NONE then simply hides all four drawers.
  const bool loaded = IsLoaded && PassInstance;
  SetShown(LevelDrawer, title == BattlePassTitle::LEVELS);
  SetShown(BankDrawer, title == BattlePassTitle::BANK && loaded && PassInstance->BankEnabled);
  SetShown(TasksDrawer, title == BattlePassTitle::TASKS && loaded && PassInstance->TasksEnabled);
  SetShown(TicketsDrawer, title == BattlePassTitle::TICKETS);
}

void BattlePassWindow::OnDisable() {
  // Makes the next Load count as a first one, which hides the tabs and drawers until its answer
  // arrives and keeps the closed pass from showing.
  IsLoaded = false;
  ShowTitle(BattlePassTitle::NONE);
  PassInstance.reset();
}

}  // namespace velkor::backend
