/*
 * Runs the daily missions and the rewards for achievement tiers. Update and gameLoaded lead to
 * ResetIfAvailable, which draws new missions into the player's save when the stored ones are out
 * of date; a match end marks the missions that the win meets, pays for them and queues the match's
 * figures in AchievementReports. The tiers that come back from there are paid in
 * OnAchievementTiersReached. The save entry is the one record of the missions, so Journal and the
 * checks read it each time, and journalChanged tells listeners when it was rewritten.
 */
#include "game/menus/quests/quest_manager.h"

#include <algorithm>

#include "engine/base/enum_names.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/render/environment/sky.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/runtime/unit.h"
#include "game/core/services/online.h"
#include "game/core/services/panels.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/menus/popups/popup_ui_manager.h"
#include "game/menus/quests/achievement_reports.h"
#include "game/menus/widgets/ui_strings.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/player_progress.h"

namespace velkor {
namespace {

const RegisterTypes<QuestManager> registered;

// In the save: {"day": 20619, "quests": {"Daily-Air": false, ...}}, where true is completed.
constexpr std::string_view SAVE_KEY = "dailyMissions";

// Needs PlayerProgress::Instance, which the public ways in check before they get here.
const Json& SavedMissions() { return PlayerProgress::Instance->extras[SAVE_KEY]; }

/// On the player's calendar.
int Today() {
  // The offset is added before rounding down to days, so the number steps at local midnight: at
  // two hours ahead, 22:30 UTC is already 00:30 of the next day.
  return static_cast<int>(floor<std::chrono::days>(Time::UtcNow() + Time::LocalOffset()).time_since_epoch().count());
}

void ShowReward(std::string_view titleKey, std::string message, int gold) {
  if (PopupUIManager::Instance)
    PopupUIManager::Instance->ShowToast({UIStrings::Get(titleKey), std::move(message), FormatSigned(gold)});
}

Json MatchStats(const IUnit& unit, bool won) {
  return Json::Object({
      {"kills", unit.killCount},
      {"airKills", unit.airKillCount},
      {"groundKills", unit.groundKillCount},
      {"intercepts", unit.missileOrBombKillCount},
      {"explosiveKills", unit.killCountUsingBombOrMissile},
      {"shots", unit.shootCount},
      {"hits", unit.hitCount},
      {"closeIntercepts", unit.closeInterceptCount},
      {"tankGunHeliKills", unit.tankGunHeliKillCount},
      {"durationSec", static_cast<float>(Stage::Instance ? Stage::Instance->StageDuration() : 0)},
      {"longestKillM", unit.longestKillRange},
      {"gunKillM", unit.longestGunKillRange},
      {"won", won},
      {"night", QuestManager::IsFullNight()},
      {"mode", EnumName(Velkor::CurrentMode())},
      {"unit", ReplaceAll(unit.Name(), "(Clone)", "")},
      {"unitType", EnumName(unit.GetUnitType())},
      {"version", GAME_VERSION},
  });
}

}  // namespace

void DailyMission::Describe(Fields& fields) { VELKOR_FIELDS(fields, quest, condition, unitType, mode); }

void AchievementDefinition::Describe(Fields& fields) { VELKOR_FIELDS(fields, id, name); }

void QuestManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, dailyMissions, achievementDefinitions, refreshRate);
}

std::vector<QuestManager::Quest> QuestManager::Journal() {
  std::vector<Quest> quests;
  if (!PlayerProgress::Instance) return quests;
  for (const auto& [id, completed] : SavedMissions()["quests"].Members())
    quests.push_back({id, completed.BoolOr(false)});
  return quests;
}

bool QuestManager::IsFullNight() {
  // Without a sky it counts as not night. A sun at -20 degrees gives true, one at -10 gives false.
  return Sky::Instance && Sky::Instance->SunAltitude() <= FULL_NIGHT_SUN_ALTITUDE_DEG;
}

void QuestManager::Awake() {
  Instance = this;
  Listen(MatchEvents::Get().gameLoaded, &QuestManager::ResetIfAvailable);
  Listen(MatchEvents::Get().matchEnded, &QuestManager::OnMatchEnd);
  Listen(AchievementReports::Get().tiersReached, &QuestManager::OnAchievementTiersReached);
  // Reports are collected from a player's first sign-in on: the server counts the achievements and the tasks of the
  // account, and a queued report reaches it at the next sign-in.
  auto collect = [] {
    AchievementReports::Get().enabled = true;
    AchievementReports::Get().Flush();
  };
  // Covers a player who was signed in before this component awoke; the listener below covers later
  // sign-ins.
  if (CloudSave::Get().IsLoggedIn()) collect();
  Listen(CloudSave::Get().loggedIn, collect);
}

