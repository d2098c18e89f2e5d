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

/// A task of the clan: its title, its points so far, whether it is done, a button to add a point while it is not,
/// and one that shows what the member whose point completes it receives.
// TODO(tasks): the level lock and the tiers of the shared task row, once tasks carry them.
class ClanTaskSlotUI final : public Component {
 public:
  Ref<Text> Title, Progress, State;
  Ref<Slider> ProgressBar;
  Ref<Button> AddPoint, ProfileRewardButton;
  Ref<SceneObject> CompleteBtn;
  QRVClanTask Task;
  IClanTasks* Tasks = nullptr;

  // NOLINTBEGIN(readability-identifier-naming): the names the task rows give these
  static constexpr std::string_view NotCompleteText = "Task not yet completed";
  static constexpr std::string_view CompleteText = "Task completed!";
  // NOLINTEND(readability-identifier-naming)

  void Describe(Fields& fields);
  void Display(const QRVClanTask& task);
  void AddPointHandler();
  void ShowProfileReward();

 private:
  void Awake() override;
};

class ClanTasksScreen final : public ClanScreenBase {
 public:
  Ref<BaseScroller> Scroller;
  Ref<Text> ResetDateTitle;
  Ref<SceneObject> EmptyNote;
  Ref<Button> ResetButton;
  IClanTasks* TaskModule = nullptr;
  std::optional<DateTime> ResetDate;
  std::vector<QRVClanTask> TaskList;

  void Describe(Fields& fields);
  void OnGetTasks(const QRVGetTasksForClanResult& result);
  void ResetHandler();

 protected:
  void Awake() override;
  void Load() override;

 private:
  void OnDisable() override;
  void LateUpdate() override;
  void OnSpawn(Ref<SceneObject> row, int index);
};

}  // namespace velkor::backend
