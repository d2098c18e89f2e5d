#pragma once

// Title data: the game-wide configuration that the server keeps under text keys, the same for every player. Each
// entry is a `QRVTitleData` whose content is a JSON object of a class the game chooses.

#include <map>
#include <string>
#include <string_view>

#include "game/backend/core/format/function_records.h"

namespace velkor::backend {

/// One entry. Its content is kept as plain JSON.
class QRVTitleData final : public ICustomData {
 public:
  std::string DataKey;
  std::string ClassName;  ///< `CustomDataClassName` on the wire
  std::string RawData;    ///< `CustomRawData` on the wire

  std::string CustomDataClassName() const override { return ClassName; }
  std::string CustomRawData() const override { return RawData; }
  /// Title data keeps its content plain.
  void CompressCustomData() override {}

  void Describe(RecordFields& fields) {
    fields.Add("DataKey", DataKey);
    fields.Add("CustomDataClassName", ClassName);
    fields.Add("CustomRawData", RawData);
  }
};

/// The base of typed title-data content.
struct TitleCustomData : QRVBaseCustomData {
  TitleCustomData() { Space = 10; }

  void Describe(RecordFields& fields) { QRVBaseCustomData::Describe(fields); }
};

/// Entries by their title-data key.
class TitleDataContainer {
 public:
  TitleDataContainer() = default;
  /// Reads every stored text (wrapper text or plain JSON) into its entry, kept under the map's key whatever the
  /// entry's own `DataKey`. An entry that cannot be read is logged and left out.
  explicit TitleDataContainer(const std::map<std::string, std::string>* stored);

  void Add(const std::string& key, QRVTitleData record) { TitleData[key] = std::move(record); }
  void Add(QRVTitleData record) { TitleData[record.DataKey] = std::move(record); }
  void Remove(const std::string& key) { TitleData.erase(key); }
  const std::map<std::string, QRVTitleData>& GetAll() const { return TitleData; }

  std::map<std::string, QRVTitleData> TitleData;
};

/// One stored text as an entry: wrapper text, or plain JSON when it is none. Throws `JsonError` when it is neither.
QRVTitleData ReadTitleData(std::string_view stored);

/// The keys of the title data.
namespace TitleKeys {
// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
inline constexpr std::string_view LevelTitleDataKey = "QRVLevelTable";
inline constexpr std::string_view ProfileAvatarsTableKey = "QRVProfileAvatarsTable";
inline constexpr std::string_view ItemsCategoriesKey = "QRVCategories";
inline constexpr std::string_view PackCategoriesKey = "QRVPackCategories";
inline constexpr std::string_view LootboxesCategoriesKey = "QRVLutBoxesCategories";
inline constexpr std::string_view ItemsRecipeKey = "QRVItemsRecipeKey";
inline constexpr std::string_view ItemsUpgradeKey = "QRVItemsUpgradesKey";
inline constexpr std::string_view ChatDataKey = "QRVChatData";
inline constexpr std::string_view FriendsDataKey = "QRVFriendsData";
inline constexpr std::string_view StoreKey = "QRVStore";
inline constexpr std::string_view AchievementsTitleKey = "QRVAchievements";
inline constexpr std::string_view ClanTaskTitleKey = "QRVClanTask";
inline constexpr std::string_view ProfileTasksTitleKey = "QRVProfileTasks";
inline constexpr std::string_view CalendarTitleKey = "QRVCalendarContainer";
inline constexpr std::string_view RouletteTitleKey = "QRVRoulette";
inline constexpr std::string_view BattlePassDataKey = "QRVBattlePass";
inline constexpr std::string_view NotificationsDataKey = "QRVNotifications";
inline constexpr std::string_view EventsDataKey = "QRVEvents";
inline constexpr std::string_view ClanMetaDataKey = "QRVClanData";
inline constexpr std::string_view LootboxGeneralDataKey = "QRVLootboxGeneralData";
inline constexpr std::string_view LootboxTableKey = "QRVLootboxTable";
// The server's own: it never serves them.
inline constexpr std::string_view FunctionMasterKey = "QRVFunctionsMasterKey";
inline constexpr std::string_view FunctionURLKey = "QRVFunctionsURLKey";
inline constexpr std::string_view FunctionStorageConnectionStringKey = "QRVStorageConnectionString";
// NOLINTEND(readability-identifier-naming)
}  // namespace TitleKeys

// ---- results ----

struct QRVGetAllTitleDataResult : QRVBaseResult {
  std::map<std::string, QRVTitleData> DataDictionary;
};

template <class T>
struct QRVGetTitleDataResult : QRVBaseResult {
  T Data{};
  backend::QRVTitleData QRVTitleData;
};

// ---- replies ----

struct FunctionGetAllTitleDataResult {
  std::map<std::string, std::string> Data;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Data); }
};

struct FunctionTitleDataByKeyResult {
  std::string Key;
  std::string RawData;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Key, RawData); }
};

}  // namespace velkor::backend
