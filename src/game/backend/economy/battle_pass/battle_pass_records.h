#pragma once

// The battle pass as the server sends it: a pass's levels with their default, premium and bank rewards, its
// tickets, and a player's progress in it. The game does not turn experience into levels; it works out per level what
// is reached, collectable, locked or held back by the daily limit, and the countdowns the screens show.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/core/format/date_record.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/rewards/reward_object.h"
#include "game/backend/economy/qrv_currency.h"

namespace velkor::backend {

enum class QRVPurchaseType { NOT_CONSUMABLE = 0, CONSUMABLE = 1 };
enum class BattlePassRewardType { DEFAULT = 0, PREMIUM = 1 };

/// What a ticket, or a player's state, opens of a pass.
struct BattlePassInstanceAccess {
  float ExpMultiply = 0;
  bool PremiumAccess = false;
  bool ExtraLevelAccess = false;
  bool BankAccess = false;
  bool TasksAccess = false;
  bool DisableTimeLimit = false;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ExpMultiply, PremiumAccess, ExtraLevelAccess, BankAccess, TasksAccess, DisableTimeLimit);
  }
};

struct BattlePassTicket : BattlePassInstanceAccess {
  // NOLINTNEXTLINE(readability-identifier-naming): the name the records give it
  static constexpr std::string_view CatalogPrefix = "qrvbp.";

  std::string ID;
  std::string BattlePassID;
  std::string DisplayName;
  std::string Description;
  bool OverrideExpMultiply = false;
  bool SkipLevel = false;
  int SkipLevelCount = 0;
  QRVPrice Price;
  QRVPurchaseType PurchaseType = QRVPurchaseType::NOT_CONSUMABLE;

  void Describe(RecordFields& fields) {
    BattlePassInstanceAccess::Describe(fields);
    VELKOR_FIELDS(fields, ID, BattlePassID, DisplayName, Description, OverrideExpMultiply, SkipLevel, SkipLevelCount,
                  Price, PurchaseType);
  }

  /// "qrvbp.S1.gold" for ticket gold of pass S1: its id in the catalogue, and in a state's `PurchasedTickets`.
  std::string GetCatalogID() const;
};

struct BattlePassLevel {
  std::optional<RewardObject> DefaultReward;
  std::optional<RewardObject> PremiumReward;
  std::optional<RewardObject> BankReward;
  bool IsExtraLevel = false;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, DefaultReward, PremiumReward, BankReward, IsExtraLevel); }
};

struct BattlePassBankLevel {
  int TargetIndex = 0;
  RewardObject Reward;
  bool Reached = false;
  bool Available = false;
};

struct QRVBattlePassCustomData : QRVBaseCustomData {
  std::string Tag;

  void Describe(RecordFields& fields) {
    QRVBaseCustomData::Describe(fields);
    VELKOR_FIELDS(fields, Tag);
  }
};

struct BattlePassInstance : ICustomData {
  // NOLINTBEGIN(readability-identifier-naming): the names the records give them
  static constexpr std::string_view BattlePassPrefix = "battle_pass_";
  static constexpr std::string_view FreeTicketID = "free";
  // NOLINTEND(readability-identifier-naming)

