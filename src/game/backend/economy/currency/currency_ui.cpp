/*
 * Fills the currency screens from the currency module and keeps the shown balances current.
 * CurrencyPanel takes its balances from the module's cache, at once or after a login, or from a
 * read of its own, and makes a CurrencyItem row for each; later updates go to the rows, where the
 * one with the matching code redraws. A row runs its CurrencyRechargeTimer only while its currency
 * refills. CurrencyShop reads the packs when it starts and makes a row for each, with a
 * CurrencySlot for every currency inside. Prefabs come from the CurrencyPrefabs asset, and one
 * without the expected component yields no usable row.
 */
#include "game/backend/economy/currency/currency_ui.h"

#include <algorithm>

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/profile/avatar_utils.h"
#include "game/backend/core/utils/date_utils.h"
#include "game/backend/economy/economy_icons.h"
#include "game/backend/economy/economy_texts.h"
#include "game/backend/ui/ui_view.h"

namespace velkor::backend {
namespace {

const RegisterTypes<CurrencyPrefabs, CurrencyRechargeTimer, CurrencyItem, CurrencySlot, CurrencyPanel, CurrencyPackItem,
                    CurrencyShop>
    registered;

// The text comes from QRVCurrency::ToString, so a refilling currency reads like "3/5" and a plain
// one like "3". Widgets left unset are skipped.
void ShowBalance(const Ref<Text>& title, const Ref<UiImage>& icon, const QRVCurrency& currency, bool withIcon) {
  if (title) title->SetText(currency.ToString());
  if (withIcon && icon) icon->sprite = QRVScriptable::Get<CurrencyIcons>().GetSprite(currency.Code);
}

}  // namespace

void CurrencyPrefabs::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, CurrencyPanel, CurrencyItem, CurrenciesPacks, CurrencyPackItem, CurrencySlot);
}

// ---- the countdown ----

void CurrencyRechargeTimer::Describe(Fields& fields) { VELKOR_FIELDS(fields, TimerLabel); }

// The first tick runs here, so the label is right at once instead of a second later. If the moment
// has already passed, that tick ends the countdown and no next one is planned.
void CurrencyRechargeTimer::StartTimer(const QRVCurrency& currency) {
  Currency = currency;
  if (!Currency.Rechargeable) return;
  _running = true;
  _nextTick = 0;
  if (Tick()) _nextTick = Time::NowPrecise() + 1;
}

void CurrencyRechargeTimer::StopTimer() {
  if (TimerLabel) TimerLabel->SetText(DateUtils::DefaultTimer);
  _running = false;
}

bool CurrencyRechargeTimer::Tick() {
  const int seconds = Currency.GetSecondsToNextRecharge();
  // Part seconds are cut off, so with 0.9 s left the count is 0 and the countdown ends here; a
  // moment already past gives a negative count and ends it too.
  if (seconds <= 0) {
    // The balance itself is read again only by the next update.
    StopTimer();
    Node().SetActive(false);
    return false;
  }
  if (TimerLabel)
    TimerLabel->SetText(DateUtils::FormatSpan(std::chrono::seconds(seconds), DateUtils::CurrencyTimerFormat));
  return true;
}

void CurrencyRechargeTimer::LateUpdate() {
  if (!_running || Time::NowPrecise() < _nextTick) return;
  // The next tick is planned from the last planned moment, not from now, so late frames do not add
  // up: a tick due at 10.0 that runs at 10.02 is followed by one due at 11.0.
  if (Tick()) _nextTick += 1;
}

// ---- a row of the panel ----

void CurrencyItem::Describe(Fields& fields) { VELKOR_FIELDS(fields, ValueTitle, IconImage, Timer); }

void CurrencyItem::Awake() {
  if (auto button = GetComponent<Button>()) _clicked = button->clicked.Connect([this] { ShowCurrenciesWindow(); });
}

void CurrencyItem::Display(const QRVCurrency& currency) {
  Currency = currency;
  ShowBalance(ValueTitle, IconImage, Currency, true);
  CheckTimer();
}

void CurrencyItem::UpdateCurrency(const QRVCurrency& currency) {
  if (currency.Code != Currency.Code) return;
  Currency = currency;
  // The codes are equal here, so the icon set by Display still fits and is not looked up again.
  ShowBalance(ValueTitle, IconImage, Currency, false);
  CheckTimer();
}

void CurrencyItem::CheckTimer() {
  if (!Timer) return;
  const bool refilling = Currency.Rechargeable && !Currency.IsMaxRecharge();
  // The node is switched on before the timer starts, because the timer's first tick may find the
  // time over and switch it off again; the other order would leave an ended countdown showing.
  Timer->Node().SetActive(refilling);
  if (refilling) Timer->StartTimer(Currency);
}

void CurrencyItem::ShowCurrenciesWindow() { UIView::ShowWindow(QRVScriptable::Get<CurrencyPrefabs>().CurrenciesPacks); }

// ---- a slot ----

void CurrencySlot::Describe(Fields& fields) { VELKOR_FIELDS(fields, ValueTitle, IconImage); }

void CurrencySlot::Display(const QRVCurrency& currency) {
  Currency = currency;
  ShowBalance(ValueTitle, IconImage, Currency, true);
}

void CurrencySlot::UpdateCurrency(const QRVCurrency& currency) {
  if (currency.Code != Currency.Code) return;
  Currency = currency;
  ShowBalance(ValueTitle, IconImage, Currency, false);
}

