/*
 * Draws a reward as a run of icons: items first, then lootboxes, then currencies. RewardDrawer
 * hides its old rows, takes one row per entry by position and has the row's SimpleIcon draw the
 * picture and the number. Rows are kept between rewards and reused, so each drawing must set or
 * hide everything an earlier one may have left.
 */
#include "game/backend/ui/reward_drawer.h"

#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/economy/economy_icons.h"
#include "game/backend/economy/items/qrv_items_module.h"

namespace velkor::backend {
namespace {

const RegisterTypes<SimpleIcon, RewardDrawer> registered;

/// What a row shows under an item: the uses of a known consumable, else nothing.
int ItemValue(const QRVItemsModule* items, const std::string& id) {
  // The cast gives null both for an ID not in the cache and for an entry of another type, and both
  // count as 0. A consumable with 5 uses gives 5.
  const auto item = items ? std::dynamic_pointer_cast<QRVItem>(items->GetFromCache(id)) : nullptr;
  return item && item->IsConsumable ? item->UsageCount : 0;
}

}  // namespace

// ---- one icon ----

void SimpleIcon::Describe(Fields& fields) { VELKOR_FIELDS(fields, Icon, Value); }

// Run by the first draw call, so an icon can be used right after it is instantiated.
void SimpleIcon::Init() {
  ItemsIcons = &QRVScriptable::Get<backend::ItemsIcons>();
  CurrencyIcons = &QRVScriptable::Get<backend::CurrencyIcons>();
  IsInited = true;
}

void SimpleIcon::DrawItem(std::string_view itemId) {
  if (!IsInited) Init();
  if (!Icon) return;
  // Undoes an earlier HideIcon.
  Icon->Node().SetActive(true);
  Icon->sprite = ItemsIcons->GetSprite(itemId);
}

void SimpleIcon::DrawCurrency(std::string_view currencyCode) {
  if (!IsInited) Init();
  if (!Icon) return;
  Icon->Node().SetActive(true);
  Icon->sprite = CurrencyIcons->GetSprite(currencyCode);
}

void SimpleIcon::DrawValue(std::string_view text) {
  if (!Value) return;
  Value->Node().SetActive(true);
  Value->SetText(text);
}

void SimpleIcon::HideValue() {
  if (Value) Value->Node().SetActive(false);
}

void SimpleIcon::HideIcon() {
  if (Icon) Icon->Node().SetActive(false);
}

// ---- the drawer ----

void RewardDrawer::Describe(Fields& fields) { VELKOR_FIELDS(fields, BundleRoot); }

void RewardDrawer::Init() {
  Prefabs = &QRVScriptable::Get<CommonPrefabs>();
  Items = &QRVModule::Get<QRVItemsModule>();
}

// Rows are only deactivated, which lets Row bring them back without instantiating again.
void RewardDrawer::Clear() {
  for (const auto& row : CurrencyPool) {
    if (row) row->SetActive(false);
  }
  for (const auto& row : LootPool) {
    if (row) row->SetActive(false);
  }
}

// Reuses the row at this position or creates one. An empty slot is refilled in place, but a new
// row is appended, so positions must be asked for in rising order from 0, as Display does. The
// result may be null.
Ref<SimpleIcon> RewardDrawer::Row(std::size_t index) {
  if (index < LootPool.size() && LootPool[index]) {
    LootPool[index]->SetActive(true);
    return LootPool[index]->GetComponent<SimpleIcon>();
  }
  Ref<SceneObject> prefab = RewardPrefab();
  if (!prefab && Prefabs) prefab = Prefabs->SimpleIcon;
  const auto row = Instantiate(prefab, BundleRoot ? BundleRoot : Ref<SceneObject>(Node()));
  if (row) row->SetActive(true);
  if (index < LootPool.size()) {
    LootPool[index] = row;
  } else {
    LootPool.push_back(row);
  }
  return row ? row->GetComponent<SimpleIcon>() : Ref<SimpleIcon>();
}

void RewardDrawer::Display(RewardObject* reward) {
  Clear();
  if (!reward) return;
  // Fills missing lists in the caller's own reward with empty ones, so the dereferences below are
  // valid.
  if (!reward->BundledItems) reward->BundledItems.emplace();
  if (!reward->Lootboxes) reward->Lootboxes.emplace();
  if (!reward->BundledVirtualCurrencies) reward->BundledVirtualCurrencies.emplace();

  std::vector<std::string> ids = *reward->BundledItems;
  ids.insert(ids.end(), reward->Lootboxes->begin(), reward->Lootboxes->end());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const int value = ItemValue(Items, ids[i]);
    const auto icon = Row(i);
    if (!icon) continue;
    icon->DrawItem(ids[i]);
    if (value >= 1) {
      icon->DrawValue(std::to_string(value));
    } else {
      // A reused row may still show the number of an earlier entry.
      icon->HideValue();
    }
  }
  std::size_t j = 0;
  for (const auto& [code, amount] : *reward->BundledVirtualCurrencies) {
    // Currencies continue after the items: with 3 IDs and 2 currencies they take rows 3 and 4. The
    // counter advances even when a row has no icon.
    const auto icon = Row(ids.size() + j++);
    if (!icon) continue;
    icon->DrawCurrency(code);
    icon->DrawValue(std::to_string(amount));
  }
}

}  // namespace velkor::backend
