/*
 * Fetches title data through two cloud functions and keeps a map of entries that lookups read
 * without a call. SvcTitleData turns a request into an Execute call, and QRVTitleDataModule wraps
 * the caller's callback in handlers that turn the reply's stored texts into entries. Init has to
 * run before a fetch, since it sets the SvcTitle pointer that fetches go through.
 * UpdateCacheFromServer and ParseData each replace TitleCache whole, while the plain fetches leave
 * it alone.
 */
#include "game/backend/core/title_data/qrv_title_data_module.h"

#include "game/backend/core/format/cloud_functions.h"

namespace velkor::backend {

void SvcTitleData::GetAllTitleData(FunctionHandlers handlers) {
  Execute(CloudFunctions::GetAllTitleDataMethod, FunctionBaseRequest{}, std::move(handlers));
}

void SvcTitleData::GetTitleDataByKey(const std::string& key, FunctionHandlers handlers) {
  FunctionKeyRequest request;
  request.Key = key;
  Execute(CloudFunctions::GetTitleDataByKeyMethod, request, std::move(handlers));
}

void QRVTitleDataModule::Init() {
  SvcTitle = &SvcExecuter::Get<SvcTitleData>();
  TitleCache.clear();
}

void QRVTitleDataModule::GetTitleRecordByKey(const std::string& key,
                                             TitleCallback<QRVGetTitleDataResult<QRVTitleData>> callback) {
  using Result = QRVGetTitleDataResult<QRVTitleData>;
  SvcTitle->GetTitleDataByKey(key,
                              FunctionUtils::Answer<Result, FunctionTitleDataByKeyResult>(
                                  std::move(callback), [](const FunctionTitleDataByKeyResult& reply, Result& result) {
                                    result.QRVTitleData = ReadTitleData(reply.RawData);
                                    result.Data = result.QRVTitleData;
                                  }));
}

void QRVTitleDataModule::GetAllTitleData(TitleCallback<QRVGetAllTitleDataResult> callback) {
  SvcTitle->GetAllTitleData(FunctionUtils::Answer<QRVGetAllTitleDataResult, FunctionGetAllTitleDataResult>(
      std::move(callback), [](const FunctionGetAllTitleDataResult& reply, QRVGetAllTitleDataResult& result) {
        result.DataDictionary = TitleDataContainer(&reply.Data).GetAll();
      }));
}

void QRVTitleDataModule::UpdateCacheFromServer(TitleCallback<QRVBaseResult> callback) {
  // The lambda holds this until the reply comes, so the module has to outlive the request.
  GetAllTitleData([this, callback = std::move(callback)](const QRVGetAllTitleDataResult& all) {
    // The cache is replaced before the callback runs, so a callback that looks up a key sees the
    // new entries.
    if (all.IsSuccess) TitleCache = all.DataDictionary;
    if (callback) callback(all);
  });
}

// The pointer leads into TitleCache itself and dangles once the cache is replaced or cleared.
const QRVTitleData* QRVTitleDataModule::FindInCache(const std::string& key) const {
  const auto found = TitleCache.find(key);
  return found == TitleCache.end() ? nullptr : &found->second;
}

void QRVTitleDataModule::ParseData(const std::map<std::string, std::string>& data) {
  TitleCache = TitleDataContainer(&data).GetAll();
}

}  // namespace velkor::backend
