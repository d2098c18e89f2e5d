/*
 * Works out what a finished match pays and hands it to the player. GrantRewards looks up the
 * mode's reward rule, records what the player's unit did, turns both into gold and experience
 * through RewardFor, and raises the sum for a win on the realistic flight model. It then credits
 * the inventory and the stats, gives out event items and reports the result. The arithmetic is in
 * whole numbers, so fractions are dropped.
 */
#include "game/core/stage/rewards.h"

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "game/core/runtime/unit.h"
#include "game/core/services/online.h"
#include "game/core/services/panels.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

constexpr int KILL_REWARD_CAP = 10;
constexpr int AIR_KILL_REWARD = 140;
constexpr int GROUND_KILL_REWARD = 50;
constexpr int GROUND_KILL_BY_GROUND_REWARD = 70;
constexpr int WAVE_KILL_REWARD = 100;
constexpr int KILL_EXP = 5;
constexpr Reward BOSS_WIN_REWARD{300, 20};
constexpr Reward DRONE_STRIKE_WIN_REWARD{500, 20};
constexpr int REALISTIC_FLIGHT_BONUS_PERCENT = 20;

int PaidKills(const MatchRecord& record) { return std::min(record.kills, KILL_REWARD_CAP); }

/// Kills beyond the cap scale the sum down to the cap's worth.
int KillGold(const MatchRecord& record) {
  const int perGroundKill = record.unitType == UnitType::Ground ? GROUND_KILL_BY_GROUND_REWARD : GROUND_KILL_REWARD;
  // Twelve kills from an aircraft, 4 in the air and 8 on the ground, make 560 + 400 = 960 gold,
  // which the cap scales to 960 * 10 / 12 = 800. Multiplying before dividing keeps the precision,
  // and the division is reached only with more than ten kills, so never with zero.
  const int gold = record.airKills * AIR_KILL_REWARD + record.groundKills * perGroundKill;
  return record.kills > KILL_REWARD_CAP ? gold * KILL_REWARD_CAP / record.kills : gold;
}

/// A loser gets half.
Reward ForKills(int gold, const MatchRecord& record) {
  const int divisor = record.won ? 1 : 2;
  // A loser with three kills gets 3 * 5 / 2 = 7 experience, the half point being dropped.
  return {gold / divisor, PaidKills(record) * KILL_EXP / divisor};
}

MatchRecord RecordOfPlayer(bool won) {
  const Ref<IUnit> unit = Stage::RewardUnit();
  // Without a unit the record keeps the result but has no kills and an undefined type. Rules that
  // pay by the kill then give nothing, while a boss or drone strike win still pays in full.
  if (!unit) return {won};
  return {won, unit->GetUnitType(), unit->killCount, unit->airKillCount, unit->groundKillCount};
}

void GrantEventItem(std::string_view id) {
  const Ref<Item> item = Item::Find(id);
  if (!item) return;
  // The item is added first because equipping depends on owning it. The popup appears whether or
  // not the player had the item before.
  InventoryWrapper::AddItem(item);
  InventoryWrapper::EquipItemIfOwned(item);
  Panels::Get().ShowItemPopup(*item, Panels::Reward::Earned);
}

void ReportWeeklyKills(int kills) {
  if (kills < 1 || !CloudSave::Get().IsLoggedIn()) return;
  Leaderboards::Get().UpdateStatisticPoint("WeeklyKillCount", kills, [](const std::string& error) {
    if (!error.empty()) Log::Warning("Failed to update WeeklyKillCount: {0}", error);
  });
}

}  // namespace

Reward RewardFor(RewardRule rule, const MatchRecord& record) {
  switch (rule) {
    case RewardRule::General: return ForKills(KillGold(record), record);
    case RewardRule::Wave: return ForKills(PaidKills(record) * WAVE_KILL_REWARD, record);
    case RewardRule::Boss: return record.won ? BOSS_WIN_REWARD : Reward{};
    case RewardRule::DroneStrike: return record.won ? DRONE_STRIKE_WIN_REWARD : Reward{};
    // The gift rules end here with no gold or experience; their item is handed out in
    // GrantRewards.
    default: return {};
  }
}

Reward WithRealisticFlightBonus(Reward reward) {
  // A boss win of 300 gold and 20 experience becomes 360 and 24. Small amounts may gain little: 7
  // becomes 8, and anything below 5 stays as it is.
  const auto raised = [](int amount) { return amount + amount * REALISTIC_FLIGHT_BONUS_PERCENT / 100; };
  return {raised(reward.gold), raised(reward.exp)};
}

Reward GrantRewards(GamePlayMode mode, bool playerWon) {
  const RewardRule rule = RulesOf(mode).reward;
  const MatchRecord record = RecordOfPlayer(playerWon);
  Reward reward = RewardFor(rule, record);
  if (playerWon && record.unitType == UnitType::Air && GameSettings::Instance().PlayRealisticAircraft()) {
    reward = WithRealisticFlightBonus(reward);
  }
  InventoryWrapper::AddCurrency(reward.gold);
  StatsWrapper::AddExp(static_cast<float>(reward.exp));
  if (playerWon && rule == RewardRule::ChristmasGift) GrantEventItem(Velkor::Instance->christmasGiftItem);
  if (playerWon && rule == RewardRule::AprilsFoolGift) GrantEventItem(Velkor::Instance->aprilsFoolT72GiftItem);

  using enum Analytics::Progression;
  Analytics::Get().Report(playerWon ? Complete : Fail, "GameMode", EnumName(mode));
  // The leaderboard gets the full kill count, without the cap that limits the pay.
  if (mode != GamePlayMode::CustomMission) ReportWeeklyKills(record.kills);
  return reward;
}

}  // namespace velkor
