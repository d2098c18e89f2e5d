/*
 * Sends the player's achievement operations to cloud functions and turns each reply into a typed
 * result for the caller's callback. A call goes from a module method to the adapter, which fills a
 * request body and executes it, and the reply comes back through the handlers that
 * FunctionUtils::Answer builds around `done`. Replies to points changes and pickups may carry a
 * reward, which passes through ApplyGrantedReward before the result is filled. Init has to run
 * before the other module methods, because it sets the two pointers they all go through.
 */
#include "game/backend/social/tasks/qrv_achievements_module.h"

#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"

namespace velkor::backend {

// Works in a fixed order: the wallet request, then the items, with `rewarded` called at the one
// place that `order` selects. Both `reward` and `rewarded` are taken by reference and `rewarded`
// is called before the function returns, so callers can pass a lambda that captures their locals
// by reference.
void ApplyGrantedReward(const GrantRewardResult& reward, RewardEventOrder order,
                        const std::function<void()>& rewarded) {
  // A reward with an empty wallet part still asks for the wallet again, with no codes: the server said it paid.
  std::vector<std::string> codes;
  // Only the codes are kept. The amounts are dropped because the wallet is asked for again instead
  // of being added up here: a reward of 50 `AA` and 5 `BB` yields just the codes `AA` and `BB`.
  for (const auto& [code, amount] : reward.GrantedCurrencies) codes.push_back(code);
  QRVModule::Get<QRVCurrencyModule>().ChangeRequest(codes);
  // Listeners called here run before the granted items reach the inventory module. The test of
  // `rewarded` matters because calling an empty std::function throws.
  if (order == RewardEventOrder::BeforeItems && rewarded) rewarded();
  // A reward of currency alone makes no inventory request, but `rewarded` still runs for either
  // order.
  if (!reward.GrantedInstances.empty()) {
    QRVModule::Get<QRVInventoryModule>().AddRequest(ServiceUtils::ToQRVInventoryItems(reward.GrantedInstances));
  }
  if (order == RewardEventOrder::AfterItems && rewarded) rewarded();
}

// ---- the adapter ----

void SvcAchievements::GetProfileAchievements(const std::string& profileId, TasksState state,
                                             FunctionHandlers handlers) {
  FunctionGetAchievementsRequest body;
  body.ProfileID = profileId;
  body.State = state;
  Execute(CloudFunctions::GetProfileAchievementsMethod, body, std::move(handlers));
}

// Adding and setting share one cloud function, despite its name: `Method` in the body tells the
// server which of the two is meant.
void SvcAchievements::ModifyAchievementPoint(const std::string& profileId, const std::string& achievementId, int points,
                                             ModifyMethod method, FunctionHandlers handlers) {
  FunctionModifyAchievementPointsRequest body;
  body.ProfileID = profileId;
  body.AchievementID = achievementId;
  body.Points = points;
  body.Method = method;
  Execute(CloudFunctions::AddAchievementPointsMethod, body, std::move(handlers));
}

void SvcAchievements::PickupReward(const std::string& profileId, const std::string& achievementId,
                                   FunctionHandlers handlers) {
  // Pickup and reset send the same kind of body, with the achievement in the general `ID` field.
  // The method name given to Execute is what tells the two operations apart.
  FunctionIDRequest body;
  body.ProfileID = profileId;
  body.ID = achievementId;
  Execute(CloudFunctions::PickupAchievementRewardMethod, body, std::move(handlers));
}

void SvcAchievements::ResetAchievement(const std::string& profileId, const std::string& achievementId,
                                       FunctionHandlers handlers) {
  FunctionIDRequest body;
  body.ProfileID = profileId;
  body.ID = achievementId;
  Execute(CloudFunctions::ResetAchievementMethod, body, std::move(handlers));
}

void SvcAchievements::GetAchievementsBadge(const std::string& profileId, FunctionHandlers handlers) {
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  Execute(CloudFunctions::GetAchievementsBadgeMethod, body, std::move(handlers));
}

// ---- the module ----

void QRVAchievementsModule::Init() {
  Profile = &Get<QRVProfileModule>();
  // The `backend::` prefix is needed: inside this class the plain name SvcAchievements finds the
  // member pointer, not the adapter's type.
  SvcAchievements = &SvcExecuter::Get<backend::SvcAchievements>();
}

// The three public table reads differ only in the state they pass here, so a change to how a table
// is answered belongs in this method.
void QRVAchievementsModule::GetTable(TasksState state, TasksCallback<QRVGetAchievementsTableResult> done) {
  SvcAchievements->GetProfileAchievements(
      Profile->ProfileID(), state,
      FunctionUtils::Answer<QRVGetAchievementsTableResult, FunctionTasksResult<QRVTask>>(
          std::move(done), [](const FunctionTasksResult<QRVTask>& reply, QRVGetAchievementsTableResult& result) {
            // A reply without a task list becomes an empty table, so the callback never has to
            // tell a missing list from an empty one.
            result.AchievementsData.Tasks = reply.Tasks.value_or(std::vector<QRVTask>{});
          }));
}

void QRVAchievementsModule::GetAchievementsTable(TasksCallback<QRVGetAchievementsTableResult> done) {
  GetTable(TasksState::ALL, std::move(done));
}

void QRVAchievementsModule::GetActiveAchievementsTable(TasksCallback<QRVGetAchievementsTableResult> done) {
  GetTable(TasksState::ACTIVE, std::move(done));
}

void QRVAchievementsModule::GetCompletedAchievementsTable(TasksCallback<QRVGetAchievementsTableResult> done) {
  GetTable(TasksState::COMPLETED, std::move(done));
}

void QRVAchievementsModule::AddAchievementPoint(const std::string& achievementId,
                                                TasksCallback<QRVModifyAchievementPointResult> done) {
  // The overload without a count is a plain addition of 1.
  ModifyPoints(achievementId, 1, ModifyMethod::ADD, std::move(done));
}

void QRVAchievementsModule::AddAchievementPoint(const std::string& achievementId, int points,
                                                TasksCallback<QRVModifyAchievementPointResult> done) {
  ModifyPoints(achievementId, points, ModifyMethod::ADD, std::move(done));
}

void QRVAchievementsModule::UpdateAchievementPoint(const std::string& achievementId, int points,
                                                   TasksCallback<QRVModifyAchievementPointResult> done) {
  // UPDATE sets the points where ADD raises them: for an achievement at 3 points, a value of 2
  // asks for 2 here and for 5 through AddAchievementPoint.
  ModifyPoints(achievementId, points, ModifyMethod::UPDATE, std::move(done));
}

// Common path of the additions and the update. `points` is sent as given, with no check for zero
// or negative values. The reply handler captures `this`, so the module has to be alive when the
// reply arrives.
void QRVAchievementsModule::ModifyPoints(const std::string& achievementId, int points, ModifyMethod method,
                                         TasksCallback<QRVModifyAchievementPointResult> done) {
  SvcAchievements->ModifyAchievementPoint(
      Profile->ProfileID(), achievementId, points, method,
      FunctionUtils::Answer<QRVModifyAchievementPointResult, FunctionModifyTaskResult<QRVTask>>(
          std::move(done),
          [this](const FunctionModifyTaskResult<QRVTask>& reply, QRVModifyAchievementPointResult& result) {
            // Tests whether a reward is present at all; without one neither the wallet nor the
            // inventory is asked for anything.
            if (const auto& reward = reply.RewardResult) {
              ApplyGrantedReward(*reward, RewardEventOrder::BeforeItems, [&] { OnProfileRewarded(*reward); });
            }
            // The two flags are independent, so one reply can raise both events, the achievement's
            // first and the tier's second. Both come after the reward event.
            if (reply.CompleteTask) OnCompleteAchievement(reply.Task);
            if (reply.CompleteTier) OnCompleteAchievementTier(reply.Task);
            result.Achievement = reply.Task;
            result.ReceivedReward = reply.RewardResult;
            result.CompleteAchievement = reply.CompleteTask;
            result.CompleteTier = reply.CompleteTier;
          }));
}

void QRVAchievementsModule::PickupAchievementReward(const std::string& achievementId,
                                                    TasksCallback<QRVPickupAchievementRewardResult> done) {
  SvcAchievements->PickupReward(
      Profile->ProfileID(), achievementId,
      FunctionUtils::Answer<QRVPickupAchievementRewardResult, FunctionModifyTaskResult<QRVTask>>(
          std::move(done),
          [this](const FunctionModifyTaskResult<QRVTask>& reply, QRVPickupAchievementRewardResult& result) {
            // Unlike a points change, a pickup announces the reward after the items were handed to
            // the inventory, and it raises no completion event.
            if (const auto& reward = reply.RewardResult) {
              ApplyGrantedReward(*reward, RewardEventOrder::AfterItems, [&] { OnProfileRewarded(*reward); });
            }
            result.Achievement = reply.Task;
            result.ReceivedReward = reply.RewardResult;
          }));
}

void QRVAchievementsModule::ResetAchievement(const std::string& achievementId,
                                             TasksCallback<QRVResetAchievementResult> done) {
  SvcAchievements->ResetAchievement(
      Profile->ProfileID(), achievementId,
      FunctionUtils::Answer<QRVResetAchievementResult, FunctionModifyTaskResult<QRVTask>>(
          std::move(done), [](const FunctionModifyTaskResult<QRVTask>& reply, QRVResetAchievementResult& result) {
            // A reset passes on the achievement as the server returned it and raises no event, so
            // the caller learns of it through `done` alone.
            result.Achievement = reply.Task;
          }));
}

void QRVAchievementsModule::GetAchievementsBadge(TasksCallback<QRVBadgeResult> done) {
  SvcAchievements->GetAchievementsBadge(
      Profile->ProfileID(), FunctionUtils::Answer<QRVBadgeResult, FunctionBadgeResult>(
                                std::move(done), [](const FunctionBadgeResult& reply, QRVBadgeResult& result) {
                                  result.Count = reply.Count;
                                }));
}

}  // namespace velkor::backend