// ---- the panel ----

void CurrencyPanel::Describe(Fields& fields) { VELKOR_FIELDS(fields, DisplayOption, SelectedCurrencies); }

// The result is ordered by code, as both maps are, and not by the order of SelectedCurrencies. A
// selected code that `source` lacks gets no entry, and so no row.
CurrencyMap CurrencyPanel::Selection(const CurrencyMap& source) const {
  if (DisplayOption == CurrencyDisplayOptions::ALL) return source;
  CurrencyMap chosen;
  for (const auto& [code, currency] : source) {
    if (std::ranges::find(SelectedCurrencies, code) != SelectedCurrencies.end()) chosen[code] = currency;
  }
  return chosen;
}

void CurrencyPanel::Start() {
  auto& module = QRVModule::Get<QRVCurrencyModule>();
  Currencies = &module;
  // Every row gets every update and drops those of other codes itself. A currency without a row
  // does not get one here.
  _updated = module.OnCurrencyUpdated.Connect([this](const QRVCurrency& currency) {
    for (const auto& row : CurrenciesUI) {
      if (row) row->UpdateCurrency(currency);
    }
  });
  if (QRVScriptable::Get<AuthData>().PreloadCurrency) {
    if (const auto& cache = module.CacheCurrencies()) return SpawnRows(Selection(*cache));
    // A panel shown before the login came waits for the balances it brings, as a player would expect.
    _loggedIn = QRVModule::Get<QRVAuthModule>().OnLoginEvent().Connect([this](const QRVLoginResult&) {
      const auto& cache = QRVModule::Get<QRVCurrencyModule>().CacheCurrencies();
      // Rows already made stay as they are, so a second login does not double them. The cache has
      // balances here only if the module's own login handler has already filled it.
      if (!cache || !CurrenciesUI.empty()) return;
      SpawnRows(Selection(*cache));
    });
    return;
  }
  // The reply may come after the panel is gone, so the callback holds a Ref and tests it before
  // use. A failed read leaves the panel without rows.
  Ref<CurrencyPanel> self(this);
  module.GetProfileCurrencies([self](const QRVGetCurrenciesResult& result) {
    if (self && result.IsSuccess) self->SpawnRows(self->Selection(result.Currencies));
  });
}

// Rows are only added, never cleared, so this is meant to run once for a panel. They follow the
// map's order, by code.
void CurrencyPanel::SpawnRows(const CurrencyMap& currencies) {
  const auto& prefabs = QRVScriptable::Get<CurrencyPrefabs>();
  for (const auto& [code, currency] : currencies) {
    const auto made = Instantiate(prefabs.CurrencyItem, Ref<SceneObject>(Node()));
    auto row = made ? made->GetComponent<CurrencyItem>() : Ref<CurrencyItem>();
    if (!row) continue;
    row->Display(currency);
    CurrenciesUI.push_back(row);
  }
}

// ---- the shop ----

void CurrencyPackItem::Describe(Fields& fields) { VELKOR_FIELDS(fields, Title, Description, Icon, CurrencySlots); }

void CurrencyPackItem::Display(const QRVCurrencyPack& pack) {
  Pack = pack;
  if (Title) Title->SetText(EconomyTexts::ItemName(Pack.ID, Pack.DisplayName));
  if (Description) Description->SetText(EconomyTexts::ItemDescription(Pack.ID, Pack.Description));
  if (Icon) Icon->sprite = AvatarUtils::GetSprite(Pack);
  const auto& prefabs = QRVScriptable::Get<CurrencyPrefabs>();
  // Slots are added to those already there, so Display expects a freshly made row, as CurrencyShop
  // gives it. Without a CurrencySlots container they go under the row's own node.
  for (const auto& [code, currency] : Pack.Currencies) {
    const auto made = Instantiate(prefabs.CurrencySlot, CurrencySlots ? CurrencySlots : Ref<SceneObject>(Node()));
    if (auto slot = made ? made->GetComponent<CurrencySlot>() : Ref<CurrencySlot>()) {
      slot->Display(currency);
      _slots.push_back(slot);
    }
  }
}

void CurrencyShop::Describe(Fields& fields) { VELKOR_FIELDS(fields, RootContent, CloseButton); }

void CurrencyShop::Awake() {
  if (CloseButton) _closed = CloseButton->clicked.Connect([this] { OnCloseWindow(); });
}

void CurrencyShop::Start() {
  auto& module = QRVModule::Get<QRVCurrencyModule>();
  Currencies = &module;
  Ref<CurrencyShop> self(this);
  // The module is asked without a tag, so all packs of the reply are listed, in the reply's order.
  // A failed read leaves the window empty.
  module.GetCurrenciesPacks([self](const QRVGetCurrenciesPacksResult& result) {
    if (!self || !result.IsSuccess) return;
    const auto& prefabs = QRVScriptable::Get<CurrencyPrefabs>();
    for (const auto& pack : result.Packs) {
      const auto made =
          Instantiate(prefabs.CurrencyPackItem, self->RootContent ? self->RootContent : Ref<SceneObject>(self->Node()));
      if (auto row = made ? made->GetComponent<CurrencyPackItem>() : Ref<CurrencyPackItem>()) row->Display(pack);
    }
  });
}

// The window is hidden, not destroyed, so its pack rows stay in place.
void CurrencyShop::OnCloseWindow() { Node().SetActive(false); }

}  // namespace velkor::backend
