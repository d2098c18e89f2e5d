#include "server/accounts/login.h"

#include "server/accounts/sessions.h"

namespace velkor::server {

protocol::InfoPayload InfoPayloadOf(Transaction& db, const AccountRow& account, const protocol::InfoRequest& request) {
  auto payload = Json::Object();
  if (request.getAccountInfo) payload.Set("AccountInfo", protocol::ToJson(InfoOf(db, account)));
  if (request.getPlayerProfile) {
    payload.Set("PlayerProfile", Json::Object({{"PlayerId", account.profileId},
                                               {"DisplayName", account.displayName},
                                               {"Created", IsoTime(account.createdMs)}}));
  }
  // TODO(backend): the title-data, statistics, inventory, currency and player-data modules fill these from their own
  // tables; until they exist a login brings them empty.
  if (request.getTitleData) payload.Set("TitleData", Json::Object());
  if (request.getStatistics) payload.Set("Statistics", Json::Array());
  if (request.getUserData) payload.Set("UserData", Json::Object());
  if (request.getInventory) payload.Set("Inventory", Json::Array());
  if (request.getVirtualCurrency) payload.Set("VirtualCurrency", Json::Object());
  return payload;
}

protocol::LoginResult CompleteLogin(Transaction& db, AccountRow account, const AccountSettings& settings,
                                    const protocol::InfoRequest& info, bool newlyCreated) {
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
  result.infoPayload = InfoPayloadOf(db, account, info);
  return result;
}

}  // namespace velkor::server
