#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Which countries' insignia the player has unlocked, kept on the device and carried by the cloud save. A new player
/// has none; flags, shapes, letters and stencils are never locked. An unlock, at most five a day, frees the country and
/// two more at random. An unlock is never taken back, so two copies of the set merge as their union.
namespace velkor::InsigniaUnlocks {

// NOLINTBEGIN(readability-identifier-naming): the names that the decal picker knows these by
inline constexpr std::string_view PrefsKey = "insignia_unlocked_countries";
inline constexpr std::string_view AdDateKey = "insignia_ad_date";
inline constexpr std::string_view AdCountKey = "insignia_ad_count";

inline constexpr int DailyAdLimit = 5;
inline constexpr int BonusPerAd = 2;
// NOLINTEND(readability-identifier-naming)

/// The country code of an insignia key ("de_roundel" gives "de"); empty for a key of less than four characters, one
/// whose third is no "_", and a stencil.
std::string CountryOf(std::string_view key);

/// True for an empty code.
bool IsUnlocked(std::string_view countryCode);
bool IsKeyLocked(std::string_view key);

/// Adds a code that is not in the set yet, and saves.
void Unlock(std::string_view countryCode);
/// Unlocks up to `count` random countries of the catalogue that are still locked, other than `except`, and returns
/// them in the order picked.
std::vector<std::string> UnlockRandomBonus(int count, std::string_view except);

/// One unlock as the player makes it: the country, counted against the day's limit, and `BonusPerAd` more at random.
/// Returns the country and the bonus countries, or nothing when the day's unlocks are used up.
std::vector<std::string> UnlockWithBonus(std::string_view countryCode);

/// The countries of the insignia that the catalogue offers, each once, in the catalogue's order.
std::vector<std::string> AllCountries();

/// Unlocks counted on the local day.
int AdsUsedToday();
void RecordAdUse();
/// The local date as "yyyyMMdd".
std::string Today();

void SaveLocal();

/// The codes joined by ",", in the order in which they were unlocked; empty when there is none.
std::string Serialize();
/// Adds every non-empty code of the comma list, and saves when something was added.
void MergeFrom(std::string_view csv);

}  // namespace velkor::InsigniaUnlocks
