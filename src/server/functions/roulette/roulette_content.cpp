/*
 * Reads the roulette's settings from the server content and checks them, stopping at the first
 * fault with an error that names it.
 */
#include "server/functions/roulette/roulette_content.h"

#include <set>
#include <string>

#include "server/content/server_content.h"
#include "server/functions/rewards/pay_reward.h"

namespace velkor::server {

const Json& RouletteFile(const ServerContent& content) { return content.File("roulette"); }

std::int64_t SpinsPerDay(const ServerContent& content) { return RouletteFile(content)["SpinsPerDay"].Int64Or(1); }

void CheckRoulette(const ServerContent& content) {
  const Json& file = RouletteFile(content);
  if (file.IsNull()) return;
  if (SpinsPerDay(content) < 1) throw ContentError("roulette.json: \"SpinsPerDay\" is 1 or more");
  std::set<std::string> ids;
  std::int64_t total = 0;
  for (const Json& position : file["Positions"].Items()) {
    const auto id = position["ID"].StringOr();
    // The insert fails on an id already in the set, which is how a duplicate shows.
    if (id.empty() || !ids.insert(id).second) {
      throw ContentError(fmt::format("roulette.json: the position id \"{}\" is empty or given twice", id));
    }
    // A missing weight reads as 0 and is refused too.
    const auto weight = position["Weight"].Int64Or(0);
    if (weight < 1) throw ContentError(fmt::format("roulette.json: {} has a weight below 1", id));
    total += weight;
    CheckReward(content, position["Reward"], fmt::format("roulette.json: {}", id));
  }
  // The draw casts this total to 32 unsigned bits, which end at 4,294,967,295; the limit keeps the
  // sum from wrapping there.
  if (total > 1'000'000'000) throw ContentError("roulette.json: the weights add up to more than 1,000,000,000");
}

}  // namespace velkor::server
