#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/core/title_data/title_data.h"

namespace velkor::backend {

template <class Result>
using TitleCallback = std::function<void(const Result& result)>;

/// The adapter of the title data: two cloud functions.
class ISvcTitle {
 public:
  virtual ~ISvcTitle() = default;
  /// "GetAllTitleData", with no profile named.
  virtual void GetAllTitleData(FunctionHandlers handlers) = 0;
  /// "GetTitleDataByKey".
  virtual void GetTitleDataByKey(const std::string& key, FunctionHandlers handlers) = 0;
};

class SvcTitleData final : public SvcExecuter, public ISvcTitle {
 public:
  SvcTitleData() = default;
  void GetAllTitleData(FunctionHandlers handlers) override;
  void GetTitleDataByKey(const std::string& key, FunctionHandlers handlers) override;
};

/// The title data and its cache, which the login fills, a refresh replaces, and a logout empties. The typed reads
/// are templates over the record reads that the interface holds.
class ITitleModule {
 public:
  virtual ~ITitleModule() = default;

  /// One entry from the server, its content read as a T; the cache is not changed.
  template <class T>
  void GetTitleDataByKey(const std::string& key, TitleCallback<QRVGetTitleDataResult<T>> callback);
  virtual void GetAllTitleData(TitleCallback<QRVGetAllTitleDataResult> callback) = 0;
  /// Replaces the whole cache with the server's title data; a failure keeps it as it was.
  virtual void UpdateCacheFromServer(TitleCallback<QRVBaseResult> callback) = 0;
  /// The cached entry's content read as a T, or nothing, without a call. Content that does not read as a T is
  /// nothing too.
  template <class T>
  std::optional<T> GetFromCacheByKey(const std::string& key) const;
  virtual const std::map<std::string, QRVTitleData>& GetAllFromCache() const = 0;

  /// One entry from the server as it is stored.
  virtual void GetTitleRecordByKey(const std::string& key,
                                   TitleCallback<QRVGetTitleDataResult<QRVTitleData>> callback) = 0;
  virtual const QRVTitleData* FindInCache(const std::string& key) const = 0;
};

class QRVTitleDataModule final : public QRVModule, public ITitleModule {
 public:
  QRVTitleDataModule() = default;

  void GetAllTitleData(TitleCallback<QRVGetAllTitleDataResult> callback) override;
  void UpdateCacheFromServer(TitleCallback<QRVBaseResult> callback) override;
  const std::map<std::string, QRVTitleData>& GetAllFromCache() const override { return TitleCache; }
  void GetTitleRecordByKey(const std::string& key,
                           TitleCallback<QRVGetTitleDataResult<QRVTitleData>> callback) override;
  const QRVTitleData* FindInCache(const std::string& key) const override;

  /// The cache becomes the entries of these stored texts; the login hands over those of its combined info.
  void ParseData(const std::map<std::string, std::string>& data);
  void ClearCache() { TitleCache.clear(); }

  void OnLogout() override { ClearCache(); }

  ISvcTitle* SvcTitle = nullptr;
  std::map<std::string, QRVTitleData> TitleCache;

 protected:
  void Init() override;
};

template <class T>
void ITitleModule::GetTitleDataByKey(const std::string& key, TitleCallback<QRVGetTitleDataResult<T>> callback) {
  GetTitleRecordByKey(key, [callback = std::move(callback)](const QRVGetTitleDataResult<QRVTitleData>& record) {
    QRVGetTitleDataResult<T> result;
    result.IsSuccess = record.IsSuccess;
    result.Error = record.Error;
    result.QRVTitleData = record.QRVTitleData;
    if (record.IsSuccess) {
      try {
        result.Data = record.QRVTitleData.template GetCustomData<T>();
      } catch (const std::exception& problem) {
        result.Fail(FunctionUtils::UnreadableReply("GetTitleDataByKey", problem.what()));
      }
    }
    if (callback) callback(result);
  });
}

template <class T>
std::optional<T> ITitleModule::GetFromCacheByKey(const std::string& key) const {
  const QRVTitleData* found = FindInCache(key);
  if (!found) return std::nullopt;
  try {
    return found->template GetCustomData<T>();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace velkor::backend
