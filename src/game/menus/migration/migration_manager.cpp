/*
 * Carries experience, currency and items from old preference records into the player's present
 * progress. `Start` waits a moment and calls `Migrate`, which credits the experience, then the
 * inventory, then marks and saves the progress, and at last sets a flag in the preferences.
 * Records that are missing or cannot be parsed are logged or count as nothing, and do not keep the
 * migration from being marked as done.
 */
#include "game/menus/migration/migration_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/scene/register.h"
#include "game/core/velkor.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"
#include "game/progress/player_progress.h"

namespace velkor {
namespace {

const RegisterTypes<MigrationManager> registered;

constexpr float DELAY_SECONDS = 1;
constexpr std::string_view EXPERIENCE_STAT_ID = "e213d04e786449c88ea4826429e900ba";

/// Set in the same write as what was brought over, so that a run that is cut short never adds it twice.
constexpr std::string_view SAVE_MARK = "migrated";

/// Frames the migration's lines in the log, three above and three below.
void LogRule() {
  for (int line = 0; line < 3; ++line) Log::Info("====================");
}

// Takes the base value of the first stat with the experience id. A missing record, a missing stat
// and broken JSON each give 0, so the caller can add the result without a check.
float GetExperiencePoints() {
  const std::string record = Preferences::GetString(MigrationManager::STATS_KEY);
  if (record.empty()) {
    Log::Warning("No stats data found.");
    return 0;
  }
  try {
    const Json stats = Json::Parse(record);
    for (const Json& stat : stats["stats"].Items()) {
      if (stat["statUniqueID"].StringOr() == EXPERIENCE_STAT_ID) return stat["baseValue"].FloatOr(0);
    }
    Log::Warning("Experience points stat not found.");
  } catch (const JsonError& error) {
    Log::Warning("Failed to parse stats data: {}", error.what());
  }
  return 0;
}

}  // namespace

void OldItem::Describe(Fields& fields) { VELKOR_FIELDS(fields, uuid, name, item); }

void MigrationManager::Describe(Fields& fields) { VELKOR_FIELDS(fields, oldItems); }

void MigrationManager::Migrate() const {
  const auto progress = PlayerProgress::Instance;
  // Leaves without setting `DONE_KEY` when the progress or the game is not there yet, so a later
  // start tries again.
  if (Preferences::GetFlag(DONE_KEY) || !progress || !Velkor::Instance) return;
  const bool hasOldRecords = Preferences::Has(STATS_KEY) || Preferences::Has(INVENTORY_KEY);
  // The mark lives in the saved progress and `DONE_KEY` in the preferences. If a run stops between
  // the two writes, the next one finds the mark, skips the import and only sets the flag.
  if (hasOldRecords && !progress->extras.Has(SAVE_MARK)) {
    LogRule();
    Log::Info("MigrationSequence");
    const float experience = GetExperiencePoints();
    Log::Info("exp={}", experience);
    StatsWrapper::AddExp(experience);
    ImportInventory();
    LogRule();
    progress->extras.Set(SAVE_MARK, true);
    Velkor::Instance->Save(false);
  }
  // Also reached when there were no old records, so later starts end at the first check.
  Preferences::SetFlag(DONE_KEY, true);
}

Task<> MigrationManager::MigrateSoon() const {
  co_await Seconds(DELAY_SECONDS);
  Migrate();
}

void MigrationManager::ImportInventory() const {
  // Without a record this parses an empty object instead of failing on empty text.
  const std::string record = Preferences::GetString(INVENTORY_KEY, "{}");
  Log::Info("Loaded Inventory Data: {}", record);
  try {
    const Json inventory = Json::Parse(record);
    // The amount is stored as text; text that is not a number counts as 0. There is no rollback:
    // what was added before a parse error stays added.
    InventoryWrapper::AddCurrency(ParseInt(inventory["playerCurrencyAmount"].StringOr()).value_or(0));
    for (const Json& uuid : inventory["playerItemsUUIDS"].Items()) ImportItem(uuid.AsString());
  } catch (const JsonError& error) {
    Log::Warning("Failed to import inventory data: {}", error.what());
  }
}

void MigrationManager::ImportItem(const std::string& uuid) const {
  const auto old = std::ranges::find(oldItems, uuid, &OldItem::uuid);
  // An unknown id is logged and skipped, and the remaining items still come over.
  if (old == oldItems.end()) return Log::Warning("UUID {} not found in the mapping.", uuid);
  Log::Info("UUID {} corresponds to the item name: {}", uuid, old->name);
  // An old item with no present counterpart adds nothing. An id that is listed twice is added
  // twice.
  if (const auto item = Item::Find(old->item)) InventoryWrapper::AddItem(item);
}

}  // namespace velkor
