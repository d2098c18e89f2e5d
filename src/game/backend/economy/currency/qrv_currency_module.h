/*
 * Declares the currency module, the interface the game uses it through, the adapter below it and
 * the records that pass between them. The Function... records describe their fields for reading
 * the server's replies, while the QRV... results built from them carry success or failure to the
 * callers' callbacks. Code elsewhere holds an ICurrency, asks for reads or changes with a
 * callback, and listens to OnCurrencyUpdated for balances of the logged-in profile.
 * QRVCurrencyModule implements this over an ISvcCurrency and keeps the last balances in an
 * optional map, where no value means that none are loaded.
 */
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/format/qrv_error.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/economy/currency/qrv_currency_pack.h"
#include "game/backend/economy/qrv_currency.h"

namespace velkor::backend {

// Only pointers and references to these types appear below, so declaring them is enough and the
// auth and profile headers stay out of this one.
class AuthData;
class IAuth;
class IProfile;
struct QRVLoginResult;

using CurrencyMap = std::map<std::string, QRVCurrency>;

// The reply as it is read from the server; it is copied into a QRVGetCurrenciesResult before a
// caller sees it.
struct FunctionCurrenciesResult {
  std::string TargetID;
  CurrencyMap Currencies;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, TargetID, Currencies); }
};

struct FunctionChangeCurrencyResult {
  // The profile that was changed, as the reply names it, and not a copy of the id that was asked
  // for.
  std::string TargetID;
  int BalanceChange = 0;
  QRVCurrency UpdatedCurrency;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, TargetID, BalanceChange, UpdatedCurrency); }
};

struct QRVGetCurrenciesResult : QRVBaseResult {
  std::string TargetID;  ///< the profile read
  CurrencyMap Currencies;
};

struct QRVUpdateCurrencyResult : QRVBaseResult {
  std::string TargetID;
  int BalanceChange = 0;
  QRVCurrency UpdatedCurrency;  ///< the balance after the change
};

struct QRVGetCurrenciesPacksResult : QRVBaseResult {
  std::vector<QRVCurrencyPack> Packs;
};

struct QRVGrandPackResult : QRVBaseResult {
  std::string ProfileID;
  // Code to granted amount. The new balances are not in here; they arrive through
  // OnCurrencyUpdated once the module has read them again.
  std::map<std::string, std::uint32_t> GrantedCurrencies;
};

// The result is passed by const reference, so a callback that needs it later has to copy it.
template <class Result>
using CurrencyCallback = std::function<void(const Result& result)>;

/// The adapter of the currencies: one cloud function for each operation.
class ISvcCurrency {
 public:
  virtual ~ISvcCurrency() = default;
  virtual void AddProfileCurrerncy(const std::string& profileId, const std::string& code, int amount,
                                   FunctionHandlers handlers) = 0;
  virtual void SubtractProfileCurrerncy(const std::string& profileId, const std::string& code, int amount,
                                        FunctionHandlers handlers) = 0;
  virtual void GetProfileCurrencies(const std::string& profileId, FunctionHandlers handlers) = 0;
  virtual void GetCurrenciesPacks(const std::string& tag, FunctionHandlers handlers) = 0;
  virtual void GrantCurrencyPack(const std::string& profileId, const std::string& packId,
                                 FunctionHandlers handlers) = 0;
};

// SvcExecuter brings Execute and the lookup by type that Init uses; ISvcCurrency is the side the
// module calls.
class SvcCurrency final : public SvcExecuter, public ISvcCurrency {
 public:
  SvcCurrency() = default;
  void AddProfileCurrerncy(const std::string& profileId, const std::string& code, int amount,
                           FunctionHandlers handlers) override;
  void SubtractProfileCurrerncy(const std::string& profileId, const std::string& code, int amount,
                                FunctionHandlers handlers) override;
  void GetProfileCurrencies(const std::string& profileId, FunctionHandlers handlers) override;
  void GetCurrenciesPacks(const std::string& tag, FunctionHandlers handlers) override;
  void GrantCurrencyPack(const std::string& profileId, const std::string& packId, FunctionHandlers handlers) override;
};

/// The player's currencies for the rest of the game.
class ICurrency {
 public:
  virtual ~ICurrency() = default;

  /// A balance of the logged-in profile was read again or changed.
  Signal<const QRVCurrency&> OnCurrencyUpdated;

  // Empty until balances have been loaded, and again after a logout. A map without entries is
  // different: it means that the balances were loaded and there are none.
  virtual const std::optional<CurrencyMap>& CacheCurrencies() const = 0;
  /// The cached balance of `code`, or a balance of 0.
  virtual QRVCurrency GetFromCache(const std::string& code) const = 0;

