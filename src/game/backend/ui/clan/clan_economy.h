#pragma once

// The clan's inventory beside the player's, with a press on an item to move it to the other side; the clan's wallet;
// and the clan's tasks, to which members add points.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/backend/economy/currency/currency_ui.h"
#include "game/backend/economy/inventory/qrv_inventory_item.h"
#include "game/backend/economy/qrv_currency.h"
#include "game/backend/social/clan/qrv_clan_module.h"
#include "game/backend/ui/clan/clan_windows.h"
#include "game/backend/ui/tasks/base_task_ui.h"

namespace velkor::backend {

class IClanEconomy;
class IClanTasks;
class IQRVInventory;

/// One side of the inventory screen: an item grid, each press asking to move the item across.
class ClanItemGrid : public Component {
 public:
  Ref<BaseScroller> Scroller;
  Ref<SceneObject> EmptyNote;
  IClanEconomy* ClanEconomy = nullptr;
  IProfile* Profile = nullptr;
  std::function<void(const InventoryItemPtr&)> SelectAction;
  std::function<void()> UpdateRequest;
  std::vector<InventoryItemPtr> Items;

  void Describe(Fields& fields);

  void Show(std::function<void(const InventoryItemPtr&)> select);
  virtual void LoadInventory() = 0;
  void DisplayItems(const std::vector<InventoryItemPtr>& items);
  void OnGetItems(const QRVGetInventoryResult& result);
  virtual void OnSelectItem(const InventoryItemPtr& item) = 0;

 protected:
  void Awake() override;
  void OnSpawn(Ref<SceneObject> row, int index);
  void Ask(std::string_view question, std::function<void(ClanCallback<QRVClanTransferItemResult>)> move);
};

class ClanInventoryDrawer final : public ClanItemGrid {
 public:
  void LoadInventory() override;
  void OnSelectItem(const InventoryItemPtr& item) override;
};

class ProfileInventoryInsideClan final : public ClanItemGrid {
 public:
  IQRVInventory* QRVInventory = nullptr;

  void LoadInventory() override;
  void OnSelectItem(const InventoryItemPtr& item) override;

 private:
  void Awake() override;
};

class ClanInventoryScreen final : public ClanScreenBase {
 public:
  Ref<ProfileInventoryInsideClan> ProfileInventory;
  Ref<ClanInventoryDrawer> ClanInventory;

  void Describe(Fields& fields);
  void UpdateRequest();

 protected:
  void Load() override { UpdateRequest(); }

 private:
  void Start() override;
};

/// The clan's balances, one tile a currency.
class ClanCurrencyPanel final : public Component {
 public:
  CurrencyDisplayOptions DisplayOption = CurrencyDisplayOptions::ALL;
  std::vector<std::string> SelectedCurrencies;
  IClanEconomy* ClanEconomy = nullptr;
  IProfile* Profile = nullptr;
  std::map<std::string, Ref<CurrencyItem>> CurrenciesUI;

  void Describe(Fields& fields);

  void OnCurrenciesGet(const QRVGetCurrenciesResult& result);
  std::map<std::string, QRVCurrency> GetSelectedCurrencies(const std::map<std::string, QRVCurrency>& all) const;
  void SpawnItems(const std::map<std::string, QRVCurrency>& currencies);

 private:
  void Awake() override;
  void OnEnable() override;
};

/// A task of the clan, the clan's form of the task row: members add points from it, and the reward popup shows what
/// the member whose point completes it receives. The clan's rewards are not collected from the row.
class ClanTaskSlotUI final : public BaseTaskUI<QRVClanTask> {
 public:
  IClanTasks* ClanTasks = nullptr;

  void Describe(Fields& fields) { TaskRowBase::Describe(fields); }
  void ShowProfileReward();

 protected:
  std::string LockText() override;
  std::string NotCompleteText() override { return std::string(TasksTXTHandler::NotCompleteText); }
  std::string CompleteText() override { return std::string(TasksTXTHandler::CompleteText); }
  void OnInit() override;
  void DrawButtons(bool isLocked, bool isCompleted, bool rewardAvailable) override;

 public:
  void OnAddPoint() override;
  void ShowRewards() override { ShowProfileReward(); }
};

class ClanTasksScreen final : public ClanScreenBase {
 public:
  Ref<ClanTasksScroller> Scroller;
  Ref<Text> ResetDateTitle;
  Ref<SceneObject> EmptyNote;
  Ref<Button> ResetButton;
  IClanTasks* TaskModule = nullptr;
  std::optional<DateTime> ResetDate;

  void Describe(Fields& fields);
  void OnGetTasks(const QRVGetTasksForClanResult& result);
  void ResetHandler();
  void DisplayResetDate();

 protected:
  void Awake() override;
  void Load() override;

 private:
  void OnDisable() override;
  void LateUpdate() override;
};

}  // namespace velkor::backend
