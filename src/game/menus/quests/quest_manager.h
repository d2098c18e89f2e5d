#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

class Json;

enum class DailyMissionCondition { WinWithUnitType, WinInMode };

struct DailyMission {
  std::string quest;  ///< its id in the save, and the key of its description
  DailyMissionCondition condition = DailyMissionCondition::WinWithUnitType;
  UnitType unitType = UnitType::Undefined;
  GamePlayMode mode = GamePlayMode::None;

  void Describe(Fields& fields);

  bool IsMetBy(GamePlayMode wonMode, UnitType wonWith) const {
    return condition == DailyMissionCondition::WinInMode ? wonMode == mode : wonWith == unitType;
  }
};

struct AchievementDefinition {
  std::string id;
  std::string name;  ///< a key, whose text takes the tier's threshold

  void Describe(Fields& fields);
};

/// Draws each day's missions and pays for those that a win meets. It also reports every match for the achievements, and
/// pays for the tiers that the server answers with.
class QuestManager final : public Component {
 public:
  static inline Ref<QuestManager> Instance;
  static constexpr int DAILY_MISSION_REWARD = 1000;
  static constexpr int DAILY_MISSIONS_PER_DAY = 3;
  static constexpr float FULL_NIGHT_SUN_ALTITUDE_DEG = -15;

  std::vector<DailyMission> dailyMissions;  ///< a saved mission that is no longer here counts as retired
  std::vector<AchievementDefinition> achievementDefinitions;
  float refreshRate = 1;  ///< seconds between looks at the calendar

  void Describe(Fields& fields);

  struct Quest {
    std::string id;
    bool completed = false;
  };

  /// Today's, from the player's save.
  static std::vector<Quest> Journal();
  Signal<> journalChanged;

  static bool IsFullNight();

 private:
  void Awake() override;
  void Update() override;
  void ResetIfAvailable();
  bool HoldsRetiredMission() const;
  void ActiveNewRandomDailyQuest();
  void OnMatchEnd(bool won);
  void CompleteMission(const std::string& quest);
  void OnAchievementTiersReached(const Json& tiers);

  float _sinceCheck = 0;
};

}  // namespace velkor
