/*
 * Runs the whiz test from start to verdict: it starts a scripted match, waits for an enemy
 * aircraft, and hands the player, the enemy and the weapons to a WhizTestProbe. The probe's live
 * phase comes first, then the match's replay is opened and its second phase begins. The two
 * classes meet in the probe's static flags and failure count, which Run clears first, polls
 * against time limits and finally turns into a pass or a failure. The overlay shows the current
 * step meanwhile.
 */
#include "engine/base/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/core/game_types.h"
#include "game/core/match_request.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage.h"
#include "game/devtools/probes/probe_match.h"
#include "game/devtools/probes/probe_output.h"
#include "game/devtools/probes/whiz_test_probe.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<WhizTestProbe, WhizTestRun> registered;

using ProbeOutput::BoolText;

constexpr float MATCH_START_LIMIT = 120;  ///< seconds of game time
constexpr float SURE_HP = 9999999;

// Takes the first living air unit of another team in the stage's order. It is polled while the
// match is still starting, so a missing stage or no such unit simply gives an empty reference.
Ref<IUnit> EnemyAircraft(const IUnit& player) {
  if (!Stage::Instance) return {};
  for (const auto& unit : Stage::Instance->AllUnits()) {
    if (unit && unit->IsAlive() && unit->team != player.team && unit->GetUnitType() == UnitType::Air) return unit;
  }
  return {};
}

}  // namespace

void WhizTestRun::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, jet, missionScript, phaseLimit);
}

void WhizTestRun::Start() { StartTask(Run()); }

/// The script spawns the enemy a little after the match is ready.
Task<bool> WhizTestRun::StartMatch() {
  const auto script = Assets::ReadFile(missionScript);
  if (!script) co_return false;
  const bool ready = co_await StartProbeMatch(
      {.mode = GamePlayMode::Air2AirBattle, .vehicle = vehicle.empty() ? jet : vehicle, .missionScript = *script},
      MATCH_START_LIMIT);
  // The enemy's wait gets 120 s of its own, counted from the end of the match's start.
  const float giveUpAt = Time::Now() + MATCH_START_LIMIT;
  co_await Until([&] {
    const auto player = Player::CurrentUnit();
    return (player && EnemyAircraft(*player)) || Time::Now() > giveUpAt;
  });
  co_return ready&& Time::Now() <= giveUpAt;
}

Task<> WhizTestRun::Run() {
  // The flags and the failure count are static, so they must be cleared before the first Check of
  // this run.
  WhizTestProbe::Reset();
  const bool ready = co_await StartMatch();
  co_await Seconds(1);
  const auto player = Player::CurrentUnit();
  const auto seat = player && player->seatSystem ? player->seatSystem->GetPlayerSeat() : nullptr;
  const auto aws = seat ? seat->argumentedWeaponSystem : nullptr;
  const auto enemy = player ? EnemyAircraft(*player) : nullptr;
  if (!ready || !aws || !enemy) {
    WhizTestProbe::Check(
        "set-up", false,
        fmt::format("match={} weapons={} enemy={} script={}", BoolText(ready), BoolText(static_cast<bool>(aws)),
                    BoolText(static_cast<bool>(enemy)), missionScript));
    co_return Finish(false);
  }
  // The one target must stay in the air for every missile.
  enemy->currentHp = enemy->maxHp = SURE_HP;
  // No await separates adding the probe from filling in its references, so the task does not yield
  // with them unset.
  _probe = Node().AddComponent<WhizTestProbe>();
  _probe->player = player;
  _probe->enemy = enemy;
  _probe->aws = aws;
  _step = "live phase";
  // Phase limits run on real time, unlike the game-time limit for starting the match.
  const double liveLimit = Time::RealNow() + phaseLimit;
  co_await Until([&] { return WhizTestProbe::LiveDone || Time::RealNow() > liveLimit; });
  // A timeout is recorded as a failed check and the run goes on. If the anchors are missing, the
  // replay phase then reports that itself.
  if (!WhizTestProbe::LiveDone) WhizTestProbe::Check("live phase finished", false, "out of time");

  _step = "opening the replay";
  co_await OpenMatchReplay(phaseLimit);
  _step = "replay phase";
  _probe->BeginReplay();
  const double replayLimit = Time::RealNow() + phaseLimit;
  co_await Until([&] { return WhizTestProbe::ReplayDone || Time::RealNow() > replayLimit; });
  if (!WhizTestProbe::ReplayDone) WhizTestProbe::Check("replay phase finished", false, "out of time");

  const bool passed = WhizTestProbe::LiveDone && WhizTestProbe::ReplayDone && WhizTestProbe::FailCount == 0;
  Log::Info("{} {} ({} whiz start(s) heard, {} failed)", WhizTestProbe::LOG, passed ? "ALL PASS" : "SOME FAILED",
            _probe->events.size(), WhizTestProbe::FailCount);
  _step = passed ? "ALL PASS" : "SOME FAILED";
  Finish(passed);
}

void WhizTestRun::DrawOverlay() {
  DevOverlay::Window("Whiz probe", {10, 330, 0, 0}, [&] {
    DevOverlay::Label(fmt::format("Step: {}\nWhiz starts: {}\nFailed: {}", _step, _probe ? _probe->events.size() : 0,
                                  WhizTestProbe::FailCount));
  });
}

}  // namespace velkor
