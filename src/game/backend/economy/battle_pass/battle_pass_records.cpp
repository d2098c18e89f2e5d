/*
 * Works out what a player can see and collect at each level of a battle pass. A
 * `BattlePassLevelInfo` copies the pass, the player's state and one level when it is built, and
 * answers from those copies, so later changes to the originals do not reach it. The daily limit
 * feeds the lock, and the lock feeds the tests for collecting and drawing a reward. The pass's own
 * methods fill in or join its optional lists, and the last functions write countdowns.
 */
#include "game/backend/economy/battle_pass/battle_pass_records.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "engine/ui/localization.h"

namespace velkor::backend {
namespace {

/// The server's dates are the wall clock's, headless too: the daily limit and the countdowns read that clock.
DateTime UtcNow() { return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()); }

// An absent list holds nothing, so a state without one has no reward collected.
bool Contains(const std::optional<std::vector<int>>& list, int value) {
  return list && std::ranges::find(*list, value) != list->end();
}

}  // namespace

std::string BattlePassTicket::GetCatalogID() const { return std::string(CatalogPrefix) + BattlePassID + "." + ID; }

BattlePassTicket& BattlePassInstance::GetFreeTicket() {
  if (!FreeTicket) {
    auto& ticket = FreeTicket.emplace();
    ticket.ID = std::string(FreeTicketID);
    ticket.BattlePassID = ID;
    // The field starts at 0; as a factor, 1 changes nothing.
    ticket.ExpMultiply = 1;
  }
  return *FreeTicket;
}

// Turns an absent list into an empty one that stays in the pass. `AddTicket` and `RemoveTicket`
// may move the tickets, so do not hold references to them across those calls.
std::vector<BattlePassTicket>& BattlePassInstance::GetPaidTickets() {
  if (!PaidTickets) PaidTickets.emplace();
  return *PaidTickets;
}

void BattlePassInstance::AddTicket(BattlePassTicket ticket) { GetPaidTickets().push_back(std::move(ticket)); }

// Takes the ticket's own `ID`, not its catalogue id, and removes the first match. An unknown id
// leaves the tickets as they are.
void BattlePassInstance::RemoveTicket(const std::string& ticketId) {
  if (!PaidTickets) return;
  const auto found = std::ranges::find(*PaidTickets, ticketId, &BattlePassTicket::ID);
  if (found != PaidTickets->end()) PaidTickets->erase(found);
  PaidTickets->shrink_to_fit();
}

// Builds a new list on each call. A position in it is the level index used in this module: after
// 50 main levels the first extra level has index 50.
std::vector<BattlePassLevel> BattlePassInstance::GetLevelTree() const {
  std::vector<BattlePassLevel> tree = LevelTree.value_or(std::vector<BattlePassLevel>{});
  if (ExtraLevelsEnabled && ExtraLevelTree) tree.insert(tree.end(), ExtraLevelTree->begin(), ExtraLevelTree->end());
  return tree;
}

std::vector<BattlePassBankLevel> BattlePassInstance::GetBankLevels(int profilePassLevel, bool available) const {
  std::vector<BattlePassBankLevel> bank;
  const auto tree = GetLevelTree();
  for (int index = 0; index < static_cast<int>(tree.size()); ++index) {
    const auto& reward = tree[static_cast<std::size_t>(index)].BankReward;
    if (!reward || reward->IsEmpty()) continue;
    // The index counts the skipped levels too. With bank rewards at 2 and 5 and the player at
    // level 3, the entry for 2 is reached and the one for 5 is not.
    bank.push_back({index, *reward, profilePassLevel >= index, available});
  }
  return bank;
}

void BattlePassUserData::AddPurchasedTicket(const std::string& ticketId) {
  // Adding a ticket again changes nothing.
  if (std::ranges::find(PurchasedTickets, ticketId) == PurchasedTickets.end()) PurchasedTickets.push_back(ticketId);
}

// ---- a level ----

BattlePassLevelInfo::BattlePassLevelInfo(const BattlePassInstance& instance, const BattlePassUserInfo& state,
                                         const BattlePassLevel& level, int index, int maxIndex)
    : BattlePassID(state.BattlePassID),
      LevelDetail(level),
      LevelIndex(index),
      ProfilePassLevel(state.PlayerLevel),
      ExpOfCurrentLevel(state.ExpOfCurrentLevel),
      ExpStep(instance.ExpStep),
      IsPassActive(state.IsActive),
      PremiumAccess(state.PremiumAccess),
      ExtraLevelAccess(state.ExtraLevelAccess),
      IsExtraLevel(level.IsExtraLevel),
      IsPremiumRewardCollected(Contains(state.CollectedPremiumReward, index)),
      IsDefaultRewardCollected(Contains(state.CollectedSimpleReward, index)),
      IsLast(index == maxIndex),
      MaxIndex(maxIndex),
      PassInstance(instance),
      State(state) {}

bool BattlePassLevelInfo::IsRewardCollected(BattlePassRewardType type) const {
  switch (type) {
    case BattlePassRewardType::PREMIUM: return IsPremiumRewardCollected;
    case BattlePassRewardType::DEFAULT: return IsDefaultRewardCollected;
  }
  // Reached only by a value outside the enum, which counts as not collected.
  return false;
}

const RewardObject* BattlePassLevelInfo::GetReward(BattlePassRewardType type) const {
  const std::optional<RewardObject>* reward = nullptr;
  if (type == BattlePassRewardType::DEFAULT) reward = &LevelDetail.DefaultReward;
  if (type == BattlePassRewardType::PREMIUM) reward = &LevelDetail.PremiumReward;
  // The pointer leads into `LevelDetail`, so it must not be kept past `RebuildLevel` or the life
  // of this object.
  return reward && *reward ? &**reward : nullptr;
}