  std::string ID;
  std::string InstanceID;
  bool IsActive = false;
  std::string DisplayName;
  std::string Description;
  bool ExtraLevelsEnabled = false;
  bool TasksEnabled = false;
  std::string TasksPoolID;
  bool BankEnabled = false;
  RewardDelivery BankRewardDelivery;
  bool AutomaticRewardOnEnd = false;
  RewardDelivery AutomaticRewardDelivery;
  bool TimeLimitedRewardEnabled = false;
  int AvailableRewardsPerDay = 0;
  float GainExpMultiplier = 0;
  int ExpStep = 100;
  int DurationInHours = 0;
  std::optional<DateTime> StartDate;
  std::optional<DateTime> EndDate;
  std::optional<std::vector<BattlePassLevel>> LevelTree;
  std::optional<std::vector<BattlePassLevel>> ExtraLevelTree;
  std::optional<BattlePassTicket> FreeTicket;
  std::optional<std::vector<BattlePassTicket>> PaidTickets;
  std::string ClassName;  ///< `CustomDataClassName` on the wire
  std::string RawData;    ///< `CustomRawData` on the wire

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ID, InstanceID, IsActive, DisplayName, Description, ExtraLevelsEnabled, TasksEnabled,
                  TasksPoolID, BankEnabled, BankRewardDelivery, AutomaticRewardOnEnd, AutomaticRewardDelivery,
                  TimeLimitedRewardEnabled, AvailableRewardsPerDay, GainExpMultiplier, ExpStep, DurationInHours,
                  StartDate, EndDate, LevelTree, ExtraLevelTree, FreeTicket, PaidTickets);
    fields.Add("CustomDataClassName", ClassName);
    fields.Add("CustomRawData", RawData);
  }

  std::string CustomDataClassName() const override { return ClassName; }
  std::string CustomRawData() const override { return RawData; }
  /// A pass's custom data is always packed.
  void CompressCustomData() override {}

  std::string GetEventID() const { return std::string(BattlePassPrefix) + ID; }
  /// The free ticket, made (and kept) when the pass has none.
  BattlePassTicket& GetFreeTicket();
  std::vector<BattlePassTicket>& GetPaidTickets();
  void AddTicket(BattlePassTicket ticket);
  void RemoveTicket(const std::string& ticketId);
  /// The main levels, then the extra ones when the pass enables them.
  std::vector<BattlePassLevel> GetLevelTree() const;
  int GetMaxLevelCount() const { return static_cast<int>(GetLevelTree().size()); }
  int GetMaxExpValue() const { return GetMaxLevelCount() * ExpStep; }
  /// The levels that carry a bank reward, in order.
  std::vector<BattlePassBankLevel> GetBankLevels(int profilePassLevel, bool available) const;
};

/// A player's state in one pass as the server reports it; its access is what the player's tickets open.
struct BattlePassUserInfo : BattlePassInstanceAccess, ICustomData {
  std::string ProfileID;
  std::string BattlePassID;
  std::string InstanceID;
  std::string BattlePassName;
  bool IsActive = false;
  int PlayerLevel = 0;
  int PlayerExp = 0;
  int ExpOfCurrentLevel = 0;
  int ExpStep = 0;
  int RewardBadgeCount = 0;
  std::optional<std::vector<int>> CollectedSimpleReward;
  std::optional<std::vector<int>> CollectedPremiumReward;
  std::optional<std::vector<std::string>> PurchasedTickets;
  std::optional<DateTime> EndDate;
  std::optional<DateTime> LimitStartDate;
  std::string ClassName;
  std::string RawData;

  void Describe(RecordFields& fields) {
    BattlePassInstanceAccess::Describe(fields);
    VELKOR_FIELDS(fields, ProfileID, BattlePassID, InstanceID, BattlePassName, IsActive, PlayerLevel, PlayerExp,
                  ExpOfCurrentLevel, ExpStep, RewardBadgeCount, CollectedSimpleReward, CollectedPremiumReward,
                  PurchasedTickets, EndDate, LimitStartDate);
    fields.Add("CustomDataClassName", ClassName);
    fields.Add("CustomRawData", RawData);
  }

  std::string CustomDataClassName() const override { return ClassName; }
  std::string CustomRawData() const override { return RawData; }
  void CompressCustomData() override {}
};

/// What the server keeps of a player's progress in one pass; the game defines it and never sends it.
struct BattlePassUserData : BattlePassInstanceAccess {
  std::string BattlePassID;
  std::string InstanceID;
  int CurrentExp = 0;
  std::vector<int> CollectedSimpleReward;
  std::vector<int> CollectedPremiumReward;
  std::vector<std::string> PurchasedTickets;
  std::optional<DateTime> LimitStartDate;

  void AddExp(int value) { CurrentExp += value; }
  void AddPurchasedTicket(const std::string& ticketId);
};

struct BattlePassData {
  std::vector<BattlePassInstance> Instances;
};

