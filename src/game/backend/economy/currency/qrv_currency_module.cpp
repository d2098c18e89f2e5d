#include "game/backend/economy/currency/qrv_currency_module.h"

#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/core/service/backend_service.h"

namespace velkor::backend {
namespace {

struct FunctionChangeCurrencyRequest {
  std::string ProfileID;
  std::string Code;
  int Amount = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, Code, Amount); }
};

struct FunctionCurrenciesResult {
  std::string TargetID;
  std::map<std::string, QRVCurrency> Currencies;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, TargetID, Currencies); }
};

struct FunctionChangeCurrencyResult {
  std::string TargetID;
  int BalanceChange = 0;
  QRVCurrency UpdatedCurrency;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, TargetID, BalanceChange, UpdatedCurrency); }
};

std::string OwnProfile() { return BackendService::Instance().Session().profileId; }

}  // namespace

void QRVCurrencyModule::GetProfileCurrencies(std::function<void(const QRVGetCurrenciesResult&)> done) {
  const std::string profileId = OwnProfile();
  SvcExecuter::ExecuteJson(
      CloudFunctions::GetProfileCurrencyMethod, Json::Object({{"ProfileID", profileId}}),
      FunctionUtils::Answer<QRVGetCurrenciesResult, FunctionCurrenciesResult>(
          std::move(done), [profileId](const FunctionCurrenciesResult& reply, QRVGetCurrenciesResult& result) {
            result.TargetID = profileId;
            result.Currencies = reply.Currencies;
          }));
}

void QRVCurrencyModule::ChangeRequest(const std::string& code) {
  GetProfileCurrencies([this, code](const QRVGetCurrenciesResult& result) {
    if (!result.IsSuccess) return;
    if (const auto found = result.Currencies.find(code); found != result.Currencies.end()) {
      OnCurrencyUpdated(found->second);
    }
  });
}

void QRVCurrencyModule::AddCurrencyToProfile(const std::string& code, int amount,
                                             std::function<void(const QRVUpdateCurrencyResult&)> done) {
  Change(CloudFunctions::AddProfileVirtualCurrencyMethod, code, amount, std::move(done));
}

void QRVCurrencyModule::SubtractCurrencyFromProfile(const std::string& code, int amount,
                                                    std::function<void(const QRVUpdateCurrencyResult&)> done) {
  Change(CloudFunctions::SubtractProfileVirtualCurrencyMethod, code, amount, std::move(done));
}

void QRVCurrencyModule::Change(std::string_view function, const std::string& code, int amount,
                               std::function<void(const QRVUpdateCurrencyResult&)> done) {
  SvcExecuter::Execute(
      function, FunctionChangeCurrencyRequest{OwnProfile(), code, amount},
      FunctionUtils::Answer<QRVUpdateCurrencyResult, FunctionChangeCurrencyResult>(
          std::move(done), [this](const FunctionChangeCurrencyResult& reply, QRVUpdateCurrencyResult& result) {
            result.UpdatedCurrency = reply.UpdatedCurrency;
            result.BalanceChange = reply.BalanceChange;
            OnCurrencyUpdated(reply.UpdatedCurrency);
          }));
}

}  // namespace velkor::backend
