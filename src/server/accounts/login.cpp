#include "server/accounts/login.h"

#include "server/accounts/sessions.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/leaderboards/statistics_store.h"
#include "server/functions/profile/profile_store.h"
#include "server/functions/title_data/title_data.h"

namespace velkor::server {

protocol::InfoPayload InfoPayloadOf(Transaction& db, const ServerContent& content, const AccountRow& account,
                                    const protocol::InfoRequest& request) {
  auto payload = Json::Object();
  if (request.getAccountInfo) payload.Set("AccountInfo", protocol::ToJson(InfoOf(db, account)));
  if (request.getPlayerProfile) {
    payload.Set("PlayerProfile", Json::Object({{"PlayerId", account.profileId},
                                               {"DisplayName", account.displayName},
                                               {"Created", IsoTime(account.createdMs)}}));
  }
  if (request.getTitleData) {
    auto titleData = Json::Object();
    for (const auto& [key, text] : PublicTitleData(content)) titleData.Set(key, text);
    payload.Set("TitleData", std::move(titleData));
  }
  if (request.getUserData) payload.Set("UserData", AllUserData(db, account.profileId));
  if (request.getInventory) payload.Set("Inventory", ListItems(db, account.profileId));
  if (request.getStatistics) {
    auto statistics = Json::Array();
    for (const auto& held : StatisticsOf(db, content, account.profileId)) {
      statistics.Push(Json::Object({{"StatisticName", held.name}, {"Value", held.value}, {"Version", held.version}}));
    }
    payload.Set("Statistics", std::move(statistics));
  }
  if (request.getVirtualCurrency) {
    payload.Set("VirtualCurrency", CurrencyBalances(db, content, account.profileId));
    // No currency of this game refills by itself.
    payload.Set("VirtualCurrencyRechargeTimes", Json::Object());
  }
  return payload;
}

protocol::LoginResult CompleteLogin(Transaction& db, const ServerContent& content, AccountRow account,
                                    const AccountSettings& settings, const protocol::InfoRequest& info,
                                    bool newlyCreated) {
  if (const bool listed = settings.ListsOperator(account); listed != account.isOperator) {
    SetOperator(db, account.profileId, listed);
    account.isOperator = listed;
  }
  const auto now = NowMs();
  protocol::LoginResult result;
  result.profileId = account.profileId;
  result.sessionToken = OpenSession(db, account.profileId, now + settings.sessionSeconds * 1000);
  result.entityId = account.entityId;
  result.newlyCreated = newlyCreated;
  result.infoPayload = InfoPayloadOf(db, content, account, info);
  return result;
}

}  // namespace velkor::server
