/*
 * Turns the switches into a match request, starts the match or replay once the game has loaded,
 * and ends the run when its result has shown. While a match is awaited the session's clock is held
 * from construction on, and the first loaded frame outside a transition releases it, so time
 * limits and timed input count from the start of play. Game events fill in the outcome, the units
 * and the deaths along the way, and the closing report reads them.
 */
#include "app/match_driver.h"

#include "app/launch.h"
#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/render/environment/sky.h"
#include "engine/scene/clock.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/services/panels.h"
#include "game/core/stage/stage.h"
#include "game/loadout/weapon_loadout.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"
#include "game/replay/files/replay_files.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

constexpr double RESULT_SHOWN_SECONDS = 0.5;

MatchRequest RequestOf(const Options& options) {
  // An hour of -1 means that none was given; 0 could not say so, since --time 00:00 is a real
  // choice.
  MatchRequest request{.mode = ParseEnum<GamePlayMode>(options.mode).value_or(GamePlayMode::None),
                       .vehicle = options.vehicle,
                       .choices = {options.map, options.hour.value_or(-1), options.weather},
                       .autopilot = options.autopilot};
  if (!options.mission.empty()) {
    const auto script = Files::Read(options.mission);
    if (!script || script->empty())
      throw UsageError(fmt::format("--mission: cannot read {}", options.mission.string()));
    // The script decides the mode; the parser has already refused --mission together with --mode.
    request.mode = GamePlayMode::CustomMission;
    request.missionScript = *script;
  }
  return request;
}

Json StoresOf(const IUnit& unit) {
  Json stores = Json::Array();
  if (const auto loadout = unit.GetComponent<WeaponLoadout>()) {
    for (const WeaponHardpoint& hardpoint : loadout->hardpoints) stores.Push(loadout->MountedName(hardpoint));
  }
  // The turret that the player chose for a ship.
  const auto vehicle = Ref(unit).As<GroundUnit>();
  if (vehicle && vehicle->ciws && vehicle->ciws->sourceItem) stores.Push(vehicle->ciws->sourceItem->ItemId());
  return stores;
}

Json Describe(const IUnit& unit) {
  // Unit positions are relative to a floating origin, so they are made absolute before they go
  // into the report.
  const Vec3 position = FloatingOrigin::ToAbsolute(unit.Position());
  return Json::Object({{"name", unit.unitName},
                       {"type", EnumName(unit.GetUnitType())},
                       {"team", static_cast<int>(unit.team)},
                       {"player", unit.IsPlayerUnit()},
                       {"alive", unit.IsAlive()},
                       {"hp", unit.currentHp},
                       {"stores", StoresOf(unit)},
                       {"position", Json::Array({position.x, position.y, position.z})}});
}

}  // namespace

MatchDriver::MatchDriver(Session& session) : _session(session), _request(RequestOf(session.GetOptions())) {
  // Has to come before the first frame, or loading time would count towards --seconds.
  if (AwaitsMatch()) session.HoldClock();
  MatchEvents& events = MatchEvents::Get();
  // A mode that starts clears the previous result; otherwise a second match left unfinished would
  // be reported with the outcome of the first.
  _connections.push_back(events.modeStarting.Connect([this](GamePlayMode) { _outcome = "none"; }));
  _connections.push_back(events.matchEnded.Connect([this](bool won) {
    _outcome = won ? "won" : "lost";
    RecordUnits();
  }));
  _connections.push_back(
      events.unitDied.Connect([this](IUnit& victim, Ref<IUnit> killer) { RecordDeath(victim, killer.Get()); }));
}

void MatchDriver::AfterFrame() {
  const auto game = Velkor::Instance;
  if (!game || !game->IsLoaded()) {
    if (AwaitsMatch() && Log::ErrorCount() > 0) World::RequestQuit();  // it may never load, and the clock is held
    return;
  }
  if (!std::exchange(_requested, true)) OnGameLoaded();
  if (!AwaitsMatch() || game->IsInTransition()) return;
  // The clock is empty only while it is held, so this restarts it once, and the readings below
  // have a value.
  if (!_session.Clock()) _session.RestartClock();

  const Options& options = _session.GetOptions();
  // Runs with scripted input, and windowed ones without --seconds, do not end at the result; they
  // go on until something else stops them.
  if (!options.input.empty() || (!options.headless && !options.seconds)) return;
  if (game->GetGameState() == GameState::Main && _outcome == "none") World::RequestQuit();  // it did not start
  if (game->GetGameState() != GameState::Result) return;
  // Kept from the first result frame: a result first seen at 40.0 ends the run on the first frame
  // at 40.5 or later.
  _resultSince = _resultSince.value_or(*_session.Clock());
  if (*_session.Clock() - *_resultSince >= RESULT_SHOWN_SECONDS) World::RequestQuit();
}

void MatchDriver::OnGameLoaded() {
  const Options& options = _session.GetOptions();
  if (!options.weather.empty()) RequireWeather(*Sky::Instance, options.weather);
  if (!options.replay.empty() && !std::filesystem::exists(ReplayFiles::PathOf(options.replay))) {
    throw UsageError(fmt::format("--replay: no saved replay is named \"{}\"", options.replay));
  }
  _request.Start();
  if (!options.replay.empty()) Velkor::Instance->StartReplayFileSession(options.replay);
}

void MatchDriver::RecordUnits() {
  // With no stage the previous snapshot stays, rather than being emptied.
  if (!Stage::Instance) return;
  _units = Json::Array();
  for (const auto unit : Stage::Instance->AllUnits()) {
    if (unit) _units.Push(Describe(*unit));
  }
}

void MatchDriver::RecordDeath(const IUnit& victim, const IUnit* killer) {
  Json death = Json::Object({{"time", Time::Now()},
                             {"victim", victim.unitName},
                             {"team", static_cast<int>(victim.team)},
                             {"player", victim.IsPlayerUnit()}});
  // Without a killer the four keys about one are left out, so a reader of the report must allow
  // for their absence.
  if (killer) {
    death.Set("killer", killer->unitName);
    death.Set("killerTeam", static_cast<int>(killer->team));
    death.Set("byPlayer", killer->IsPlayerUnit());
    death.Set("distance", Distance(victim.Position(), killer->Position()));
  }
  _deaths.Push(std::move(death));
}

void MatchDriver::Finish(Json& report) {
  // Outside the menu the units are described afresh; in the menu the snapshot from the match's end
  // is reported instead.
  if (Velkor::CurrentState() != GameState::Main) RecordUnits();
  report.Set("state", EnumName(Velkor::Instance ? Velkor::CurrentState() : GameState::Main));
  report.Set("panel", Panels::Get().CurrentPanel());
  report.Set("outcome", _outcome);
  report.Set("gold", InventoryWrapper::GetCurrency());
  report.Set("units", _units);
  report.Set("deaths", _deaths);
}

}  // namespace velkor
