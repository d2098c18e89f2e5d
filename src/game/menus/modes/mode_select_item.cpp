/*
 * Fills in a tile for a play mode and locks it while the player does not qualify. `Awake` does
 * what is needed once: the default pictures, the words and the click. `OnEnable` runs at each
 * showing and follows the player's progress, with the equipped vehicle's picture and the lock. The
 * button's `interactable` holds the lock, and the shade and its reason follow from it.
 */
#include "game/menus/modes/mode_select_item.h"

#include "engine/base/enum_names.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/velkor.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"

namespace velkor {
namespace {
const RegisterTypes<ModeSelectItem> registered;
}  // namespace

void ShowBakedPicture(UiImage& image, std::string_view folder, std::string_view name) {
  // The name "desert" looks for "desert-picture" with the extension ".png" in the folder. If
  // nothing is found the image is switched off and its old sprite stays unseen.
  const std::string_view path = GameAssetCatalog::FindPath(folder, ".png", fmt::format("{}-picture", name));
  image.SetEnabled(!path.empty());
  if (!path.empty()) image.sprite = Assets::Load<Sprite>(path);
}

void ModeSelectItem::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, mode, unitRequire, levelRequire, map, vehicle, button, mapImage, vehicleImage, title,
                description, shade, lockReason);
}

void ModeSelectItem::Awake() {
  ShowBakedPicture(*mapImage, "maps", map);
  ShowBakedPicture(*vehicleImage, "units", vehicle);
  if (mode == GamePlayMode::None) return;
  title->SetKey(fmt::format("Mode-{}", EnumName(mode)));
  description->SetKey(fmt::format("ModeInfo-{}", EnumName(mode)));
  Listen(button->clicked, [this] { Velkor::Instance->ModeStart(mode); });
}

void ModeSelectItem::OnEnable() {
  // Until the player's data is ready, the tile keeps the state it had.
  if (!InventoryWrapper::PlayerReady()) return;
  ShowHandedVehicle();
  const bool hasLevel = StatsWrapper::GetLevel() >= levelRequire;
  button->interactable = hasLevel && InventoryWrapper::IsEquippedAnyUnitType(unitRequire);
  shade->SetActive(!button->interactable);
  if (button->interactable) return;
  // The level is reported first. At level 3 with 5 required, the tile asks for level 5 even if the
  // unit is missing too; from level 5 on, it names the unit type.
  lockReason->SetKey(hasLevel ? fmt::format("Modes-Needs{}", EnumName(unitRequire)) : "Modes-NeedsLevel",
                     {std::to_string(levelRequire)});
}

void ModeSelectItem::ShowHandedVehicle() {
  // Flying modes seat the player in the equipped aircraft, so the tile shows that one rather than its default.
  if (mode == GamePlayMode::None) return;
  const UnitType handed = Velkor::HandedUnitType(mode);
  if (handed != UnitType::Air && handed != UnitType::Heli) return;
  const Ref<Item> equipped = InventoryWrapper::EquippedItem(handed);
  // The equipped vehicle is shown only if it suits the mode. Otherwise the picture already on the
  // tile stays.
  if (equipped && SpawnManager::Instance && SpawnManager::Instance->Suits(equipped->ItemId(), mode)) {
    ShowBakedPicture(*vehicleImage, "units", equipped->ItemId());
  }
}

}  // namespace velkor