  // Reads the logged-in profile and refreshes the cache; the overload with an id does not touch
  // it.
  virtual void GetProfileCurrencies(CurrencyCallback<QRVGetCurrenciesResult> done) = 0;
  virtual void GetProfileCurrencies(const std::string& profileId, CurrencyCallback<QRVGetCurrenciesResult> done) = 0;
  /// `amount` is positive: what to add, or to take.
  virtual void AddCurrencyToProfile(const std::string& code, int amount,
                                    CurrencyCallback<QRVUpdateCurrencyResult> done) = 0;
  // OnCurrencyUpdated is raised only if `profileId` is the logged-in profile's.
  virtual void AddCurrencyToProfile(const std::string& profileId, const std::string& code, int amount,
                                    CurrencyCallback<QRVUpdateCurrencyResult> done) = 0;
  virtual void SubtractCurrencyFromProfile(const std::string& code, int amount,
                                           CurrencyCallback<QRVUpdateCurrencyResult> done) = 0;
  virtual void SubtractCurrencyFromProfile(const std::string& profileId, const std::string& code, int amount,
                                           CurrencyCallback<QRVUpdateCurrencyResult> done) = 0;
  virtual void GetCurrenciesPacks(CurrencyCallback<QRVGetCurrenciesPacksResult> done) = 0;
  // An empty tag gives every pack, just as GetCurrenciesPacks does.
  virtual void GetPacksByTag(const std::string& tag, CurrencyCallback<QRVGetCurrenciesPacksResult> done) = 0;
  // The pack goes to the logged-in profile; there is no overload for another one.
  virtual void GrantCurrencyPack(const std::string& packId, CurrencyCallback<QRVGrandPackResult> done) = 0;

  /// Reads the balances again after a change that another module made, and tells of `code`'s.
  virtual void ChangeRequest(const std::string& code) = 0;
  /// The same, telling of each code in order; codes the reply lacks are skipped.
  virtual void ChangeRequest(const std::vector<std::string>& codes) = 0;
};

/// The currency module: made once by the registry, it keeps the last balances of the logged-in profile.
class QRVCurrencyModule final : public QRVModule, public ICurrency {
 public:
  QRVCurrencyModule() = default;

  const std::optional<CurrencyMap>& CacheCurrencies() const override { return _cache; }
  QRVCurrency GetFromCache(const std::string& code) const override;

  void GetProfileCurrencies(CurrencyCallback<QRVGetCurrenciesResult> done) override;
  void GetProfileCurrencies(const std::string& profileId, CurrencyCallback<QRVGetCurrenciesResult> done) override;
  void AddCurrencyToProfile(const std::string& code, int amount,
                            CurrencyCallback<QRVUpdateCurrencyResult> done) override;
  void AddCurrencyToProfile(const std::string& profileId, const std::string& code, int amount,
                            CurrencyCallback<QRVUpdateCurrencyResult> done) override;
  void SubtractCurrencyFromProfile(const std::string& code, int amount,
                                   CurrencyCallback<QRVUpdateCurrencyResult> done) override;
  void SubtractCurrencyFromProfile(const std::string& profileId, const std::string& code, int amount,
                                   CurrencyCallback<QRVUpdateCurrencyResult> done) override;
  void GetCurrenciesPacks(CurrencyCallback<QRVGetCurrenciesPacksResult> done) override;
  void GetPacksByTag(const std::string& tag, CurrencyCallback<QRVGetCurrenciesPacksResult> done) override;
  void GrantCurrencyPack(const std::string& packId, CurrencyCallback<QRVGrandPackResult> done) override;
  void ChangeRequest(const std::string& code) override;
  void ChangeRequest(const std::vector<std::string>& codes) override;

  /// Replaces the cache.
  void ParseCurrencies(CurrencyMap currencies) { _cache = std::move(currencies); }
  /// Makes the cache of a login's balances ("VirtualCurrency": code -> amount) and refill records
  /// ("VirtualCurrencyRechargeTimes": code -> {"RechargeMax", "RechargeTime", "SecondsToRecharge"}).
  void ParseCurrencies(const Json& balances, const Json& rechargeTimes);

  // Resets to no value rather than to an empty map, so a panel opened after a logout waits for the
  // next login instead of showing no rows for good.
  void OnLogout() override { _cache.reset(); }

  // This and the next three pointers are not owned. They are null until Init sets them, and the
  // request methods use SvcCurrency without a test.
  ISvcCurrency* SvcCurrency = nullptr;
  IProfile* Profile = nullptr;
  IAuth* Auth = nullptr;
  // Written with `backend::` because the member takes the same name as its type, which the class
  // would otherwise hide.
  const backend::AuthData* AuthData = nullptr;

 protected:
  void Init() override;

 private:
  // The common path of the add and subtract methods; `add` picks the cloud function.
  void Change(bool add, const std::string& profileId, const std::string& code, int amount,
              CurrencyCallback<QRVUpdateCurrencyResult> done);
  void OnLoggedIn(const QRVLoginResult& login);
  // The profile module's id or, while that is still empty, the id of the session.
  const std::string& OwnProfile() const;

  // Replaced as a whole by a login, a read of the own profile or ParseCurrencies, and never edited
  // entry by entry. None of these writes raises OnCurrencyUpdated by itself.
  std::optional<CurrencyMap> _cache;
  // Holds the subscription to the login event, whose handler captures `this`.
  Connection _loggedIn;
};

}  // namespace velkor::backend
