/*
 * Turns currency operations into cloud function calls and keeps the last known balances of the
 * logged-in profile. A module method passes its arguments to the SvcCurrency adapter, which fills
 * a request body and executes the matching function; FunctionUtils::Answer then converts the reply
 * into the result that the caller's callback receives. The shared state is `_cache`, filled from a
 * login's payload or from a read of the own profile. Changes and grants do not write to it
 * directly: they start such a read through ChangeRequest, which then raises OnCurrencyUpdated.
 * Init must have run before any request, as it sets the adapter pointer.
 */
#include "game/backend/economy/currency/qrv_currency_module.h"

#include <chrono>
#include <limits>

#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/core/utils/service_utils.h"

namespace velkor::backend {
namespace {

// One body serves both adding and subtracting; the direction lies in the cloud function chosen,
// not in the sign of Amount.
struct FunctionChangeCurrencyRequest : FunctionBaseRequest {
  std::string Code;
  int Amount = 0;

  void Describe(RecordFields& fields) {
    // The base's fields are described first, so that the inherited ProfileID is listed along with
    // the fields added here.
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, Code, Amount);
  }
};

struct FunctionGrantItemRequest : FunctionBaseRequest {
  std::string ItemID;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ItemID);
  }
};

// The packs arrive as plain catalogue items; GetPacksByTag turns each into a QRVCurrencyPack.
struct FunctionCatalogItemsResult {
  std::vector<CatalogItem> Items;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Items); }
};

struct FunctionGrantCurrencyPackResult {
  std::string ProfileID;
  std::map<std::string, std::uint32_t> GrantedCurrencies;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, GrantedCurrencies); }
};

/// A refill record of a login's payload.
struct RechargeRecord {
  int RechargeMax = 0;
  std::optional<DateTime> RechargeTime;
  int SecondsToRecharge = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, RechargeMax, RechargeTime, SecondsToRecharge); }
};

// The map is a local static, built on the first call, so a reader can be registered from another
// file's static initialiser whatever the order in which those run.
std::map<std::string, CurrencyPackClasses::Reader>& PackClasses() {
  static std::map<std::string, CurrencyPackClasses::Reader> classes;
  return classes;
}

}  // namespace

// ---- the models ----

