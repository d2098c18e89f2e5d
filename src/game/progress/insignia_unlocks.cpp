/*
 * Keeps the unlocked codes as an ordered list in memory, backed by one comma-joined preference.
 * Codes loads it on first use, and every reader and writer goes through that, so no call has to
 * come first. Whatever adds a code saves the whole list afterwards. The daily limit rests on a
 * separate pair of preferences, a date and a count, which have meaning only together.
 */
#include "game/progress/insignia_unlocks.h"

#include <algorithm>

#include "engine/base/preferences.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/scene/clock.h"
#include "engine/scene/world_local.h"
#include "game/core/catalog/vehicle_decal_catalog.h"

namespace velkor::InsigniaUnlocks {
namespace {

constexpr std::string_view STENCIL_PREFIX = "stencil_";

/// Where an earlier version kept the set.
constexpr std::string_view OLD_PREFS_KEY = "InsigniaUnlocks";

/// In the order of unlocking; loaded once a run.
struct Unlocked {
  bool loaded = false;
  std::vector<std::string> codes;
};

// Keeps the first of equal codes and skips blanks: " de,,fr,de" into an empty list gives de, fr.
// It only ever raises `added`, so the caller starts it at false.
void AddAll(std::vector<std::string>& codes, std::string_view csv, bool& added) {
  for (const std::string_view part : Split(csv, ',')) {
    const std::string code(Trim(part));
    if (code.empty() || std::ranges::find(codes, code) != codes.end()) continue;
    codes.push_back(code);
    added = true;
  }
}

std::vector<std::string>& Codes() {
  static WorldLocal<Unlocked> unlocked;
  if (!unlocked->loaded) {
    // Set before the load, because SaveLocal below comes back into Codes and would otherwise load
    // a second time.
    unlocked->loaded = true;
    bool added = false;
    AddAll(unlocked->codes, Preferences::GetString(PrefsKey), added);
    if (Preferences::Has(OLD_PREFS_KEY)) {
      AddAll(unlocked->codes, Preferences::GetString(OLD_PREFS_KEY), added);
      Preferences::Delete(OLD_PREFS_KEY);
      // Saved even if the old key brought nothing new, as its removal must be written too.
      SaveLocal();
    }
  }
  return unlocked->codes;
}

bool Contains(std::string_view code) { return std::ranges::find(Codes(), code) != Codes().end(); }

}  // namespace

std::string CountryOf(std::string_view key) {
  if (key.size() < 4 || key[2] != '_' || key.starts_with(STENCIL_PREFIX)) return {};
  return std::string(key.substr(0, 2));
}

bool IsUnlocked(std::string_view countryCode) { return countryCode.empty() || Contains(countryCode); }

bool IsKeyLocked(std::string_view key) { return !IsUnlocked(CountryOf(key)); }

void Unlock(std::string_view countryCode) {
  if (countryCode.empty() || Contains(countryCode)) return;
  Codes().emplace_back(countryCode);
  SaveLocal();
}

std::vector<std::string> UnlockRandomBonus(int count, std::string_view except) {
  std::vector<std::string> candidates = AllCountries();
  std::erase_if(candidates, [&](const std::string& code) { return code == except || Contains(code); });
  std::vector<std::string> picked;
  for (int i = 0; i < count && !candidates.empty(); ++i) {
    // Relies on RangeInt leaving out its upper bound; the size itself would point past the last
    // candidate.
    const auto at = candidates.begin() + Random().RangeInt(0, static_cast<int>(candidates.size()));
    picked.push_back(*at);
    // Added directly, without Unlock, since the candidates hold no unlocked code and one save
    // after the loop serves the whole batch.
    Codes().push_back(*at);
    candidates.erase(at);
  }
  if (!picked.empty()) SaveLocal();
  return picked;
}

std::vector<std::string> UnlockWithBonus(std::string_view countryCode) {
  // Checked before anything changes: with 4 used the call goes through and makes 5, and the next
  // returns nothing.
  if (AdsUsedToday() >= DailyAdLimit) return {};
  Unlock(countryCode);
  RecordAdUse();
  std::vector<std::string> unlocked{std::string(countryCode)};
  for (std::string& bonus : UnlockRandomBonus(BonusPerAd, countryCode)) unlocked.push_back(std::move(bonus));
  return unlocked;
}

std::vector<std::string> AllCountries() {
  std::vector<std::string> countries;
  const auto catalog = VehicleDecalCatalog::Instance();
  if (!catalog) return countries;
  for (const VehicleDecalCatalog::Entry& entry : catalog->insignia) {
    const std::string country = CountryOf(entry.key);
    if (!entry.hidden && !country.empty() && std::ranges::find(countries, country) == countries.end()) {
      countries.push_back(country);
    }
  }
  return countries;
}

std::string Today() {
  // The offset is added before rounding down, so the day turns at local midnight: 23:30 UTC at two
  // hours ahead is already the next date.
  const auto local = std::chrono::floor<std::chrono::days>(Time::UtcNow() + Time::LocalOffset());
  const std::chrono::year_month_day date{local};
  return fmt::format("{:04}{:02}{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

// A count stored under another date reads as 0, so nothing has to reset it at midnight.
int AdsUsedToday() { return Preferences::GetString(AdDateKey) == Today() ? Preferences::GetInt(AdCountKey) : 0; }

void RecordAdUse() {
  // Read before the date is written; the other way round, yesterday's 5 would pass for today's and
  // be stored as 6.
  const int used = AdsUsedToday();
  Preferences::SetString(AdDateKey, Today());
  Preferences::SetInt(AdCountKey, used + 1);
  Preferences::Save();
}

void SaveLocal() {
  Preferences::SetString(PrefsKey, Join(Codes(), ","));
  Preferences::Save();
}

std::string Serialize() { return Join(Codes(), ","); }

// Codes already here keep their places and new ones go to the end, so merging the same list twice
// changes nothing.
void MergeFrom(std::string_view csv) {
  bool added = false;
  AddAll(Codes(), csv, added);
  if (added) SaveLocal();
}

}  // namespace velkor::InsigniaUnlocks
