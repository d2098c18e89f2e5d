#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "game/backend/core/format/function_records.h"
#include "game/backend/core/service/catalog_records.h"
#include "game/backend/economy/qrv_currency.h"

namespace velkor::backend {

/// The base of the custom data of currency packs.
struct QRVCurrencyPackCustomData : QRVBaseCustomData {
  void Describe(RecordFields& fields) { QRVBaseCustomData::Describe(fields); }
};

/// The custom-data classes of packs by name, so that a pack's data can be read by the class its record names.
namespace CurrencyPackClasses {

using Reader = std::function<Json(std::string_view text)>;

/// Registers T (a `QRVCurrencyPackCustomData`) under `name`: its reader reads plain JSON as a T and answers its
/// members.
template <class T>
void Register(std::string name);
void RegisterReader(std::string name, Reader reader);
const Reader* Find(std::string_view name);

}  // namespace CurrencyPackClasses

/// One currency pack of the catalogue: what its bundle grants.
struct QRVCurrencyPack {
  std::string ID;
  std::string DisplayName;
  std::string Description;
  std::string ExternalURL;
  std::string ItemClass;  ///< the name of the pack's custom-data class
  std::map<std::string, QRVCurrency> Currencies;
  std::string CustomData;
  CatalogItem Detail;

  QRVCurrencyPack() = default;
  explicit QRVCurrencyPack(const CatalogItem& item);

  /// The record's first tag; empty without one.
  std::string Tag() const { return Detail.Tags.empty() ? std::string() : Detail.Tags.front(); }

  template <class T>
  T GetCustomData() const {
    return ReadCustomData<T>(CustomData);
  }

  /// The members of the custom data, read as the class that `ItemClass` names, less those that every pack's data
  /// has. Empty for a class that is not registered or data that does not read.
  std::map<std::string, Json> GetCustomDataAsDictionary() const;
};

template <class T>
void CurrencyPackClasses::Register(std::string name) {
  static_assert(std::is_base_of_v<QRVCurrencyPackCustomData, T>);
  RegisterReader(std::move(name),
                 [](std::string_view text) { return JsonPlugin::ToJsonValue(JsonPlugin::FromJson<T>(text)); });
}

}  // namespace velkor::backend
