#pragma once

#include "engine/scene/ref.h"
#include "game/core/game_types.h"

namespace velkor {

class Item;
class SceneObject;

/// The player's gold and vehicles. Without a player there is nothing, and nothing changes.
namespace InventoryWrapper {

bool PlayerReady();

int GetCurrency();
void AddCurrency(int amount);

/// Pays for the item and adds it. False, and nothing happens, when it is owned, not for sale or the gold is short.
bool BuyItem(Ref<Item> item);
void AddItem(Ref<Item> item);
bool HasItem(Ref<Item> item);
Ref<Item> FirstOwnedOfType(UnitType type);

bool Equiped(Ref<Item> item);
void EquipItemIfOwned(Ref<Item> item);
Ref<Item> EquippedItem(UnitType type);
bool IsEquippedAnyUnitType(UnitType type);  ///< always true for `Undefined`
Ref<SceneObject> GetEquippedUnitPrefab(UnitType type);

/// Drops what the game no longer has.
void CleanupNullItems();

}  // namespace InventoryWrapper

/// The player's experience and level; -1 without a player.
namespace StatsWrapper {

int GetLevel();
int GetExp();
void AddExp(float xp);
void SetExp(double xp);

}  // namespace StatsWrapper
}  // namespace velkor
