/*
 * Turns an owned item's custom-data dictionaries into rich text. Each dictionary is read through
 * Safely, so a failed read is logged and then treated like missing data.
 */
#include "game/backend/economy/inventory/item_texts.h"

#include "engine/base/log.h"
#include "game/backend/core/utils/text_utils.h"

namespace velkor::backend::TextUtils {
namespace {

/// A dictionary read that may fail on data that names no known class: the window shows nothing rather than stop.
template <class Read>
std::optional<Json> Safely(Read read) {
  try {
    return read();
  } catch (const std::exception& problem) {
    Log::Warning("[TextUtils] Custom data does not read: {}", problem.what());
    return std::nullopt;
  }
}

}  // namespace

std::string GetCustomDataAsReadableText(const QRVInventoryItem& item, Color title, Color value) {
  // An item without a class returns here, before a read that could log a warning.
  if (item.ItemClass.empty()) return {};
  const auto data = Safely([&] { return std::optional<Json>(item.GetCustomDataAsDictionary()); });
  return data ? ConvertCustomDataToReadableText(*data, title, value) : std::string();
}

std::string GetCurrentUpgradeCustomDataAsReadableText(const QRVInventoryItem& item, Color title, Color value) {
  const auto data = Safely([&] { return item.GetCurrentUpgradeCustomDataAsDictionary(); });
  return data ? ConvertCustomDataToReadableText(*data, title, value) : std::string();
}

std::string GetNextUpgradeCustomDataAsReadableText(const QRVInventoryItem& item, Color title, Color value) {
  const auto current = Safely([&] { return item.GetCurrentUpgradeCustomDataAsDictionary(); });
  const auto next = Safely([&] { return item.GetNextUpgradeCustomDataAsDictionary(); });
  // This calls the overload that takes two dictionaries. A missing current level becomes an empty
  // object, so the next level is still shown; a missing next level becomes a null value.
  return GetNextUpgradeCustomDataAsReadableText(current.value_or(Json::Object()), next.value_or(Json()), title, value);
}

}  // namespace velkor::backend::TextUtils