// Marks only this view. `State` keeps its lists, and `RebuildLevel` reads the marks from them
// again.
void BattlePassLevelInfo::CollectReward(BattlePassRewardType type) {
  if (type == BattlePassRewardType::PREMIUM) IsPremiumRewardCollected = true;
  if (type == BattlePassRewardType::DEFAULT) IsDefaultRewardCollected = true;
}

// Puts another level into the same view. The player's progress and access, `IsLast` and `MaxIndex`
// stay as they were.
void BattlePassLevelInfo::RebuildLevel(const BattlePassLevel& level, int index) {
  LevelDetail = level;
  LevelIndex = index;
  IsExtraLevel = level.IsExtraLevel;
  IsDefaultRewardCollected = Contains(State.CollectedSimpleReward, index);
  IsPremiumRewardCollected = Contains(State.CollectedPremiumReward, index);
}

bool BattlePassLevelInfo::LimitApplies() const {
  // The test for 0 also guards the division in `UnlockDate`, so `LimitApplies` must hold before
  // that is called.
  return PassInstance.TimeLimitedRewardEnabled && PassInstance.AvailableRewardsPerDay != 0 && !State.DisableTimeLimit &&
         State.LimitStartDate.has_value();
}

DateTime BattlePassLevelInfo::UnlockDate() const {
  // Whole-number division opens levels in daily groups: at 3 a day, levels 0 to 2 open at the
  // start, 3 to 5 one day later, and level 7 after two days.
  return State.LimitStartDate.value_or(DateTime{}) +
         std::chrono::days(LevelIndex / PassInstance.AvailableRewardsPerDay);
}

bool BattlePassLevelInfo::IsRewardLockedByTimer(std::optional<DateTime> requestDate) const {
  if (!LimitApplies()) return false;
  // The comparison is strict, so the level is open from the very moment of its unlock date.
  return UnlockDate() > requestDate.value_or(UtcNow());
}

// The countdown names the moment at which the lock lets go: the lock's own date. Counting from the level after it
// would put every first level of a day's group a day late when one level opens a day.
std::optional<DateTime> BattlePassLevelInfo::GetLimitDate(std::optional<DateTime>) const {
  if (!LimitApplies()) return std::nullopt;
  return UnlockDate();
}

bool BattlePassLevelInfo::IsRewardLocked(BattlePassRewardType type) const {
  // False here does not mean collectable: an inactive pass reports no lock, and
  // `IsRewardAvailableToCollect` tests for an active pass itself.
  if (!IsPassActive) return false;
  if (type == BattlePassRewardType::PREMIUM && !PremiumAccess) return true;
  if (IsExtraLevelLocked()) return true;
  return IsRewardLockedByTimer();
}

bool BattlePassLevelInfo::IsRewardAvailableToCollect(BattlePassRewardType type) const {
  if (type != BattlePassRewardType::DEFAULT && type != BattlePassRewardType::PREMIUM) return false;
  if (IsRewardCollected(type)) return false;
  if (type == BattlePassRewardType::PREMIUM && !PremiumAccess) return false;
  // The player's current level counts as reached: at level 3, level 3 can be collected and level 4
  // cannot.
  return ProfilePassLevel >= LevelIndex && IsPassActive && !IsRewardLocked(type);
}

bool BattlePassLevelInfo::RewardIsActive(BattlePassRewardType type) const {
  if (type != BattlePassRewardType::DEFAULT && type != BattlePassRewardType::PREMIUM) return false;
  // A level still ahead is drawn as active unless the timer holds it. Once it is reached, the
  // reward is active only while it can be collected, so a collected one is not.
  const bool ahead = ProfilePassLevel < LevelIndex && !IsRewardLockedByTimer();
  // `ahead` looks at neither access nor the pass, so both are tested again here.
  return (ahead || IsRewardAvailableToCollect(type)) && (type != BattlePassRewardType::PREMIUM || PremiumAccess) &&
         IsPassActive && (!IsExtraLevel || ExtraLevelAccess);
}

// ---- texts ----

std::string BattlePassUtils::SpanLabel(std::string_view lead, DateTime date, DateTime now) {
  using namespace std::chrono;
  const auto span = date - now;
  // The cast drops the part of a day, which the clock below shows: 1 day, 30 minutes and 15.9
  // seconds gives 1 and "00:30:15".
  const auto whole = duration_cast<days>(span).count();
  const auto hms = hh_mm_ss(duration_cast<seconds>(abs(span) % days(1)));
  std::string text = Localization::Get(lead);
  if (whole >= 1) text += Localization::Format(Localization::Get("Backend-Days"), std::array{std::to_string(whole)});
  return text + fmt::format("{:02}:{:02}:{:02}", hms.hours().count(), hms.minutes().count(), hms.seconds().count());
}

std::string BattlePassUtils::GetFrameTimeLabel(DateTime endDate) {
  // The clock is read once per call, so a running countdown has to ask for the text again.
  return SpanLabel("Backend-EndIn", endDate, UtcNow());
}

std::string BattlePassUtils::GetRewardLimitLabel(DateTime date) {
  return SpanLabel("Backend-AvailableIn", date, UtcNow());
}

std::string BattlePassTXTHandler::GetBankSlotTitle(int bankLevelIndex) {
  // The index is written as given, with no shift to count from 1.
  return Localization::Get(BankSlotTitle) + std::to_string(bankLevelIndex);
}

}  // namespace velkor::backend
