/*
 * Writes a laid-out mission as a JavaScript mission script. `ConvertToJS` puts the sky, the
 * settings, the starts and the loading of the map into `Init`, in that order, and a call for each
 * object to be spawned into `SpawnUnits`. The helpers return finished lines of script, or an empty
 * string where there is nothing to say, so their results are simply joined. `MultiplayerScript`
 * builds its short script from the same helpers.
 */
#include "game/mission/text/mission_draft.h"

#include <set>

#include "engine/base/enum_names.h"
#include "engine/base/json.h"
#include "engine/base/text.h"
#include "game/loadout/weapon_loadout.h"
#include "game/mission/spawnable_unit_database.h"
#include "game/mission/text/mission_text.h"

namespace velkor {
namespace {

std::string F1(float value) { return FormatFixed(value, 1); }
std::string F2(float value) { return FormatFixed(value, 2); }

/// A JavaScript string that holds the text, whatever is in it.
std::string Quoted(std::string_view text) { return Json(text).Dump(); }

std::string Comments(std::string_view name) {
  // A comment file that cannot be read leaves its text out; the script is still written.
  return Assets::ReadFile(fmt::format("missions/comments/{}.txt", name)).value_or("");
}

std::string Statement(std::string_view method, const std::vector<std::string>& arguments) {
  // The arguments must already be JavaScript source: `setTime` with 6 and 30 gives
  // `mission.setTime(6, 30);`.
  return fmt::format("    mission.{}({});\n", method, Join(arguments, ", "));
}

std::string TeamNumber(Team team) { return std::to_string(static_cast<int>(team)); }
// Null for spawners and plain objects, so it also serves as the test for a unit.
const UnitPlacementData* UnitOf(const PlacedObject& object) { return std::get_if<UnitPlacementData>(&object.data); }

/// "x, y, z, heading".
std::string Place(const PlacedObject& object) {
  const Vec3 at = object.position;
  // An aircraft unit put down at height 12 with an `airAltitude` of 400 is written with y as
  // 400.00. Everything else keeps the height at which it stands.
  const float y = object.isAircraftOrHeli && UnitOf(object) ? UnitOf(object)->airAltitude : at.y;
  return fmt::format("{}, {}, {}, {}", F2(at.x), F2(y), F2(at.z), F1(object.heading));
}

std::string SkyStatements(const MissionDraft& draft) {
  std::string text;
  if (draft.timeOfDay) {
    const float hours = std::floor(*draft.timeOfDay);
    // 6.5 becomes 6 and 30. Rounding is needed because the fraction is seldom exact: 6.1 leaves
    // slightly less than 0.1, which times 60 must still give 6 minutes, not 5.
    text += Statement("setTime", {FormatFixed(hours), FormatFixed(std::nearbyint((*draft.timeOfDay - hours) * 60))});
  }
  return draft.weatherName.empty() ? text : text + Statement("setWeather", {Quoted(draft.weatherName)});
}

std::string SettingStatements(const MissionSettings& settings, const std::vector<PlacedObject>& objects) {
  std::string text = Statement("setWinCondition", {Quoted(EnumName(settings.winCondition))});
  // Left out when true, which is what `ApplyMissionSettings` assumes for a script that is silent.
  if (!settings.revealAllEnemies) text += Statement("setRevealAllEnemies", {"false"});
  // The first player unit or player marker decides the team, ahead of the settings. Requiring unit
  // data here is what allows the dereference below.
  const auto player = std::ranges::find_if(objects, [](const PlacedObject& object) {
    return UnitOf(object) && (UnitOf(object)->isPlayer || object.isDefaultPlayer);
  });
  const Team team = player == objects.end() ? settings.playerTeam : UnitOf(*player)->team;
  return text + Statement("setPlayerType", {Quoted(EnumName(settings.playerType)), TeamNumber(team)});
}

std::string StartStatements(const std::vector<PlacedObject>& objects) {
  std::string playerStarts, teamStarts;
  std::set<std::pair<Team, PlayerUnitType>> written;
  for (const PlacedObject& object : objects) {
    const std::string type = Quoted(EnumName(object.playerType));
    if (object.isDefaultPlayer) playerStarts += Statement("setPlayerStartPosition", {type, Place(object)});
    const UnitPlacementData* unit = UnitOf(object);
    // `emplace` reports whether the pair is new, so the first player unit of a team and type gives
    // the start, and a second Blue ground unit adds no statement.
    if (unit && unit->isPlayer && written.emplace(unit->team, object.playerType).second) {
      teamStarts += Statement("setTeamStartPosition", {TeamNumber(unit->team), type, Place(object)});
    }
  }
  return playerStarts + teamStarts;
}

std::string LoadMapStatement(std::string_view mapName) {
  return fmt::format("    await mission.loadMap({});\n", Quoted(mapName));
}

std::string SpawnStatement(const PlacedObject& object) {
  // `Place` supplies four arguments in one string, which works because it uses the separator that
  // `Statement` joins with.
  std::vector arguments{Quoted(object.unitId), Place(object)};
  const UnitPlacementData* unit = UnitOf(object);
  if (!unit) {
    const auto addParams = [&](const auto& data) {
      // Spawners pass their parameters as one string of JSON, in single quotes because JSON itself
      // uses double ones. An object without data has no `ToJson` and gets no such argument.
      if constexpr (requires { data.ToJson(); }) arguments.push_back(fmt::format("'{}'", data.ToJson().Dump()));
    };
    std::visit(addParams, object.data);
    return Statement("spawnObject", arguments);
  }
  arguments.insert(arguments.end(), {TeamNumber(unit->team), unit->isPlayer ? "true" : "false", F2(unit->hpMultiplier),
                                     F2(unit->speedMultiplier)});
  const auto prefab = SpawnableUnitDatabase::GetPrefab(object.unitId);
  const bool hasLoadout = prefab && prefab->GetComponentInChildren<WeaponLoadout>(Search::IncludeInactive);
  // Arguments count by position, so a unit with a loadout gets its weapon id written even when
  // that is empty; otherwise the role would land in its place.
  if (hasLoadout || !unit->soldierWeaponId.empty()) arguments.push_back(Quoted(unit->soldierWeaponId));
  if (hasLoadout) arguments.emplace_back(WeaponLoadout::RoleJsConstant(unit->loadout));
  return Statement("spawnUnit", arguments);
}

}  // namespace

std::string ConvertToJS(const MissionDraft& draft) {
  std::string text = fmt::format("{}{}\n{}\nasync function Init() {{\n", MissionText::FORMAT_VERSION_PREFIX,
                                 MissionText::FORMAT_VERSION, Comments("header"));
  text += SkyStatements(draft);
  if (draft.settings) text += SettingStatements(*draft.settings, draft.objects);
  text += StartStatements(draft.objects);
  // The only `await` in `Init` comes last. An async function runs straight through to its first
  // `await`, so the settings above are made before the map is requested.
  if (!draft.mapName.empty()) text += LoadMapStatement(draft.mapName);
  text += fmt::format("}}\n\n{}function SpawnUnits() {{\n", Comments("spawning"));
  for (const PlacedObject& object : draft.objects) {
    // A default player is already written as a start position, and an object without an id names
    // nothing to spawn.
    if (!object.isDefaultPlayer && !object.unitId.empty()) text += SpawnStatement(object);
  }
  return text + "}\n";
}

std::string MultiplayerScript(PlayerUnitType type, Team team, std::string_view mapName) {
  // The empty `SpawnUnits` is needed, since reading a script that lacks the function records a
  // failure.
  return fmt::format("async function Init() {{\n{}{}{}}}\nfunction SpawnUnits() {{ }}\n",
                     Statement("setPlayerType", {Quoted(EnumName(type)), TeamNumber(team)}),
                     Statement("setWinCondition", {Quoted("Manual")}), LoadMapStatement(mapName));
}

}  // namespace velkor
