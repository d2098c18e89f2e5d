#pragma once

// The store window: the stores as a row of tabs and the chosen store's items as a list, each with its name, picture,
// limit note and one price button per currency. `PurchaseButton` is the price button of every economy window.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "game/backend/core/assets/icons_data.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/economy/store/qrv_store_module.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Button;
class Text;
class Toggle;
class ToggleGroup;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

class StorePrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/StorePrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> StoreWindows, StoreTitle, StoreItem, PurchaseButton, SpecialOfferFrame, SpecialOfferWindow;

  void Describe(Fields& fields);
};

/// The pictures of store items and offers, by item id.
class StoreIcons final : public IconsData {
 public:
  static constexpr std::string_view RESOURCE_PATH = "StoreIcons";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }
};

enum class StoreLoad { LOAD_ALL_AT_ONCE = 0, LOAD_PER_TITLE = 1 };

using PressCallback = std::function<void(const std::string& code, int value)>;

/// A price: the currency's icon and the amount; a press hands both on.
class PurchaseButton : public Component {
 public:
  Ref<UiImage> CurrencyIcon;
  Ref<Text> CurrencyValue;
  PressCallback OnPress;
  std::string Code;
  int Value = 0;
  Ref<velkor::Button> Button;
  bool IsInited = false;

  void Describe(Fields& fields);

  void Init();
  virtual void Display(const std::string& code, int value, PressCallback onPress);
  virtual void Display(const QRVPrice& price, PressCallback onPress);
  void SetActivity(bool active);

 protected:
  void Awake() override { Init(); }
  void OnDestroy() override { _clicked = {}; }

 private:
  Connection _clicked;
};

/// The price button of the stores, which also shows a discount.
class StorePurchaseButton final : public PurchaseButton {
 public:
  Ref<SceneObject> DiscountObject;
  Ref<Text> DiscountLabel;

  void Describe(Fields& fields);

  void Display(const std::string& code, int value, PressCallback onPress) override;
  using PurchaseButton::Display;
  void DrawDicount(int percent);
  void SetPurchaseActivity(bool active) { SetActivity(active); }
};

/// The price buttons of an owner's item: reused from `pool`, made under `root` when more are needed.
void DrawPriceButtons(const QRVStoreItem& item, std::vector<Ref<SceneObject>>& pool, const Ref<SceneObject>& root,
                      const PressCallback& onPress);

/// A tab of the store window.
class StoreTitle final : public Component, public IScrollableItem<QRVStoreTitle> {
 public:
  Color ActiveColor{1, 0.69f, 0.125f};
  Color DisableColor{0.67f, 0.71f, 0.75f};
  Ref<Text> Title;
  Ref<velkor::Toggle> Toggle;
  std::function<void(const QRVStoreTitle&)> ChangeAction;
  QRVStoreTitle Store;

  void Describe(Fields& fields);

  void Display(const QRVStoreTitle& title) override;
  void SetChangeAction(std::function<void(const QRVStoreTitle&)> action) { ChangeAction = std::move(action); }
  void SetGroup(const Ref<ToggleGroup>& group);
  /// Selects the tab, so that its change always runs.
  void Activate();

 private:
  void Awake() override;
  void OnDestroy() override { _changed = {}; }
  void OnChanged(bool on);

  Connection _changed;
};

/// A row of the store window.
class StoreItem final : public Component, public IScrollableItem<QRVStoreItem> {
 public:
  Ref<Text> DisplayName;
  Ref<Text> Description;
  Ref<Text> Notification;
  Ref<UiImage> Icon;
  Ref<SceneObject> PriceRoot;
  std::vector<Ref<SceneObject>> CurrencyPool;
  QRVStoreItem Item;
  IStore* Store = nullptr;
  std::optional<DateTime> LimitResetDate;

  void Describe(Fields& fields);

  void Display(const QRVStoreItem& item) override;
  void DisplayNotification(const std::optional<StoreLimitationInfo>& limit);
  void PurchaseRequest(const std::string& code, int value);

 private:
  void LateUpdate() override;
  void OnDisable() override;
  void SetButtons(bool active);
  /// The limit the purchase answered with, or for none the one the row was shown with.
  void ShowLimit(const std::optional<StoreLimitationInfo>& fresh);
};

/// The pooled list views of the store window's tabs and rows.
class StoreTitleScroller final : public PreloadScroller<QRVStoreTitle> {
 public:
  float DeltaToPreload() const override { return 0.75f; }
};

class StoreContentScroller final : public PreloadScroller<QRVStoreItem> {
 public:
  float DeltaToPreload() const override { return 0.75f; }
};

/// The store window. It reads the stores afresh each time it is shown.
class StoreWindow final : public Component {
 public:
  Ref<StoreTitleScroller> TitleScroller;
  Ref<ToggleGroup> TitleGroup;
  Ref<StoreContentScroller> ContentScroller;
  StoreLoad LoadType = StoreLoad::LOAD_ALL_AT_ONCE;
  Ref<velkor::Button> CloseButton;  ///< runs `CloseStore`
  IStore* Store = nullptr;

  void Describe(Fields& fields);

  void OnSelectTitle(const QRVStoreTitle& title);
  void CloseStore();

 private:
  void Awake() override;
  void OnEnable() override;
  void SpawnTitles(const std::vector<QRVStoreTitle>& titles);
  void SpawnItems(const std::vector<QRVStoreItem>& items);
  void HideRows();

  std::vector<QRVStore> _stores;
  Connection _closed;
};

}  // namespace velkor::backend