struct BattlePassUserStatesData {
  std::map<std::string, BattlePassUserData> States;
};

struct ParseUserInfoResult {
  BattlePassUserInfo UserInfo;
  bool ResetRequest = false;
};

struct QueueGrantBankRewardRequest : FunctionBaseRequest {
  std::string BattlePassID;
  std::string BattlePassInstanceID;
};

struct FunctionStartBattlePassResult {
  std::string BattlePassID;
  std::string InstanceID;
  std::optional<DateTime> EndDate;
};

struct FunctionStopBattlePassResult {
  std::string BattlePassID;
  std::string InstanceID;
};

/// The game's view of one level of a pass for one player.
class BattlePassLevelInfo {
 public:
  std::string BattlePassID;
  BattlePassLevel LevelDetail;
  int LevelIndex = 0;
  int ProfilePassLevel = 0;
  int ExpOfCurrentLevel = 0;
  int ExpStep = 0;
  bool IsPassActive = false;
  bool PremiumAccess = false;
  bool ExtraLevelAccess = false;
  bool IsExtraLevel = false;
  bool IsPremiumRewardCollected = false;
  bool IsDefaultRewardCollected = false;
  bool IsLast = false;
  int MaxIndex = 0;
  BattlePassInstance PassInstance;
  BattlePassUserInfo State;

  BattlePassLevelInfo() = default;
  BattlePassLevelInfo(const BattlePassInstance& instance, const BattlePassUserInfo& state, const BattlePassLevel& level,
                      int index, int maxIndex);

  bool IsCurrent() const { return LevelIndex == ProfilePassLevel; }
  bool IsPassed() const { return LevelIndex < ProfilePassLevel; }
  bool IsExtraLevelLocked() const { return IsExtraLevel && !ExtraLevelAccess; }
  bool IsRewardCollected(BattlePassRewardType type) const;
  /// The reward of a side, or none.
  const RewardObject* GetReward(BattlePassRewardType type) const;
  void CollectReward(BattlePassRewardType type);
  void RebuildLevel(const BattlePassLevel& level, int index);
  void ForceEnablePass(bool active) { IsPassActive = active; }

  /// Whether the daily limit holds the level back at `requestDate` (now, on this device, when absent).
  bool IsRewardLockedByTimer(std::optional<DateTime> requestDate = {}) const;
  /// When the daily limit lets the level's rewards go; none when the limit does not apply.
  std::optional<DateTime> GetLimitDate(std::optional<DateTime> requestDate = {}) const;
  bool IsRewardLocked(BattlePassRewardType type) const;
  bool IsRewardAvailableToCollect(BattlePassRewardType type) const;
  /// Whether the screen draws the reward at full strength.
  bool RewardIsActive(BattlePassRewardType type) const;

 private:
  bool LimitApplies() const;
  /// The day from the limit's start on which the level's rewards open.
  DateTime UnlockDate() const;
};

namespace BattlePassUtils {
/// "End in 2 Days 03:04:05", counted from now.
std::string GetFrameTimeLabel(DateTime endDate);
/// "Available in 03:04:05", counted from now.
std::string GetRewardLimitLabel(DateTime date);
/// `lead`, the whole days when there is one, and the clock of the span from `now` to `date`.
std::string SpanLabel(std::string_view lead, DateTime date, DateTime now);
}  // namespace BattlePassUtils

namespace BattlePassTXTHandler {
// NOLINTBEGIN(readability-identifier-naming): the names the records give them
inline constexpr std::string_view PurchaseTitle = "Store-PurchaseTitle";
inline constexpr std::string_view PurchaseBody = "Backend-TicketPurchased";
inline constexpr std::string_view TasksNotEnableTitle = "Backend-TasksLocked";
inline constexpr std::string_view BankSlotTitle = "Backend-AvailableAt";
// NOLINTEND(readability-identifier-naming)
/// "Available at 12".
std::string GetBankSlotTitle(int bankLevelIndex);
}  // namespace BattlePassTXTHandler

}  // namespace velkor::backend
