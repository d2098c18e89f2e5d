/*
 * Carries out the calls that a script makes on `mission`, in one of two ways. While `isGameplay`
 * is false, most setters only store what the script declares in the fields. Once it is true, they
 * act on the running match through `Stage`, `WeatherTimeManager`, `FloatingOrigin` and
 * `MapLoader`, and some still keep the field up to date as well. Whatever decides the match or
 * starts a mode in it also needs `IsInCharge`, so that a peer that only presents the match leaves
 * it alone. Positions arrive absolute and are converted to scene coordinates at the moment they
 * are applied.
 */
#include "game/mission/mission_context.h"

#include "engine/base/scope_exit.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world_local.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/conquest_match.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/terrain/ground_spotting.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/core/velkor.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/tessarel_js_converter.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

using ScriptValue::ParseMember;

constexpr float MAX_ZONE_RADIUS = 5000;  // metres; the markers of a zone and the grid of its trees grow with it

// Lives outside `MissionContext`, so a value set through one context can still be read through the
// next.
WorldLocal<bool> lastDroneMode;

// The name is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first suspension.
Task<> LoadMapInBackground(std::string name) {
  static WorldLocal<bool> loading;
  // `std::exchange` returns the old value, so a request made while another is loading is dropped,
  // not queued.
  if (std::exchange(*loading, true)) co_return;
  // Declared after the early return, so a dropped request cannot clear the flag of the load that
  // is still running. It also clears the flag when loading throws.
  const ScopeExit done([] { *loading = false; });
  try {
    const auto maps = Stage::Instance->Maps();
    const auto named = std::ranges::find_if(maps, [&](Ref<MapSceneConfig> map) { return map->sceneName == name; });
    // "random" is tested first and so wins over a map of that name. A name that matches no map
    // loads nothing.
    if (name == "random") {
      co_await MapLoader::Get().AutoLoadMapAsync(maps);
    } else if (named != maps.end()) {
      co_await MapLoader::Get().LoadSpecificMapAsync(*named);
    }
  } catch (const std::exception& error) {
    MissionApi::LogLine(fmt::format("[MissionContext] loadMap error: {}", error.what()));
  }
}

// Keeps a script's radius within 0 to 5000: -20 becomes 0, and 8000 becomes 5000.
float ZoneRadius(double radius) { return Clamp(static_cast<float>(radius), 0, MAX_ZONE_RADIUS); }

}  // namespace

bool MissionContext::IsInCharge() const { return isGameplay && !TessarelJSConverter::PresentationMode(); }

// Before play the last name given wins. In play the load runs as a task of the stage, and without
// a stage the call does nothing.
void MissionContext::LoadMap(const std::string& name) {
  if (!isGameplay) {
    mapName = name;
  } else if (Stage::Instance) {
    Stage::Instance->StartTask(LoadMapInBackground(name));
  }
}

void MissionContext::SetTime(int hours, int minutes) {
  // Dividing by 60.0 keeps the fraction: 6 and 30 give 6.5, where integer division would give 6.
  if (isGameplay) return WeatherTimeManager::SetTimeOfDay(static_cast<float>(hours + minutes / 60.0));
  timeHours = hours;
  timeMinutes = minutes;
}

void MissionContext::SetWeather(const std::string& name) {
  if (isGameplay) return WeatherTimeManager::SetWeather(name);
  weatherName = name;
}

void MissionContext::SetFloatingOrigin(bool enabled) {
  suspendFloatingOrigin = !enabled;
  if (!isGameplay) return;
  // Only disabling resets the origin, and does so before the suspension is set. Enabling just
  // lifts the suspension and leaves the origin where it is.
  if (!enabled) FloatingOrigin::ResetToZero();
  FloatingOrigin::GetSwitches().suspendedForRound = !enabled;
}

// Keeps no note, so a call made while the script is still being read has no effect.
void MissionContext::SetSpectateOnDeath(bool enabled) const {
  if (IsInCharge() && Stage::Instance) Stage::Instance->spectateOnDeath = enabled;
}

void MissionContext::SetRevealAllEnemies(bool enabled) {
  revealAllEnemies = enabled;
  if (isGameplay && Stage::Instance) Stage::Instance->revealAllEnemyPositions = enabled;
}

void MissionContext::SetWinCondition(const std::string& name) {
  // An unknown name leaves the earlier goal in place.
  if (const auto condition = ParseMember<WinConditionType>(name)) SetGoal(*condition);
}

void MissionContext::SetGoal(WinConditionType condition) {
  winCondition = condition;
  if (isGameplay && Stage::Instance) Stage::Instance->winCondition = condition;
}

void MissionContext::Survive(float seconds) {
  SetGoal(WinConditionType::SurviveForTime);
  winConditionSurviveSeconds = seconds;
  if (isGameplay && Stage::Instance) Stage::Instance->winConditionSurviveTime = seconds;
}

