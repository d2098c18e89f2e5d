/*
 * Decides from a task's definition and the player's state which tier is current, which events
 * count, whether a level shuts the task out and which rewards are still owed. A tiered task takes
 * these from its ladder, other types from the task's own fields. Reward queries share one path:
 * the due tiers are counted, those already granted are skipped, and the rest are merged. The
 * profile side of a clan task takes the same path with another reward picked from each tier.
 */
#include "game/backend/social/tasks/qrv_task.h"

#include <algorithm>

namespace velkor::backend {
namespace {

// Matches a tier's own `Index`, while `MarkRewardsAsGranted` records positions counted from 0, so
// the two agree only where each `Index` equals the tier's place in the list. An absent list counts
// as nothing granted.
bool Granted(const BaseTaskState& state, int index) {
  return state.GrantedRewards && std::ranges::find(*state.GrantedRewards, index) != state.GrantedRewards->end();
}

/// The tiers whose rewards are due: none without a state, all once the task is complete, else those before the
/// current one.
std::size_t DueTierCount(const QRVTask& task) {
  if (!task.TaskState || !task.TierList) return 0;
  const std::size_t tiers = task.TierList->size();
  if (task.TaskState->IsComplete) return tiers;
  // The clamp to 0 comes before the cast, since -1 as a `size_t` would be huge and make every tier
  // due. With three tiers, index 1 gives 1 and index 5 gives 3.
  return std::min(tiers, static_cast<std::size_t>(std::max(0, task.TaskState->TierIndex)));
}

/// The rewards of the due tiers not yet granted, taken from each tier by `reward`, merged in the ladder's order.
template <class Pick>
RewardObject DueTierRewards(const QRVTask& task, Pick reward) {
  RewardObject merged;
  if (!task.TaskState || !task.TierList) return merged;
  const std::size_t due = DueTierCount(task);
  for (std::size_t i = 0; i < due; ++i) {
    const TaskTier& tier = (*task.TierList)[i];
    if (Granted(*task.TaskState, tier.Index)) continue;
    if (const auto& given = reward(tier)) merged = merged.MergeReward(*given);
  }
  return merged;
}

}  // namespace

void BaseTaskState::MarkRewardsAsGranted() {
  // A complete task has earned its current tier too, the first and only one of a one-tier task included; an open one
  // at its first tier has earned nothing yet.
  if (TierIndex <= 0 && !IsComplete) return;
  // At `TierIndex` 2 a complete task records 0, 1 and 2, an open one 0 and 1.
  const int last = IsComplete ? TierIndex : TierIndex - 1;
  std::vector<std::int32_t> granted;
  for (int i = 0; i <= last; ++i) granted.push_back(i);
  // Replaces the earlier list rather than adding to it, so a repeated call leaves no duplicates.
  GrantedRewards = std::move(granted);
}

// The pointer leads into `TierList`, so adding or removing a tier can leave it dangling.
const TaskTier* QRVTask::CurrentTier() const {
  const int index = TierIndex();
  if (!TierList || index < 0 || index >= static_cast<int>(TierList->size())) return nullptr;
  return &(*TierList)[static_cast<std::size_t>(index)];
}

void QRVTask::AddNewTier(TaskTier tier) {
  if (!TierList) TierList.emplace();
  TierList->push_back(std::move(tier));
}

void QRVTask::RemoveLastTier() {
  if (TierList && !TierList->empty()) TierList->pop_back();
}

const ProfileEventContainer* QRVTask::GetEvents() const {
  if (Type != TaskType::TIERED) return Events ? &*Events : nullptr;
  const TaskTier* tier = CurrentTier();
  return tier && tier->Events ? &*tier->Events : nullptr;
}

bool QRVTask::IsLevelLocking(int level) const {
  if (!IsLockedByLevel) return false;
  // The filter names the levels let in, so each case returns its opposite: with `EQUAL_OR_GREATER`
  // and `LockLevel` 10, level 9 is locked and level 10 is not.
  switch (LevelFilter) {
    case IntFilter::EQUAL_OR_GREATER: return level < LockLevel;
    case IntFilter::EQUAL: return level != LockLevel;
    case IntFilter::EQUAL_OR_LESS: return level > LockLevel;
  }
  return false;
}

std::optional<RewardObject> QRVTask::GetNotRewardedObject() const {
  if (Type != TaskType::TIERED) {
    if (!TaskState || TaskState->Rewarded) return std::nullopt;
    return Reward;
  }
  return DueTierRewards(*this, [](const TaskTier& tier) -> const std::optional<RewardObject>& { return tier.Reward; });
}

bool QRVTask::IsRewardAvailable() const {
  const auto reward = Type == TaskType::TIERED ? GetNotRewardedObject() : Reward;
  // The merge for a tiered task yields an object even when no tier is due, so an empty one has to
  // be ruled out as well as an absent one.
  if (!reward || reward->IsEmpty()) return false;
  return TaskState && !TaskState->Rewarded;
}

void QRVTask::MarkAsNotRewarded() {
  if (!TaskState) return;
  TaskState->Rewarded = false;
  // Leaves an empty list rather than none; `Granted` reads both alike.
  TaskState->GrantedRewards.emplace();
}

const ClanEventContainer* QRVClanTask::GetClanEvents() const {
  if (Type != TaskType::TIERED) return ClanEvents ? &*ClanEvents : nullptr;
  const TaskTier* tier = CurrentTier();
  return tier && tier->ClanEvents ? &*tier->ClanEvents : nullptr;
}

std::optional<RewardObject> QRVClanTask::GetNotRewardedObjectForProfile() const {
  if (Type != TaskType::TIERED) {
    if (Rewarded()) return std::nullopt;
    return ProfileReward;
  }
  return DueTierRewards(
      *this, [](const TaskTier& tier) -> const std::optional<RewardObject>& { return tier.AdditionalReward; });
}

void ProfileTasksData::AddNewID(const std::string& poolId) {
  if (!TasksList) TasksList.emplace();
  TasksList->push_back(poolId);
}

void ProfileTasksData::RemoveID(const std::string& poolId) {
  if (!TasksList) return;
  // Erases the first match only; `AddNewID` does not check for duplicates, so an id added twice is
  // still listed once afterwards.
  if (const auto found = std::ranges::find(*TasksList, poolId); found != TasksList->end()) TasksList->erase(found);
}

std::vector<std::string> ActiveProfileTasksPoolContainer::GetSavedForPool(const std::string& poolId) const {
  if (!PoolStates) return {};
  const auto found = PoolStates->find(poolId);
  return found == PoolStates->end() ? std::vector<std::string>{} : found->second;
}

void ActiveProfileTasksPoolContainer::AddState(const std::string& poolId, std::vector<std::string> taskIds) {
  if (!PoolStates) PoolStates.emplace();
  (*PoolStates)[poolId] = std::move(taskIds);
}

}  // namespace velkor::backend
