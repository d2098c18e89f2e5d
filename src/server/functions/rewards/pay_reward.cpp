/*
 * Pays a reward record to a player and builds the receipt of what was given. Currencies go first,
 * then experience, then items and crates, whose own currencies join the same totals. A separate
 * check throws on unknown ids and on amounts below 1; the payment does not repeat it.
 */
#include "server/functions/rewards/pay_reward.h"

#include <algorithm>

#include "server/content/server_content.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/profile/profile_levels.h"

namespace velkor::server {

Json PayPlayerReward(Transaction& db, const ServerContent& content, std::string_view profileId, const Json& reward) {
  auto granted = Json::Object();
  for (const auto& [code, amount] : reward["BundledVirtualCurrencies"].Members()) {
    const auto added = GrantCurrency(db, content, profileId, code, amount.Int64Or(0));
    // The receipt counts what GrantCurrency returns, not the amount in the record.
    if (added > 0) granted.Set(code, granted[code].Int64Or(0) + added);
  }
  if (reward["AddExpirience"].BoolOr(false) && reward["ExpirienceValue"].Int64Or(0) >= 1) {
    AddExperience(db, content, profileId, std::min(reward["ExpirienceValue"].Int64Or(0), MaxExperiencePerGrant));
  }
  auto items = GrantRewardItems(db, content, profileId, reward);
  // These were paid along with the items, so here they only join the receipt: 50 from the reward
  // and 20 from a pack show as 70.
  for (const auto& [code, amount] : items.currencies) granted.Set(code, granted[code].Int64Or(0) + amount);
  return Json::Object({{"OriginReward", reward.IsObject() ? reward : Json::Object()},
                       {"GrantedInstances", std::move(items.instances)},
                       {"GrantedCurrencies", std::move(granted)}});
}

bool RewardIsEmpty(const Json& reward) {
  // The same test as in PayPlayerReward: change both together, or a reward of experience alone
  // could count as empty.
  const bool experience = reward["AddExpirience"].BoolOr(false) && reward["ExpirienceValue"].Int64Or(0) >= 1;
  return reward["BundledItems"].Size() == 0 && reward["Lootboxes"].Size() == 0 &&
         reward["BundledVirtualCurrencies"].Members().empty() && !experience;
}

void CheckReward(const ServerContent& content, const Json& reward, std::string_view where) {
  // An absent reward passes, but any other value that is not an object is refused.
  if (reward.IsNull()) return;
  if (!reward.IsObject()) throw ContentError(fmt::format("{}: a reward is an object", where));
  for (const char* list : {"BundledItems", "Lootboxes"}) {
    for (const Json& id : reward[list].Items()) {
      if (CatalogRecord(content, id.StringOr()).IsNull()) {
        throw ContentError(fmt::format("{}: the catalogue has no \"{}\"", where, id.StringOr()));
      }
    }
  }
  for (const auto& [code, amount] : reward["BundledVirtualCurrencies"].Members()) {
    if (!CurrencyExists(content, code)) throw ContentError(fmt::format("{}: there is no currency \"{}\"", where, code));
    if (amount.Int64Or(0) < 1) throw ContentError(fmt::format("{}: {} is paid in amounts of 1 or more", where, code));
  }
}

}  // namespace velkor::server
