#pragma once

// The client of the player's achievements, which the server keeps: reads the table (all, the open ones or the
// completed ones), adds to or sets an achievement's points, collects a reward, sets an achievement back to its start
// and reads the badge's count. When a reply grants a reward, the module brings the wallet and the inventory in step
// and tells whoever listens. It keeps no achievement itself.

#include <functional>
#include <string>

#include "engine/base/signal.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/social/tasks/tasks_records.h"

namespace velkor::backend {

class IProfile;

template <class Result>
using TasksCallback = std::function<void(const Result& result)>;

/// The adapter of the achievements: one cloud-function call for each operation.
class ISvcAchievements {
 public:
  virtual ~ISvcAchievements() = default;
  virtual void GetProfileAchievements(const std::string& profileId, TasksState state, FunctionHandlers handlers) = 0;
  virtual void ModifyAchievementPoint(const std::string& profileId, const std::string& achievementId, int points,
                                      ModifyMethod method, FunctionHandlers handlers) = 0;
  virtual void PickupReward(const std::string& profileId, const std::string& achievementId,
                            FunctionHandlers handlers) = 0;
  virtual void ResetAchievement(const std::string& profileId, const std::string& achievementId,
                                FunctionHandlers handlers) = 0;
  virtual void GetAchievementsBadge(const std::string& profileId, FunctionHandlers handlers) = 0;
};

class SvcAchievements final : public SvcExecuter, public ISvcAchievements {
 public:
  SvcAchievements() = default;
  void GetProfileAchievements(const std::string& profileId, TasksState state, FunctionHandlers handlers) override;
  void ModifyAchievementPoint(const std::string& profileId, const std::string& achievementId, int points,
                              ModifyMethod method, FunctionHandlers handlers) override;
  void PickupReward(const std::string& profileId, const std::string& achievementId, FunctionHandlers handlers) override;
  void ResetAchievement(const std::string& profileId, const std::string& achievementId,
                        FunctionHandlers handlers) override;
  void GetAchievementsBadge(const std::string& profileId, FunctionHandlers handlers) override;
};

class IAchievements {
 public:
  virtual ~IAchievements() = default;

  Signal<const QRVTask&> OnCompleteAchievement;
  Signal<const QRVTask&> OnCompleteAchievementTier;
  Signal<const GrantRewardResult&> OnProfileRewarded;

  virtual void GetAchievementsTable(TasksCallback<QRVGetAchievementsTableResult> done) = 0;
  virtual void GetActiveAchievementsTable(TasksCallback<QRVGetAchievementsTableResult> done) = 0;
  virtual void GetCompletedAchievementsTable(TasksCallback<QRVGetAchievementsTableResult> done) = 0;
  virtual void AddAchievementPoint(const std::string& achievementId,
                                   TasksCallback<QRVModifyAchievementPointResult> done) = 0;
  virtual void AddAchievementPoint(const std::string& achievementId, int points,
                                   TasksCallback<QRVModifyAchievementPointResult> done) = 0;
  virtual void UpdateAchievementPoint(const std::string& achievementId, int points,
                                      TasksCallback<QRVModifyAchievementPointResult> done) = 0;
  virtual void PickupAchievementReward(const std::string& achievementId,
                                       TasksCallback<QRVPickupAchievementRewardResult> done) = 0;
  virtual void ResetAchievement(const std::string& achievementId, TasksCallback<QRVResetAchievementResult> done) = 0;
  virtual void GetAchievementsBadge(TasksCallback<QRVBadgeResult> done) = 0;
};

class QRVAchievementsModule final : public QRVModule, public IAchievements {
 public:
  QRVAchievementsModule() = default;

  void GetAchievementsTable(TasksCallback<QRVGetAchievementsTableResult> done) override;
  void GetActiveAchievementsTable(TasksCallback<QRVGetAchievementsTableResult> done) override;
  void GetCompletedAchievementsTable(TasksCallback<QRVGetAchievementsTableResult> done) override;
  void AddAchievementPoint(const std::string& achievementId,
                           TasksCallback<QRVModifyAchievementPointResult> done) override;
  void AddAchievementPoint(const std::string& achievementId, int points,
                           TasksCallback<QRVModifyAchievementPointResult> done) override;
  void UpdateAchievementPoint(const std::string& achievementId, int points,
                              TasksCallback<QRVModifyAchievementPointResult> done) override;
  void PickupAchievementReward(const std::string& achievementId,
                               TasksCallback<QRVPickupAchievementRewardResult> done) override;
  void ResetAchievement(const std::string& achievementId, TasksCallback<QRVResetAchievementResult> done) override;
  void GetAchievementsBadge(TasksCallback<QRVBadgeResult> done) override;

  IProfile* Profile = nullptr;
  ISvcAchievements* SvcAchievements = nullptr;

 protected:
  void Init() override;

 private:
  void GetTable(TasksState state, TasksCallback<QRVGetAchievementsTableResult> done);
  void ModifyPoints(const std::string& achievementId, int points, ModifyMethod method,
                    TasksCallback<QRVModifyAchievementPointResult> done);
};

/// What the task modules do with a granted reward: the wallet's codes are read again, in the reward's order, and the
/// items are handed to the inventory. `rewarded` runs between the two or after both, as each reply asks.
enum class RewardEventOrder { BeforeItems, AfterItems };
void ApplyGrantedReward(const GrantRewardResult& reward, RewardEventOrder order, const std::function<void()>& rewarded);

}  // namespace velkor::backend
