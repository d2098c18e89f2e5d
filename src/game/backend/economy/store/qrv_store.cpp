/*
 * Looks up, adds and drops entries in the records kept for stores, and builds the texts that tell
 * a player about purchase limits. The lists and maps of those records are optionals: adding
 * creates a missing one first, while reading or removing treats it as empty. Limits are filed
 * under the key that GetStoreItemID makes, so code that writes, reads or removes one must go
 * through it. The reset text leaves its time part to FormatCountdown.
 */
#include "game/backend/economy/store/qrv_store.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "engine/ui/localization.h"

namespace velkor::backend {

// ---- what the backend keeps ----

void StoresContainer::AddStoreID(const std::string& id) {
  if (!StoresIDs) StoresIDs.emplace();
  // An id already listed keeps its place, so adding it twice lists it once.
  if (std::ranges::find(*StoresIDs, id) == StoresIDs->end()) StoresIDs->push_back(id);
}

void StoresContainer::RemoveID(const std::string& id) {
  if (StoresIDs) std::erase(*StoresIDs, id);
}

// A second call for the same store and item replaces the earlier limit.
void StoresContainer::AddOrUpdateLimitation(const std::string& storeId, const std::string& itemId,
                                            const StoreLimitationMeta& meta) {
  if (!LimitationMeta) LimitationMeta.emplace();
  (*LimitationMeta)[StoreUtils::GetStoreItemID(storeId, itemId)] = meta;
}

bool StoresContainer::ContainLimitationMeta(const std::string& storeId, const std::string& itemId) const {
  return LimitationMeta && LimitationMeta->contains(StoreUtils::GetStoreItemID(storeId, itemId));
}

std::optional<StoreLimitationMeta> StoresContainer::GetLimitationMeta(const std::string& storeId,
                                                                      const std::string& itemId) const {
  if (!LimitationMeta) return std::nullopt;
  const auto found = LimitationMeta->find(StoreUtils::GetStoreItemID(storeId, itemId));
  if (found == LimitationMeta->end()) return std::nullopt;
  return found->second;
}

void StoresContainer::CheckForRemoveLimitation(const std::string& storeId, const std::string& itemId) {
  if (LimitationMeta) LimitationMeta->erase(StoreUtils::GetStoreItemID(storeId, itemId));
}

// The pointer leads into the Offers vector, so adding or removing offers can leave it dangling;
// use it before changing the list.
const ProfileOfferInfo* ProfileOffers::GetOfferByItemID(const std::string& itemId) const {
  if (!Offers) return nullptr;
  const auto found = std::ranges::find(*Offers, itemId, &ProfileOfferInfo::ItemID);
  return found == Offers->end() ? nullptr : &*found;
}

bool ProfileOffers::OfferExist(const std::string& instanceId) const {
  return Offers && std::ranges::find(*Offers, instanceId, &ProfileOfferInfo::OfferInstanceID) != Offers->end();
}

// An unknown instance counts as inactive; one without an end date stays active for as long as it
// is listed.
bool ProfileOffers::IsActive(const std::string& instanceId, DateTime serverTime) const {
  if (!Offers) return false;
  const auto found = std::ranges::find(*Offers, instanceId, &ProfileOfferInfo::OfferInstanceID);
  return found != Offers->end() && found->IsActive(serverTime);
}

void ProfileOffers::AddOffer(ProfileOfferInfo offer) {
  if (!Offers) Offers.emplace();
  Offers->push_back(std::move(offer));
}

void ProfileOffers::RemoveOutDated(DateTime serverTime) {
  // An offer that ends exactly at serverTime goes too, since IsActive wants time left above zero.
  if (Offers) std::erase_if(*Offers, [&](const ProfileOfferInfo& offer) { return !offer.IsActive(serverTime); });
}

// Matches the catalogue item, not the offer instance, so several offers of one item go together.
void ProfileOffers::RemoveOffer(const std::string& itemId) {
  if (Offers) std::erase_if(*Offers, [&](const ProfileOfferInfo& offer) { return offer.ItemID == itemId; });
}

bool OfferContainer::OfferPurchased(const std::string& instanceId) const {
  return OfferIDs && std::ranges::find(*OfferIDs, instanceId) != OfferIDs->end();
}

void OfferContainer::AddOffer(const std::string& instanceId) {
  if (instanceId.empty()) return;
  if (!OfferIDs) OfferIDs.emplace();
  OfferIDs->push_back(instanceId);
}

// ---- helpers ----

std::string StoreUtils::GetStoreItemID(std::string_view storeId, std::string_view itemId) {
  std::string key = std::string(storeId) + std::string(itemId);
  // "Main Shop" and "Gold Pack" give "MainShopGoldPack".
  std::erase(key, ' ');
  return key;
}

std::string StoreTXTHandler::GetLimitationNotification(DatePeriod period, int left) {
  std::string_view prefix;
  switch (period) {
    case DatePeriod::Day: prefix = "Store-LimitDay"; break;
    case DatePeriod::Week: prefix = "Store-LimitWeek"; break;
    case DatePeriod::Month: prefix = "Store-LimitMonth"; break;
    case DatePeriod::Year: prefix = "Store-LimitYear"; break;
    case DatePeriod::AllTime: prefix = "Store-LimitAllTime"; break;
  }
  // A period outside the five cases leaves the prefix empty, and the text is then the number
  // alone.
  return fmt::format("{}{}", prefix.empty() ? std::string() : Localization::Get(prefix), left);
}

std::string StoreTXTHandler::FormatCountdown(TimeSpan span) {
  using namespace std::chrono;
  // The cast drops the part day: 93,784 seconds give 1 day, and the 7,384 left over are shown as
  // 02:03:04.
  const auto days = duration_cast<std::chrono::days>(span);
  const std::string dayPart = days.count() >= 1 ? Localization::Format(Localization::Get("Backend-Days"),
                                                                       std::array{std::to_string(days.count())})
                                                : std::string();
  return dayPart + DateUtils::FormatSpan(span - days, DateUtils::StoreTimerFormat);
}

std::string StoreTXTHandler::GetNextResetLimitNotification(std::optional<DateTime> resetDate, DatePeriod period) {
  // Returns before the date is read, so a limit that never resets needs none.
  if (period == DatePeriod::AllTime) return Localization::Get("Store-NotAvailable");
  using namespace std::chrono;
  // The reset is told in the player's own time; so is now.
  const auto now = time_point_cast<milliseconds>(system_clock::now()) + milliseconds(DateUtils::GetZoneOffset());
  return Localization::Get("Backend-AvailableIn") + FormatCountdown(resetDate.value_or(DateTime{}) - now);
}

}  // namespace velkor::backend
