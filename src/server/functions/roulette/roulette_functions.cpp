// The roulette: a wheel of reward positions in content/server/roulette.json. The server draws the position by the
// weights, pays its reward and counts the spin in one transaction; the game only shows where the wheel stops. Each
// player has "SpinsPerDay" spins a day (universal time); the spin's row is its receipt, so a spin past the day's
// count is refused by the database.
//
//   {"SpinsPerDay": 1,
//    "Positions": [{"ID", "DisplayName", "Weight", "Reward": {"BundledItems", "Lootboxes",
//                                                            "BundledVirtualCurrencies", ...}}]}

#include <sodium.h>

#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/rewards/pay_reward.h"
#include "server/functions/roulette/roulette_content.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

const RegisterMigration rouletteSpins{2820, "roulette_spins", R"(
CREATE TABLE roulette_spins (
  profile_id TEXT NOT NULL,
  day BIGINT NOT NULL,
  spin BIGINT NOT NULL,
  position_id TEXT NOT NULL,
  spun_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, day, spin)
)
)"};

constexpr std::int64_t MS_PER_DAY = 86'400'000;

Json PositionRecord(const Json& position) {
  return Json::Object({{"ID", position["ID"]},
                       {"DisplayName", position["DisplayName"].StringOr()},
                       {"Weight", position["Weight"].Int64Or(0)},
                       {"Reward", position["Reward"].IsObject() ? position["Reward"] : Json::Object()},
                       {"Events", Json::Object({{"Events", Json::Array()}})}});
}

Json NotConfigured() { return FunctionError(ErrorCode::ROULETTE_NOT_CONFIGURED, "The roulette has no positions"); }

Json GetRouletteTable(FunctionCall& call) {
  const Json& positions = RouletteFile(call.content)["Positions"];
  if (positions.Size() == 0) return NotConfigured();
  auto table = Json::Array();
  for (const Json& position : positions.Items()) table.Push(PositionRecord(position));
  return Json::Object({{"Positions", std::move(table)}});
}

/// A position drawn by weight with the server's own randomness.
const Json& DrawPosition(const Json& positions) {
  std::int64_t total = 0;
  for (const Json& position : positions.Items()) total += position["Weight"].Int64Or(0);
  auto pick = static_cast<std::int64_t>(randombytes_uniform(static_cast<std::uint32_t>(total)));
  for (const Json& position : positions.Items()) {
    pick -= position["Weight"].Int64Or(0);
    if (pick < 0) return position;
  }
  return positions[positions.Size() - 1];
}

Json SpinRoulette(FunctionCall& call) {
  const Json& file = RouletteFile(call.content);
  const Json& positions = file["Positions"];
  if (positions.Size() == 0) return NotConfigured();
  const auto& profileId = call.caller.profileId;
  const auto now = NowMs();
  const auto day = now / MS_PER_DAY;
  const auto spinsPerDay = SpinsPerDay(call.content);
  const auto spun =
      call.db.QueryOne("SELECT COUNT(*) FROM roulette_spins WHERE profile_id = ? AND day = ?", {profileId, day});
  const auto spin = spun ? spun->Int(0) : 0;
  const Json& position = DrawPosition(positions);
  if (spin >= spinsPerDay ||
      call.db.Execute("INSERT INTO roulette_spins (profile_id, day, spin, position_id, spun_ms) VALUES (?, ?, ?, ?, ?) "
                      "ON CONFLICT DO NOTHING",
                      {profileId, day, spin, position["ID"].StringOr(), now}) == 0) {
    return FunctionError(ErrorCode::REWARD_NOT_AVAILAVLE,
                         spinsPerDay == 1 ? "You have spun the wheel today: it turns again at midnight UTC"
                                          : fmt::format("You have spun the wheel {} times today: it turns again at "
                                                        "midnight UTC",
                                                        spinsPerDay));
  }
  return Json::Object({{"RewardResult", PayPlayerReward(call.db, call.content, profileId, position["Reward"])},
                       {"DroppedPosition", PositionRecord(position)}});
}

const RegisterFunction registrations[] = {
    {"GetRouletteTable", Access::Player, &GetRouletteTable},
    {"SpinRoulette", Access::Player, &SpinRoulette, Storage::Writes},
};

}  // namespace
}  // namespace velkor::server
