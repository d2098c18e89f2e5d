/*
 * Looks up the words of items, stores and offers by a key built from the record's id, falling back
 * to the words the caller passes in.
 */
#include "game/backend/economy/economy_texts.h"

#include <fmt/format.h>

#include "engine/ui/localization.h"

namespace velkor::backend::EconomyTexts {
namespace {

// For example, kind "Item", id "sword" and part "Name" make the key "Item-sword-Name".
std::string Localized(std::string_view kind, std::string_view id, std::string_view part, const std::string& own) {
  const auto key = fmt::format("{}-{}-{}", kind, id, part);
  return Localization::Has(key) ? Localization::Get(key) : own;
}

}  // namespace

std::string ItemName(std::string_view itemId, const std::string& own) { return Localized("Item", itemId, "Name", own); }

std::string ItemDescription(std::string_view itemId, const std::string& own) {
  return Localized("Item", itemId, "Description", own);
}

std::string StoreName(std::string_view storeId, const std::string& own) {
  return Localized("Store", storeId, "Name", own);
}

std::string StoreDescription(std::string_view storeId, const std::string& own) {
  return Localized("Store", storeId, "Description", own);
}

// Offers have keys of their own, so one item id can carry different words in the catalogue and in
// an offer.
std::string OfferName(std::string_view itemId, const std::string& own) {
  return Localized("Offer", itemId, "Name", own);
}

std::string OfferDescription(std::string_view itemId, const std::string& own) {
  return Localized("Offer", itemId, "Description", own);
}

}  // namespace velkor::backend::EconomyTexts
