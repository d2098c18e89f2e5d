#pragma once

// What a crate may drop and how long an owned one stays sealed: one table for every crate, sent with the catalogue.
// The server rolls the drops; the game keeps the table to show what a crate holds and when it opens.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/core/format/json_plugin.h"
#include "game/backend/core/profile/level_records.h"  // DropBehavior
#include "game/backend/core/utils/date_utils.h"

namespace velkor::backend {

enum class SlotDropType { ITEM = 0, CURRENCY = 1 };
enum class CurrencyDropType { MIN_MAX_VALUE = 0, VALUE_DROP_CHANCE = 1 };
enum class LootboxSolution { SERVICE_TABLES = 0, QRV_CUSTOM = 1 };

struct DropItem {
  std::string ItemID;
  int Weight = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ItemID, Weight); }
  bool operator==(const DropItem&) const = default;
};

struct CurrencyDropSlot {
  int Weight = 0;
  int Amount = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Weight, Amount); }
  bool operator==(const CurrencyDropSlot&) const = default;
};

struct DropCurrency {
  CurrencyDropType DropType = CurrencyDropType::MIN_MAX_VALUE;
  std::string CurrencyCode;
  std::optional<std::vector<CurrencyDropSlot>> DropTable;
  int Min = 0;
  int Max = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, DropType, CurrencyCode, DropTable, Min, Max); }
  bool operator==(const DropCurrency&) const = default;

  /// Lists `amount` with weight 1, unless it is listed already.
  void AddToTable(int amount);
  /// Removes the first slot of `amount`.
  void RemoveFromTable(int amount);
};

struct DropSlot {
  backend::DropBehavior DropBehavior = backend::DropBehavior::ALWAYS;
  backend::SlotDropType SlotDropType = backend::SlotDropType::ITEM;
  float DropChance = 0;  ///< from 0 to 1, for a slot that drops by chance
  std::optional<std::vector<DropItem>> ItemsToDrop;
  std::optional<std::vector<DropCurrency>> CurrenciesToDrop;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, DropBehavior, SlotDropType, DropChance, ItemsToDrop, CurrenciesToDrop);
  }
  bool operator==(const DropSlot&) const = default;

  void AddItem(const DropItem& item);
  void RemoveItem(const DropItem& item);
  void AddCurrency(const DropCurrency& currency);
  void RemoveCurrency(const DropCurrency& currency);
};

/// The drops of one crate, and its seal.
struct LootBoxEntity {
  std::string ItemID;
  bool TimerLocked = false;
  int LockSeconds = 0;  ///< how long after it was obtained a sealed crate opens
  std::optional<std::vector<DropSlot>> Slots;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ItemID, TimerLocked, LockSeconds, Slots); }

  void AddSlot(const DropSlot& slot);
  void RemoveSlot(const DropSlot& slot);
};

struct QRVLootboxTable {
  std::optional<std::map<std::string, LootBoxEntity>> LootBoxDropTable;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, LootBoxDropTable); }

  /// The entity of a crate, made empty for one the table lacks: it never fails.
  LootBoxEntity& GetDropEntityForItem(const std::string& itemId);
  void RemoveEntity(const std::string& itemId);
  bool ContainItem(const std::string& itemId) const;
};

struct QRVLootboxGeneralData {
  LootboxSolution Solution = LootboxSolution::SERVICE_TABLES;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Solution); }
};

namespace LootboxUtils {

/// The time from now to `date` as "dd:hh:mm:ss"; a date in the past by the size of the difference.
std::string GetNextDateNotification(DateTime date);

}  // namespace LootboxUtils
}  // namespace velkor::backend