int QRVCurrency::GetSecondsToNextRecharge() const {
  // The result is negative once the moment has passed, so callers test for <= 0 rather than for 0.
  // A refilling currency without a RechargeTime counts from the default DateTime, which lies in
  // the past, and so reads as over too.
  if (!Rechargeable) return 0;
  using namespace std::chrono;
  // Both moments on one clock, so the zone cancels out.
  const auto span = duration_cast<seconds>(RechargeTime.value_or(DateTime{}) - system_clock::now());
  // The 64-bit count is held to the range of int before the cast: 3,000,000,000 seconds would give
  // 2,147,483,647 instead of a wrapped value.
  return static_cast<int>(
      std::clamp<std::int64_t>(span.count(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// With a Value of 3 and a MaxRecharge of 5 this gives "3/5"; a currency that does not refill gives
// just "3".
std::string QRVCurrency::ToString() const {
  return Rechargeable ? fmt::format("{}/{}", Value, MaxRecharge) : std::to_string(Value);
}

// Registering a name again replaces its earlier reader.
void CurrencyPackClasses::RegisterReader(std::string name, Reader reader) {
  PackClasses()[std::move(name)] = std::move(reader);
}

// The pointer leads into the map and stays good while other names are added, since a std::map does
// not move its entries. Null means that no reader has the name.
const CurrencyPackClasses::Reader* CurrencyPackClasses::Find(std::string_view name) {
  const auto found = PackClasses().find(std::string(name));
  return found == PackClasses().end() ? nullptr : &found->second;
}

QRVCurrencyPack::QRVCurrencyPack(const CatalogItem& item)
    : ID(item.ItemId),
      DisplayName(item.DisplayName),
      Description(item.Description),
      ExternalURL(item.ItemImageUrl),
      ItemClass(item.ItemClass),
      CustomData(item.CustomData),
      Detail(item) {
  // What the pack holds is read from the item's bundle; an item without one leaves Currencies at
  // its default.
  if (item.Bundle) Currencies = ServiceUtils::GetQRVCurrencies(*item.Bundle);
}

// Returns only the members that the pack's own class adds: the reader registered for ItemClass
// makes the full record, and each name also found in a default QRVCurrencyPackCustomData is left
// out. If the base had A and the record A and B, only B would come back. A class without a reader
// gives an empty map.
std::map<std::string, Json> QRVCurrencyPack::GetCustomDataAsDictionary() const {
  std::map<std::string, Json> members;
  const auto* reader = CurrencyPackClasses::Find(ItemClass);
  if (!reader) return members;
  try {
    const Json record = (*reader)(Compressor::Decompress(CustomData));
    const Json base = JsonPlugin::ToJsonValue(QRVCurrencyPackCustomData{});
    for (const auto& [name, value] : record.Members()) {
      if (!base.Has(name)) members[name] = value;
    }
  } catch (const std::exception&) {
    // A failure may come after some members were copied, so they are dropped: the caller gets the
    // whole set or nothing.
    members.clear();
  }
  return members;
}

// ---- the adapter ----

void SvcCurrency::AddProfileCurrerncy(const std::string& profileId, const std::string& code, int amount,
                                      FunctionHandlers handlers) {
  FunctionChangeCurrencyRequest body;
  body.ProfileID = profileId;
  body.Code = code;
  body.Amount = amount;
  Execute(CloudFunctions::AddProfileVirtualCurrencyMethod, body, std::move(handlers));
}

void SvcCurrency::SubtractProfileCurrerncy(const std::string& profileId, const std::string& code, int amount,
                                           FunctionHandlers handlers) {
  FunctionChangeCurrencyRequest body;
  body.ProfileID = profileId;
  body.Code = code;
  body.Amount = amount;
  Execute(CloudFunctions::SubtractProfileVirtualCurrencyMethod, body, std::move(handlers));
}

void SvcCurrency::GetProfileCurrencies(const std::string& profileId, FunctionHandlers handlers) {
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  Execute(CloudFunctions::GetProfileCurrencyMethod, body, std::move(handlers));
}

void SvcCurrency::GetCurrenciesPacks(const std::string& tag, FunctionHandlers handlers) {
  FunctionKeyRequest body;
  // The tag travels as the request's key, and an empty one is sent as it is.
  body.Key = tag;
  Execute(CloudFunctions::GetCurrenciesPackMethod, body, std::move(handlers));
}

void SvcCurrency::GrantCurrencyPack(const std::string& profileId, const std::string& packId,
                                    FunctionHandlers handlers) {
  FunctionGrantItemRequest body;
  body.ProfileID = profileId;
  body.ItemID = packId;
  Execute(CloudFunctions::GrantCurrencyPackMethod, body, std::move(handlers));
}

// ---- the module ----

void QRVCurrencyModule::Init() {
  auto& profile = Get<QRVProfileModule>();
  Profile = &profile;
  // The `backend::` prefix is needed because inside this class the plain name SvcCurrency means
  // the member pointer, not the adapter type; the same holds for AuthData below.
  SvcCurrency = &SvcExecuter::Get<backend::SvcCurrency>();
  AuthData = &QRVScriptable::Get<backend::AuthData>();
  auto& auth = Get<QRVAuthModule>();
  Auth = &auth;
  _loggedIn = auth.OnLoginEvent().Connect([this](const QRVLoginResult& login) { OnLoggedIn(login); });
}

// Returns a reference to a string kept elsewhere, so code that needs the id after this call, such
// as a reply handler, must take a copy.
const std::string& QRVCurrencyModule::OwnProfile() const {
  // The profile module learns the id from the login event, which may reach it after this module's first call.
  if (Profile && !Profile->ProfileID().empty()) return Profile->ProfileID();
  return BackendService::Instance().Session().profileId;
}

// Returns a copy, so changing it does not touch the cache. No cache and an unknown code give the
// same default balance; CacheCurrencies tells the two apart.
QRVCurrency QRVCurrencyModule::GetFromCache(const std::string& code) const {
  if (_cache) {
    if (const auto found = _cache->find(code); found != _cache->end()) return found->second;
  }
  return QRVCurrency::Default(code);
}

// The read that refreshes the cache: the whole map is replaced before `done` sees the result. It
// raises no event itself; ChangeRequest adds that.
void QRVCurrencyModule::GetProfileCurrencies(CurrencyCallback<QRVGetCurrenciesResult> done) {
  const std::string profileId = OwnProfile();
  SvcCurrency->GetProfileCurrencies(
      profileId,
      FunctionUtils::Answer<QRVGetCurrenciesResult, FunctionCurrenciesResult>(
          std::move(done), [this, profileId](const FunctionCurrenciesResult& reply, QRVGetCurrenciesResult& result) {
            _cache = reply.Currencies;
            result.TargetID = profileId;
            result.Currencies = reply.Currencies;
          }));
}

// Leaves the cache alone, even when `profileId` happens to be the player's own.
void QRVCurrencyModule::GetProfileCurrencies(const std::string& profileId,
                                             CurrencyCallback<QRVGetCurrenciesResult> done) {
  SvcCurrency->GetProfileCurrencies(profileId, FunctionUtils::Answer<QRVGetCurrenciesResult, FunctionCurrenciesResult>(
                                                   std::move(done), [profileId](const FunctionCurrenciesResult& reply,
                                                                                QRVGetCurrenciesResult& result) {
                                                     result.TargetID = profileId;
                                                     result.Currencies = reply.Currencies;
                                                   }));
}

void QRVCurrencyModule::AddCurrencyToProfile(const std::string& code, int amount,
                                             CurrencyCallback<QRVUpdateCurrencyResult> done) {
  Change(true, OwnProfile(), code, amount, std::move(done));
}

void QRVCurrencyModule::AddCurrencyToProfile(const std::string& profileId, const std::string& code, int amount,
                                             CurrencyCallback<QRVUpdateCurrencyResult> done) {
  Change(true, profileId, code, amount, std::move(done));
}

void QRVCurrencyModule::SubtractCurrencyFromProfile(const std::string& code, int amount,
                                                    CurrencyCallback<QRVUpdateCurrencyResult> done) {
  Change(false, OwnProfile(), code, amount, std::move(done));
}

void QRVCurrencyModule::SubtractCurrencyFromProfile(const std::string& profileId, const std::string& code, int amount,
                                                    CurrencyCallback<QRVUpdateCurrencyResult> done) {
  Change(false, profileId, code, amount, std::move(done));
}

// Shared by the four add and subtract methods. If 50 is added to an own balance of 100, `done`
// gets 150 and the event follows with 150, while the cache keeps 100 until the read started by
// ChangeRequest has answered; that read then raises the event once more. For another profile there
// is neither an event nor a read.
void QRVCurrencyModule::Change(bool add, const std::string& profileId, const std::string& code, int amount,
                               CurrencyCallback<QRVUpdateCurrencyResult> done) {
  // The event follows the caller's callback, so it is raised from the callback that the module hands on.
  const bool own = profileId == OwnProfile();
  auto answer = [this, own, done = std::move(done)](const QRVUpdateCurrencyResult& result) {
    if (done) done(result);
    if (result.IsSuccess && own) OnCurrencyUpdated(result.UpdatedCurrency);
  };
  auto handlers = FunctionUtils::Answer<QRVUpdateCurrencyResult, FunctionChangeCurrencyResult>(
      std::move(answer), [this, own](const FunctionChangeCurrencyResult& reply, QRVUpdateCurrencyResult& result) {
        // A read again, whose event comes later, then the reply's own balance at once.
        if (own) ChangeRequest(reply.UpdatedCurrency.Code);
        result.TargetID = reply.TargetID;
        result.UpdatedCurrency = reply.UpdatedCurrency;
        result.BalanceChange = reply.BalanceChange;
      });
  // `handlers` is moved into exactly one of the two calls, as the return keeps the second from
  // running.
  if (add) return SvcCurrency->AddProfileCurrerncy(profileId, code, amount, std::move(handlers));
  SvcCurrency->SubtractProfileCurrerncy(profileId, code, amount, std::move(handlers));
}

void QRVCurrencyModule::GetCurrenciesPacks(CurrencyCallback<QRVGetCurrenciesPacksResult> done) {
  GetPacksByTag({}, std::move(done));
}

void QRVCurrencyModule::GetPacksByTag(const std::string& tag, CurrencyCallback<QRVGetCurrenciesPacksResult> done) {
  SvcCurrency->GetCurrenciesPacks(
      tag, FunctionUtils::Answer<QRVGetCurrenciesPacksResult, FunctionCatalogItemsResult>(
               std::move(done), [tag](const FunctionCatalogItemsResult& reply, QRVGetCurrenciesPacksResult& result) {
                 for (const auto& item : reply.Items) {
                   QRVCurrencyPack pack(item);
                   // The reply is filtered here as well, by the tag each pack reports, so packs
                   // with another tag are dropped even if the server sent them. An empty tag keeps
                   // every pack.
                   if (tag.empty() || pack.Tag() == tag) result.Packs.push_back(std::move(pack));
                 }
               }));
}

void QRVCurrencyModule::GrantCurrencyPack(const std::string& packId, CurrencyCallback<QRVGrandPackResult> done) {
  SvcCurrency->GrantCurrencyPack(
      OwnProfile(), packId,
      FunctionUtils::Answer<QRVGrandPackResult, FunctionGrantCurrencyPackResult>(
          std::move(done), [this](const FunctionGrantCurrencyPackResult& reply, QRVGrandPackResult& result) {
            // The reply lists what was granted, so the balances themselves are read again: one
            // read for all codes, then one event for each code found, in the map's order. An empty
            // grant still causes the read, but no event.
            std::vector<std::string> codes;
            codes.reserve(reply.GrantedCurrencies.size());
            for (const auto& [code, amount] : reply.GrantedCurrencies) codes.push_back(code);
            ChangeRequest(codes);
            result.ProfileID = reply.ProfileID;
            result.GrantedCurrencies = reply.GrantedCurrencies;
          }));
}

// Naming the vector type selects the other overload, which does the work.
void QRVCurrencyModule::ChangeRequest(const std::string& code) { ChangeRequest(std::vector<std::string>{code}); }

// `codes` is captured by value because the reply may come after the caller's vector is gone. The
// cache already holds the new balances when the events are raised. A failed read raises none, and
// a code listed twice is told twice.
void QRVCurrencyModule::ChangeRequest(const std::vector<std::string>& codes) {
  GetProfileCurrencies([this, codes](const QRVGetCurrenciesResult& result) {
    if (!result.IsSuccess) return;
    for (const auto& code : codes) {
      if (const auto found = result.Currencies.find(code); found != result.Currencies.end()) {
        OnCurrencyUpdated(found->second);
      }
    }
  });
}

// The balances decide which currencies exist: a refill record whose code has no balance is
// ignored, and a balance without a record stays as Default made it. A balance of 3 with a
// RechargeMax of 5 becomes a currency that shows as "3/5".
void QRVCurrencyModule::ParseCurrencies(const Json& balances, const Json& rechargeTimes) {
  CurrencyMap currencies;
  for (const auto& [code, amount] : balances.Members()) {
    QRVCurrency currency = QRVCurrency::Default(code);
    currency.Value = amount.IntOr(0);
    if (const Json* recharge = rechargeTimes.Find(code)) {
      RechargeRecord record;
      JsonPlugin::FromJsonValue(*recharge, record);
      currency.Rechargeable = true;
      currency.MaxRecharge = record.RechargeMax;
      currency.RechargeTime = record.RechargeTime;
      currency.SecondsToRecharge = record.SecondsToRecharge;
    }
    currencies[code] = std::move(currency);
  }
  // The cache is replaced only after everything has been read, so an exception on the way leaves
  // the earlier one whole.
  _cache = std::move(currencies);
}

void QRVCurrencyModule::OnLoggedIn(const QRVLoginResult& login) {
  // Without PreloadCurrency the login's balances are ignored, and the cache waits for the first
  // read of the own profile.
  if (!login.IsSuccess || !AuthData || !AuthData->PreloadCurrency) return;
  const Json& payload = login.Result.infoPayload;
  try {
    // An exception must not leave this handler, which runs inside the login event; unreadable
    // balances cost only the preload, not the login.
    ParseCurrencies(payload["VirtualCurrency"], payload["VirtualCurrencyRechargeTimes"]);
  } catch (const std::exception& problem) {
    Log::Warning("[QRVCurrencyModule] The login's balances did not read: {}", problem.what());
  }
}

}  // namespace velkor::backend