void MissionContext::Decide(bool playerWon) const {
  if (IsInCharge() && Stage::Instance) Stage::Instance->Decide(playerWon);
}

void MissionContext::Fail(const Json& reason) const {
  // Checked before anything is written, so that a late call cannot change the reason of a match
  // that is already over.
  if (!IsInCharge() || !Stage::Instance || Stage::Instance->gameOverDone) return;
  Decide(false);
  if (reason.IsString() && !reason.AsString().empty()) Stage::Instance->defeatReasonKey = ScriptValue::ToLabel(reason);
}

void MissionContext::StartConquest(double x, double z, double radius, float tickets, float timeLimitSeconds) const {
  if (!IsInCharge() || !Stage::Instance) return;
  ConquestMatch::Create(FloatingOrigin::ToScene(Vec3d{x, 0, z}), ZoneRadius(radius), tickets, timeLimitSeconds);
}

void MissionContext::StartSpotting(double x, double z, double radius) const {
  if (!IsInCharge() || !Stage::Instance) return;
  const Vec3 center = FloatingOrigin::ToScene(Vec3d{x, 0, z});
  // `HeightAt` is asked with scene coordinates, so the centre has to be converted first.
  GroundSpotting::Create(center.WithY(TerrainSurface::HeightAt(center.x, center.z)), ZoneRadius(radius));
}

void MissionContext::SetPlayerType(const std::string& name, Team team) {
  const auto type = ParseMember<PlayerUnitType>(name);
  // An unknown type leaves the team unchanged too, so the two stay a matching pair.
  if (!type) return;
  playerType = type;
  playerTeam = team;
}

void MissionContext::SetTeamStartPosition(int team, const std::string& type, double x, double y, double z, float rotY) {
  MissionApi::RequireRoom(teamStartPositions.size(), MissionApi::MAX_OBJECTS, "start positions");
  const auto parsed = ParseMember<PlayerUnitType>(type);
  if (parsed) teamStartPositions[{team, *parsed}] = {Vec3d{x, y, z}.ToFloat(), rotY};
}

void MissionContext::SetPlayerStartPosition(const std::string& type, double x, double y, double z, float rotY,
                                            int slot) {
  MissionApi::RequireRoom(playerStartSlots.size(), MissionApi::MAX_OBJECTS, "start positions");
  const auto parsed = ParseMember<PlayerUnitType>(type);
  if (!parsed) return;
  // Refers to the entry inside the map, not to a copy. A second call for the same type and slot
  // overwrites the first.
  const StartPoint& start = playerStartSlots[{*parsed, slot}] = {Vec3d{x, y, z}.ToFloat(), rotY};
  // Slot 0 is the local player's, so only that one moves the point in the loaded map.
  if (isGameplay && slot == 0) MoveMapStart(*parsed, start);
}

void MissionContext::MoveMapStart(PlayerUnitType type, const StartPoint& start) {
  const auto map = StageEnvironment::Instance;
  const Ref<SceneObject> point = map ? map->PlayerStart(UnitTypeOf(type)) : nullptr;
  if (point) point->SetPose(FloatingOrigin::ToScene(start.position), Quat::Euler(0, start.rotY, 0));
}

void MissionContext::MovePlayer(double x, double y, double z, float rotY) {
  const Ref<IUnit> unit = Player::CurrentUnit();
  if (!unit) return;
  const Ref<Rigidbody> body = unit->rigidbody;
  // The speed is read before the move and applied along the new heading after it. A unit drifting
  // sideways at 50 leaves at 50 straight ahead.
  const float speed = body ? body->Velocity().Length() : 0;
  unit->PlaceAt(FloatingOrigin::ToScene(Vec3d{x, y, z}), Quat::Euler(0, rotY, 0));
  if (body) body->SetVelocity(unit->Forward() * speed);
}

std::string_view MissionContext::GetPlayerUnitType() {
  // Having no unit counts as `Undefined`, which ends in "none" like each type that is not listed.
  switch (Player::CurrentUnit() ? Player::CurrentUnit()->GetUnitType() : UnitType::Undefined) {
    case UnitType::Ground: return "ground";
    case UnitType::Navy: return "navy";
    case UnitType::Air: return "air";
    case UnitType::Heli: return "heli";
    case UnitType::FPVDrone: return "drone";
    default: return "none";
  }
}

// Ships count as ground here, as opposed to units that fly.
bool MissionContext::IsPlayerGroundTeam() { return GetPlayerUnitType() == "ground" || GetPlayerUnitType() == "navy"; }

int MissionContext::PlayCount() { return Velkor::Instance ? Velkor::PlayCount() : 0; }
bool MissionContext::WasLastDrone() { return *lastDroneMode; }
void MissionContext::SetLastDrone(bool wasDrone) { *lastDroneMode = wasDrone; }

}  // namespace velkor
