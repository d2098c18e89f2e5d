#pragma once

// The words of the catalogue, the stores and their offers in the player's language. The server's records carry them
// in English; content/strings/<locale>/economy.json holds every language's under keys made of the record's id:
// "Item-<ItemID>-Name" and "-Description" for catalogue items and packs, "Store-<StoreID>-Name" and "-Description",
// "Offer-<ItemID>-Name" and "-Description". A record the strings do not know keeps its own words.

#include <string>
#include <string_view>

namespace velkor::backend::EconomyTexts {

std::string ItemName(std::string_view itemId, const std::string& own);
std::string ItemDescription(std::string_view itemId, const std::string& own);
std::string StoreName(std::string_view storeId, const std::string& own);
std::string StoreDescription(std::string_view storeId, const std::string& own);
std::string OfferName(std::string_view itemId, const std::string& own);
std::string OfferDescription(std::string_view itemId, const std::string& own);

}  // namespace velkor::backend::EconomyTexts
