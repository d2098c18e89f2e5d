/*
 * Keeps the tracer tint in step with the player's equipped item that carries a tracer colour.
 * Start subscribes to equip and login events, then reads the inventory cache; each route ends in
 * Apply, which sets or clears the tint.
 */
#include "game/backend/economy/items/equipped_tracer_colour.h"

#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/scene/register.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/weapons/guns/tracers.h"

namespace velkor::backend {
namespace {

const RegisterTypes<EquippedTracerColour> registered;

// Empty both when the item has no such data and when its colour text does not parse.
std::optional<Color> TracerColourOf(const QRVInventoryItem& item) {
  const auto data = item.GetCustomData<TracerColorData>();
  return data ? Color::Parse(data->Color) : std::nullopt;
}

}  // namespace

void EquippedTracerColour::Describe(Fields& fields) { VELKOR_FIELDS(fields, tracerMaterial); }

void EquippedTracerColour::Start() {
  auto& inventory = QRVModule::Get<QRVInventoryModule>();
  Listen(inventory.OnItemEquiped, [this](const QRVInventoryItem& item) { OnEquipChanged(item, true); });
  Listen(inventory.OnItemUnEquiped, [this](const QRVInventoryItem& item) { OnEquipChanged(item, false); });
  Listen(QRVModule::Get<QRVAuthModule>().OnLoginEvent(), [this](const QRVLoginResult&) { ApplyFromCache(); });
  // Covers an item equipped before the listeners existed, for which no signal will come.
  ApplyFromCache();
}

void EquippedTracerColour::ApplyFromCache() {
  for (const auto& item : QRVModule::Get<QRVInventoryModule>().GetInventoryFromCache().EquippedItems()) {
    // The first equipped item with a readable colour wins.
    if (TracerColourOf(*item)) return Apply(item.get());
  }
  Apply(nullptr);
}

void EquippedTracerColour::OnEquipChanged(const QRVInventoryItem& item, bool equipped) {
  // Without this test, un-equipping an unrelated item would clear the tint.
  if (!TracerColourOf(item)) return;
  Apply(equipped ? &item : nullptr);
}

void EquippedTracerColour::Apply(const QRVInventoryItem* item) {
  const auto colour = item ? TracerColourOf(*item) : std::nullopt;
  // A null item ends here too, so the log line below can dereference it.
  if (!colour) return TracerMaterialTint::ClearTint();
  TracerMaterialTint::SetTint(tracerMaterial, *colour);
  Log::Info("[EquippedTracerColour] tracers of {}", item->DisplayName);
}

}  // namespace velkor::backend