void QuestManager::Update() {
  _sinceCheck += Time::Delta();
  if (_sinceCheck <= refreshRate) return;
  _sinceCheck = 0;
  ResetIfAvailable();
}

void QuestManager::ResetIfAvailable() {
  if (Velkor::CurrentState() != GameState::Main || Panels::Get().CurrentPanel() != "Main" || !PlayerProgress::Instance)
    return;
  // A save without a day reads as 0, so the first look draws. A calendar set back gives a smaller
  // number and draws nothing.
  const bool isNewDay = Today() > SavedMissions()["day"].IntOr(0);
  // An empty journal is a reason only if there is something to draw; otherwise each look would
  // rewrite the save for nothing.
  if (isNewDay || HoldsRetiredMission() || (Journal().empty() && !dailyMissions.empty())) ActiveNewRandomDailyQuest();
}

bool QuestManager::HoldsRetiredMission() const {
  return std::ranges::any_of(Journal(), [this](const Quest& quest) {
    return std::ranges::find(dailyMissions, quest.id, &DailyMission::quest) == dailyMissions.end();
  });
}

void QuestManager::ActiveNewRandomDailyQuest() {
  RandomStream chance(Time::UtcNow().time_since_epoch().count());  // not the match's, whose course it would change
  std::vector<DailyMission> pool = dailyMissions;
  Json quests = Json::Object();
  // Each drawn mission leaves the pool, so none is drawn twice, and a pool of two ends the loop
  // with two missions.
  while (quests.Size() < DAILY_MISSIONS_PER_DAY && !pool.empty()) {
    const auto drawn = pool.begin() + chance.RangeInt(0, static_cast<int>(pool.size()));
    quests.Set(drawn->quest, false);
    pool.erase(drawn);
  }
  // Replaces the whole entry, so the earlier missions and their marks go with the old day.
  PlayerProgress::Instance->extras.Set(SAVE_KEY, Json::Object({{"day", Today()}, {"quests", quests}}));
  Velkor::Instance->Save(false);
  journalChanged();
}

void QuestManager::OnMatchEnd(bool won) {
  const GamePlayMode mode = Velkor::CurrentMode();
  if (mode == GamePlayMode::CustomMission || !PlayerProgress::Instance) return;
  const Ref<IUnit> unit = Stage::RewardUnit();
  for (const DailyMission& mission : dailyMissions) {
    // Without a unit its type counts as Undefined, so a mission that asks only for the mode can
    // still be met.
    if (won && mission.IsMetBy(mode, unit ? unit->GetUnitType() : UnitType::Undefined)) CompleteMission(mission.quest);
  }
  // Lost matches are reported too, unlike the missions above, which need a win.
  if (unit && AchievementReports::Get().enabled && !Velkor::Instance->isTest)
    AchievementReports::Get().Enqueue(MatchStats(*unit, won));
}

void QuestManager::CompleteMission(const std::string& quest) {
  // The default of true makes a mission that is not in today's journal look completed, so it pays
  // nothing. One that is already marked stops here as well, which keeps the reward to one payment.
  if (SavedMissions()["quests"][quest].BoolOr(true)) return;
  // The check above found a false under this key, so both lookups have an entry to return.
  PlayerProgress::Instance->extras.Find(SAVE_KEY)->Find("quests")->Set(quest, true);
  ShowReward("Toast-MissionDone", UIStrings::Get(quest), DAILY_MISSION_REWARD);
  InventoryWrapper::AddCurrency(DAILY_MISSION_REWARD);
  journalChanged();
}

void QuestManager::OnAchievementTiersReached(const Json& tiers) {
  // Toasts come one for each tier, the payment once for all: rewards of 500 and 1000 show two
  // toasts and add 1500. A tier whose id has no definition shows no toast but is still paid.
  int total = 0;
  for (const Json& tier : tiers.Items()) {
    const int reward = tier["reward"].IntOr(0);
    total += reward;
    for (const auto& [id, name] : achievementDefinitions) {
      if (id != tier["id"].StringOr()) continue;
      ShowReward("Toast-Achievement", UIStrings::FormatValues(name, {FormatThousands(tier["threshold"].IntOr(0))}),
                 reward);
    }
  }
  InventoryWrapper::AddCurrency(total);
  // The tiers of reports sent at a login can arrive before the game scene is there; its start saves then.
  if (Velkor::Instance) Velkor::Instance->Save(false);
}

}  // namespace velkor
