#pragma once

// The screens of the currencies: the panel of balances with their refill countdowns, the small slot used inside other
// rows, and the currency shop that lists the packs of the catalogue with what each holds.

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/economy/currency/qrv_currency_module.h"

namespace velkor {
class Button;
class Text;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

class CurrencyIcons;

class CurrencyPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/CurrencyPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> CurrencyPanel, CurrencyItem, CurrenciesPacks, CurrencyPackItem, CurrencySlot;

  void Describe(Fields& fields);
};

enum class CurrencyDisplayOptions { ALL = 0, SELECTED = 1 };

/// The countdown to a refilling currency's next step, as mm:ss.
class CurrencyRechargeTimer final : public Component {
 public:
  Ref<Text> TimerLabel;
  QRVCurrency Currency;

  void Describe(Fields& fields);

  void StartTimer(const QRVCurrency& currency);
  void StopTimer();

 private:
  void LateUpdate() override;
  void OnDisable() override { StopTimer(); }
  /// One step of the countdown: false once it has ended.
  bool Tick();

  bool _running = false;
  double _nextTick = 0;
};

/// One balance of the panel: its icon, its amount and, while it refills, its countdown. Its button opens the shop.
class CurrencyItem final : public Component {
 public:
  Ref<Text> ValueTitle;
  Ref<UiImage> IconImage;
  Ref<CurrencyRechargeTimer> Timer;
  QRVCurrency Currency;

  void Describe(Fields& fields);

  void Display(const QRVCurrency& currency);
  /// Only for the shown currency's code.
  void UpdateCurrency(const QRVCurrency& currency);
  void CheckTimer();
  void ShowCurrenciesWindow();

 private:
  void Awake() override;
  Connection _clicked;
};

/// One balance inside another row: icon and amount.
class CurrencySlot final : public Component {
 public:
  Ref<Text> ValueTitle;
  Ref<UiImage> IconImage;
  QRVCurrency Currency;

  void Describe(Fields& fields);

  void Display(const QRVCurrency& currency);
  void UpdateCurrency(const QRVCurrency& currency);
};

/// The player's balances, one row each, following every change.
class CurrencyPanel final : public Component {
 public:
  CurrencyDisplayOptions DisplayOption = CurrencyDisplayOptions::ALL;
  std::vector<std::string> SelectedCurrencies;
  std::vector<Ref<CurrencyItem>> CurrenciesUI;
  ICurrency* Currencies = nullptr;

  void Describe(Fields& fields);

  /// The entries of `source` that the panel shows, in its order.
  CurrencyMap Selection(const CurrencyMap& source) const;

 private:
  void Start() override;
  void OnDestroy() override {
    _updated = {};
    _loggedIn = {};
  }
  void SpawnRows(const CurrencyMap& currencies);

  Connection _updated;
  Connection _loggedIn;
};

/// One pack of the shop: name, description, picture and what it holds.
class CurrencyPackItem final : public Component {
 public:
  Ref<Text> Title;
  Ref<Text> Description;
  Ref<UiImage> Icon;
  Ref<SceneObject> CurrencySlots;
  QRVCurrencyPack Pack;

  void Describe(Fields& fields);

  void Display(const QRVCurrencyPack& pack);

 private:
  std::vector<Ref<CurrencySlot>> _slots;
};

/// The currency shop: the packs of the catalogue, read once for the window.
class CurrencyShop final : public Component {
 public:
  Ref<SceneObject> RootContent;
  Ref<Button> CloseButton;  ///< runs `OnCloseWindow`
  ICurrency* Currencies = nullptr;

  void Describe(Fields& fields);

  void OnCloseWindow();

 private:
  void Awake() override;
  void Start() override;
  Connection _closed;
};

}  // namespace velkor::backend
