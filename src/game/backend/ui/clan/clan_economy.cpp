/*
 * Draws clan item grids, currency tiles and task rows, and sends the member's actions on them to
 * the clan module. Module pointers are fetched at setup, then requests go out and their answers
 * come back in callbacks that hold a Ref to the component and test it before drawing. A grid
 * stores the answer in Items before it asks the scroller for rows, because the spawn handler finds
 * its item there by index. A confirmed transfer ends in UpdateRequest, which ClanInventoryScreen
 * binds so that both grids reload. The task screen keeps the reset date and refreshes its title
 * from it in LateUpdate.
 */
#include "game/backend/ui/clan/clan_economy.h"

#include <fmt/format.h>

#include <chrono>

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/core/format/json_plugin.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/economy/currency/currency_ui.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/ui/economy_prefabs.h"
#include "game/backend/economy/ui/inventory_views.h"
#include "game/backend/social/clan/qrv_clan_module.h"
#include "game/backend/ui/clan/clan_avatars.h"
#include "game/backend/ui/popup_viewer.h"

namespace velkor::backend {
namespace {

// ClanItemGrid is left out of the list: its two pure virtual methods make it abstract, so only the
// two grids derived from it can be created.
const RegisterTypes<ClanInventoryDrawer, ProfileInventoryInsideClan, ClanInventoryScreen, ClanCurrencyPanel,
                    ClanTaskSlotUI, ClanTasksScreen>
    registered;

QRVClanModule& ClanModule() { return QRVModule::Get<QRVClanModule>(); }

// Writes only a changed text, so DisplayResetDate can call it every frame without setting the same
// string again.
void SetText(const Ref<Text>& text, std::string_view value) {
  if (text && text->GetText() != value) text->SetText(value);
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}
// Takes a Ref to a component and switches the object it sits on. For a Ref<SceneObject> the plain
// overload above is the better match.
template <typename T>
void SetShown(const Ref<T>& part, bool shown) {
  if (part) part->Node().SetActive(shown);
}

}  // namespace

// ---- the item grids ----

void ClanItemGrid::Describe(Fields& fields) { VELKOR_FIELDS(fields, Scroller, EmptyNote); }

void ClanItemGrid::Awake() {
  ClanEconomy = &ClanModule();
  Profile = &QRVModule::Get<QRVProfileModule>();
  // OnSpawn fills the rows, so the listener has to be in place before DisplayItems asks the
  // scroller for any.
  if (Scroller) Listen(Scroller->OnSpawn, &ClanItemGrid::OnSpawn);
}

void ClanItemGrid::Show(std::function<void(const InventoryItemPtr&)> select) {
  SelectAction = std::move(select);
  LoadInventory();
}

void ClanItemGrid::OnGetItems(const QRVGetInventoryResult& result) {
  // A failed answer returns before DisplayItems, so the grid keeps the items it had.
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  // What the player has fitted never leaves for the clan, and never shows here.
  DisplayItems(result.NonEquippedItems());
}

void ClanItemGrid::DisplayItems(const std::vector<InventoryItemPtr>& items) {
  // The copy must be made before SpawnItems, since OnSpawn looks rows up in Items and drops an
  // index outside it. With three items, indices 0 to 2 are drawn and 3 is ignored.
  Items = items;
  SetShown(EmptyNote, Items.empty());
  if (Scroller)
    Scroller->SpawnItems(QRVScriptable::Get<InventoryPrefabs>().InventorySlot, static_cast<int>(Items.size()));
}

void ClanItemGrid::OnSpawn(Ref<SceneObject> row, int index) {
  if (!row || index < 0 || index >= static_cast<int>(Items.size())) return;
  const auto& item = Items[static_cast<std::size_t>(index)];
  if (item) row->SetName(item->DisplayName);
  if (const auto slot = row->GetComponent<InventorySlot>()) {
    slot->Init(item, [self = Ref(this)](const InventoryItemPtr& pressed) {
      if (self) self->OnSelectItem(pressed);
    });
  }
}

// Wraps a transfer in a yes/no question. The subclass supplies the call as move, and this method
// supplies the callback that move must pass on, so both directions share the error popup and the
// reload. Answering no runs nothing, as the last action is null.
void ClanItemGrid::Ask(std::string_view question, std::function<void(ClanCallback<QRVClanTransferItemResult>)> move) {
  PopupViewer::ShowYesNoPopup({Localization::Get(ClanTXTHandler::TransferTitle), std::string(question),
                               [self = Ref(this), move = std::move(move)] {
                                 move([self](const QRVClanTransferItemResult& result) {
                                   if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
                                   // UpdateRequest stays empty until ClanInventoryScreen::Start
                                   // sets it; without it the move still happens but no grid
                                   // reloads.
                                   if (self && self->UpdateRequest) self->UpdateRequest();
                                 });
                               },
                               nullptr});
}

void ClanInventoryDrawer::LoadInventory() {
  ClanEconomy->GetClanInventory(Profile->ClanID(), [self = Ref(this)](const QRVGetInventoryResult& result) {
    if (self) self->OnGetItems(result);
  });
}

void ClanInventoryDrawer::OnSelectItem(const InventoryItemPtr& item) {
  if (!item) return;
  Ask(Localization::Get(ClanTXTHandler::TransferItemToProfile),
      [economy = ClanEconomy, id = item->InstanceID](auto done) {
        economy->TransferItemFromClanToProfile(id, std::move(done));
      });
}

void ProfileInventoryInsideClan::Awake() {
  // The base call is needed here: it sets ClanEconomy and Profile and attaches the spawn listener.
  ClanItemGrid::Awake();
  QRVInventory = &QRVModule::Get<QRVInventoryModule>();
}

void ProfileInventoryInsideClan::LoadInventory() {
  QRVInventory->GetInventory([self = Ref(this)](const QRVGetInventoryResult& result) {
    if (self) self->OnGetItems(result);
  });
}

void ProfileInventoryInsideClan::OnSelectItem(const InventoryItemPtr& item) {
  if (!item) return;
  Ask(Localization::Get(ClanTXTHandler::TransferItemToClan), [economy = ClanEconomy, id = item->InstanceID](auto done) {
    economy->TransferItemFromProfileToClan(id, std::move(done));
  });
}

void ClanInventoryScreen::Describe(Fields& fields) {
  DescribeBase(fields);
  VELKOR_FIELDS(fields, ProfileInventory, ClanInventory);
}

void ClanInventoryScreen::Start() {
  // Both grids get the same closure, because a transfer changes both sides: the item leaves one
  // list and enters the other.
  const auto update = [self = Ref(this)] {
    if (self) self->UpdateRequest();
  };
  if (ProfileInventory) ProfileInventory->UpdateRequest = update;
  if (ClanInventory) ClanInventory->UpdateRequest = update;
}

void ClanInventoryScreen::UpdateRequest() {
  if (ProfileInventory) ProfileInventory->LoadInventory();
  if (ClanInventory) ClanInventory->LoadInventory();
}

// ---- the wallet ----

void ClanCurrencyPanel::Describe(Fields& fields) { VELKOR_FIELDS(fields, DisplayOption, SelectedCurrencies); }

void ClanCurrencyPanel::Awake() {
  ClanEconomy = &ClanModule();
  Profile = &QRVModule::Get<QRVProfileModule>();
}

void ClanCurrencyPanel::OnEnable() {
  // A player without a clan has no clan ID to ask for, so no request is sent and the tiles stay as
  // they are.
  if (!Profile || !Profile->ExistInClan()) return;
  ClanEconomy->GetClanCurrencies(Profile->ClanID(), [self = Ref(this)](const QRVGetCurrenciesResult& result) {
    if (self) self->OnCurrenciesGet(result);
  });
}

void ClanCurrencyPanel::OnCurrenciesGet(const QRVGetCurrenciesResult& result) {
  if (result.IsSuccess) SpawnItems(GetSelectedCurrencies(result.Currencies));
}

// Filters the balances by code. With balances A and B and only B selected, the result holds B
// alone; a selected code that the clan has no balance for adds nothing, and an empty selection
// gives an empty map unless DisplayOption is ALL.
std::map<std::string, QRVCurrency> ClanCurrencyPanel::GetSelectedCurrencies(
    const std::map<std::string, QRVCurrency>& all) const {
  if (DisplayOption == CurrencyDisplayOptions::ALL) return all;
  std::map<std::string, QRVCurrency> selected;
  for (const auto& [code, currency] : all) {
    if (std::ranges::find(SelectedCurrencies, code) != SelectedCurrencies.end()) selected.emplace(code, currency);
  }
  return selected;
}

void ClanCurrencyPanel::SpawnItems(const std::map<std::string, QRVCurrency>& currencies) {
  const auto& prefabs = QRVScriptable::Get<CurrencyPrefabs>();
  for (const auto& [code, currency] : currencies) {
    // The reference points into the map, so a tile made below is remembered under its code and
    // reused at the next answer. If none could be made the entry stays null, and the next call
    // tries again.
    auto& tile = CurrenciesUI[code];
    if (!tile) {
      const auto made =
          prefabs.CurrencyItem ? Instantiate(prefabs.CurrencyItem, Ref<SceneObject>(Node())) : Ref<SceneObject>();
      tile = made ? made->GetComponent<CurrencyItem>() : Ref<CurrencyItem>();
    }
    if (tile) tile->Display(currency);
  }
}

// ---- tasks ----

void ClanTaskSlotUI::OnInit() { ClanTasks = &ClanModule(); }

std::string ClanTaskSlotUI::LockText() { return TasksTXTHandler::GetLockText(Task.LockLevel, Task.LevelFilter); }

// At most one of the first three buttons shows. An open task gets AddPointBt, a locked one
// LockBtn, a completed one CompleteBtn, and a task both locked and completed gets none of them.
void ClanTaskSlotUI::DrawButtons(bool isLocked, bool isCompleted, bool /*rewardAvailable*/) {
  // A task that the members' matches move takes no point by hand.
  SetShown(AddPointBt, !isCompleted && !isLocked && !Task.IsCountedByMatches());
  SetShown(LockBtn, isLocked && !isCompleted);
  SetShown(CompleteBtn, isCompleted && !isLocked);
  SetShown(RewardBt, false);
  SetShown(LevelIcon, Task.Type == TaskType::TIERED);
}

void ClanTaskSlotUI::ShowProfileReward() {
  if (Task.ProfileReward) PopupViewer::ShowRewardPopup(*Task.ProfileReward);
}

// Sends one point and redraws the row from the task in the answer instead of counting locally. The
// error and reward popups do not need the row, so they are outside its test.
void ClanTaskSlotUI::OnAddPoint() {
  if (!ClanTasks) return;
  ClanTasks->AddTaskPoint(Task.ID, [self = Ref(this)](const QRVModifyClanTaskPointsResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (self) self->Display(result.Task);
    if (result.ReceivedReward && result.ReceivedReward->OriginReward) {
      PopupViewer::ShowRewardPopup(*result.ReceivedReward->OriginReward);
    }
  });
}

void ClanTasksScreen::Describe(Fields& fields) {
  DescribeBase(fields);
  VELKOR_FIELDS(fields, Scroller, ResetDateTitle, EmptyNote, ResetButton);
}

void ClanTasksScreen::Awake() {
  ClanScreenBase::Awake();
  TaskModule = &ClanModule();
  if (ResetButton) Listen(ResetButton->clicked, &ClanTasksScreen::ResetHandler);
}

void ClanTasksScreen::Load() {
  // The title is emptied until the answer brings a date, so a date from an earlier visit is not
  // shown meanwhile.
  SetText(ResetDateTitle, "");
  TaskModule->GetTasksForClan([self = Ref(this)](const QRVGetTasksForClanResult& result) {
    if (self) self->OnGetTasks(result);
  });
}

// The reset answers with the same result type as the load, so the fresh list takes the same path
// through OnGetTasks.
void ClanTasksScreen::ResetHandler() {
  TaskModule->ResetTasksForClan([self = Ref(this)](const QRVGetTasksForClanResult& result) {
    if (self) self->OnGetTasks(result);
  });
}

void ClanTasksScreen::OnGetTasks(const QRVGetTasksForClanResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  // An answer without a date leaves this empty, and LateUpdate then leaves the title alone.
  ResetDate = result.ResetDate;
  SetShown(EmptyNote, result.Tasks.empty());
  if (Scroller) {
    Scroller->HideAll();
    Scroller->Spawn(QRVScriptable::Get<ClanPrefabs>().ClanTask, result.Tasks);
  }
}

// Dropping the date keeps LateUpdate from writing an old one when the screen is enabled again
// before its new answer.
void ClanTasksScreen::OnDisable() { ResetDate.reset(); }

void ClanTasksScreen::LateUpdate() {
  if (ResetDate) DisplayResetDate();
}

void ClanTasksScreen::DisplayResetDate() {
  if (ResetDate) SetText(ResetDateTitle, TasksTXTHandler::GetNextResetUTCDateNotification(*ResetDate));
}

}  // namespace velkor::backend
