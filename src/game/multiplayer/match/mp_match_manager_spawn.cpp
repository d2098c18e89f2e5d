// Where each vehicle of a match starts, the host's bots, and the way back after a death.

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/velkor.h"
#include "game/loadout/weapon_loadout.h"
#include "game/mission/spawnable_unit_database.h"
#include "game/mission/tessarel_js_converter.h"
#include "game/multiplayer/lobby/network_lobby_client.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/ground/ground_unit.h"
#include "game/units/rotor/helicopter_kel.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

// Triggers are left out, so an unseen volume over the terrain is not taken for the ground.
constexpr QueryFilter LAND{LayerMask::Of(DEFAULT_LAYER, GROUND_LAYER), Triggers::Ignore};

// Ground under a ground unit's start.
constexpr float SNAP_RISE = 50;    ///< metres above the point that the ray starts
// Counted from the raised start of the ray, so it looks 450 metres below the point itself.
constexpr float SNAP_REACH = 500;  ///< metres

// A bot's start height.
constexpr float BOT_RAY_RISE = 3000;   ///< metres
constexpr float BOT_RAY_REACH = 6000;  ///< metres
constexpr float BOT_GROUND_CLEARANCE = 1;
// A minimum for every bot that is not a `GroundUnit`; a start that is already higher is kept.
constexpr float BOT_AIR_CLEARANCE = 500;

// Team lines: metres between neighbours, by the class of vehicle.
constexpr float HELICOPTER_SPACING = 60;
constexpr float AIRCRAFT_SPACING = 150;
constexpr float OTHER_SPACING = 40;

// How far a start may move a ground unit up or down to keep its height over the ground.
constexpr float TEAM_START_MAX_DELTA = 10;  ///< metres, along a mission's team start line
// The limit is strict: a ground difference of exactly this much already leaves the start's height
// alone.
constexpr float FALLBACK_MAX_DELTA = 150;   ///< metres, from where the stage placed the unit

// A bot aircraft's flight path.
constexpr float BOT_WAY_ROAD_HEIGHT = 450;
constexpr float BOT_WAY_ROAD_SCALE = 7;

Quat Yaw(float degrees) { return Quat::Euler(0, degrees, 0); }

// The horizontal direction of `v` at length 1. A vector that is almost vertical gives zero, which
// avoids a division by nearly nothing.
Vec3 Flat(Vec3 v) {
  const Vec3 flat{v.x, 0, v.z};
  const float length = flat.Length();
  return length > 0.00001f ? flat / length : Vec3{};
}

// The team's place in the room's list sets its angle around the map. A team that is not listed
// gets 0 and so shares the first team's place.
int TeamIndexOf(const MpRoomState& room, int team) {
  const auto& teams = room.selectableTeams;
  const auto found = std::ranges::find(teams, team);
  return found == teams.end() ? 0 : static_cast<int>(found - teams.begin());
}

// At least 1, so a room without a team list still gives a usable divisor.
int TeamCountOf(const MpRoomState& room) { return std::max(1, static_cast<int>(room.selectableTeams.size())); }

void LogStart(const IUnit& unit, std::string_view who) {
  const Vec3 at = FloatingOrigin::ToAbsolute(unit.Node().Position());
  Log::Info("[MpMatchManager] {} of team {} starts at {:.0f},{:.0f},{:.0f} facing {:.0f}", who,
            static_cast<int>(unit.team), at.x, at.y, at.z, unit.Node().Rotation().EulerAngles().y);
}

// The height is in scene coordinates, like the point passed in. Empty when the ray meets no land
// within `reach`; callers then leave the height as it was.
std::optional<float> GroundHeight(Vec3 above, float reach) {
  const auto hit = Physics::Raycast({above, Vec3::DOWN}, reach, LAND);
  return hit ? std::optional(hit->point.y) : std::nullopt;
}

}  // namespace

// The rules of a vehicle's class.

bool MpMatchManager::StartsMidAir(UnitType type, const MpRoomState* room) {
  // A named custom mission has starts of its own, so only the built-in dogfight qualifies. A null
  // `room` gives false, which `TeamFallbackSpawn` relies on before it dereferences the room.
  return type == UnitType::Air && room && room->mode == MpModes::Dogfight && room->missionName.empty();
}

// The diameter of the circle in `TeamCircleSpawn`, in metres. Two teams start exactly this far
// apart; with three, neighbours are closer, about 520 for a separation of 600.
float MpMatchManager::TeamSeparationOf(UnitType type) {
  switch (type) {
    case UnitType::Air: return 3000;
    case UnitType::Heli: return 1200;
    case UnitType::Navy: return 2000;
    default: return 600;
  }
}

PlayerUnitType MpMatchManager::PlayerSlotTypeOf(UnitType type) {
  switch (type) {
    case UnitType::Air: return PlayerUnitType::Aircraft;
    case UnitType::Heli: return PlayerUnitType::Helicopter;
    case UnitType::Navy: return PlayerUnitType::Ship;
    default: return PlayerUnitType::Ground;
  }
}

// A null `unit` fails both casts and gets the default spacing.
float MpMatchManager::SpacingOf(const IUnit* unit) {
  if (dynamic_cast<const HelicopterKel*>(unit)) return HELICOPTER_SPACING;
  if (dynamic_cast<const AircraftKel*>(unit)) return AIRCRAFT_SPACING;
  return OTHER_SPACING;
}

// Turns the map's mid-air point about the map's centre by an equal share for each team, plus half
// a turn. With two teams and a point at z = 8000, team 0 starts at z = -8000 and team 1 at z =
// 8000, face to face.
SpawnPoint MpMatchManager::MidAirTeamSpawn(int teamIndex, int teamCount, int rank, int teamSize) {
  const float yaw = static_cast<float>(teamIndex) * 360.0f / static_cast<float>(std::max(1, teamCount)) + 180;
  const Vec3 point = Yaw(yaw) * StageEnvironment::GetMidAirSpawnPointAbsolute();
  // Taken from the absolute point, where the map's centre is the origin; after `ToScene` the
  // negated position would no longer point there. The zero y keeps the vehicle level.
  const Quat rotation = Quat::LookRotation({-point.x, 0, -point.z});
  // Centres the line on the point: four vehicles stand at -450, -150, 150 and 450 metres.
  // `teamSize` must count people and bots alike, or the line sits off centre.
  const float offset = (static_cast<float>(rank) - static_cast<float>(teamSize - 1) * 0.5f) * MID_AIR_LINE_SPACING;
  return {FloatingOrigin::ToScene(point) + rotation.Right() * offset, rotation};
}

// Spreads the teams over a circle that touches `base`, all facing its centre. Team 0 always stands
// on `base` itself, facing `forward`. With a separation of 600 and two teams, team 1 stands 600
// metres ahead, facing back. Heights stay at that of `base`, since the direction is flattened.
SpawnPoint MpMatchManager::TeamCircleSpawn(Vec3 base, Vec3 forward, float separation, int teamIndex, int teamCount) {
  const Vec3 f = Flat(forward);
  const float h = separation * 0.5f;
  const Vec3 centre = base + f * h;
  const Vec3 d = Yaw(static_cast<float>(teamIndex) * 360.0f / static_cast<float>(std::max(1, teamCount))) * -f;
  return {centre + d * h, Quat::LookRotation(-d)};
}

// The local player's start.

int MpMatchManager::LocalSlotNumber() const {
  // Counts the active players with a lower id, so each peer finds its own slot without asking the
  // host: with ids 1, 3 and 7, player 7 gets slot 2. Slots run over all teams, unlike `LocalRank`.
  if (!RunnerRuns()) return 0;
  const auto& runner = *Runner();
  return static_cast<int>(
      std::ranges::count_if(runner.ActivePlayers(), [&](int id) { return id < runner.LocalPlayerId(); }));
}

// The place among the people of the local team, ordered by id. Bots are not counted, because their
// ranks follow after the people.
int MpMatchManager::LocalRank(const MpRoomState* room) {
  const auto* local = room ? room->GetLocal() : nullptr;
  if (!local) return 0;
  return static_cast<int>(std::ranges::count_if(
      room->players, [&](const MpPlayer& p) { return p.team == local->team && p.id < local->id; }));
}

// Takes the first start that exists: the player's own slot, then the team's start, then a computed
// one. `unit` and `room` are passed by value because the task outlives the call while it waits.
Task<> MpMatchManager::PlaceLocalUnit(Ref<IUnit> unit, MpRoomState room) {
  const int slot = LocalSlotNumber();
  const auto type = PlayerSlotTypeOf(unit->GetUnitType());
  // A custom mission may register its starts a little late, so it is asked up to six times, with
  // at most five waits of 0.25 seconds. A built-in mode is asked once and never waits here.
  const int attempts = room.missionName.empty() ? 1 : CUSTOM_START_ATTEMPTS;
  std::optional<SpawnPoint> point;
  for (int attempt = 0; attempt < attempts && !point; ++attempt) {
    if (const auto converter = TessarelJSConverter::Instance) {
      if (const auto start = converter->TryGetPlayerStartSlot(type, slot)) {
        point = SpawnPoint{start->position, Yaw(start->rotY)};
      } else if (const auto team = converter->TryGetTeamStartPosition(_localTeam, type)) {
        const Quat rotation = Yaw(team->rotY);
        // The line runs to the right from the team's start, with rank 0 on the point itself; a
        // helicopter of rank 2 stands 120 metres along.
        const Vec3 lined =
            team->position + rotation.Right() * (static_cast<float>(LocalRank(&room)) * SpacingOf(unit.Get()));
        point = SpawnPoint{GroundSnappedPosition(*unit, team->position, lined, TEAM_START_MAX_DELTA), rotation};
      }
    }
    if (point || attempt + 1 == attempts) break;
    co_await RealSeconds(START_SLOT_WAIT_SECONDS);
    // The match can end or the vehicle can go during the wait, so both are checked before `unit`
    // is used again.
    if (!matchRunning || !unit) co_return;
  }
  if (!point) point = TeamFallbackSpawn(*unit, &room, _localTeam, SpacingOf(unit.Get()));
  Place(*unit, *point);
  LogStart(*unit, unit->mpPlayerName.empty() ? "the player" : unit->mpPlayerName);
}

SpawnPoint MpMatchManager::TeamFallbackSpawn(const IUnit& unit, const MpRoomState* room, int localTeam,
                                             float typeSpacing) const {
  // The unit's present position is the base of the circle, so this must run before `Place` moves
  // the unit.
  const Vec3 base = unit.Node().Position();
  const int count = room ? TeamCountOf(*room) : 1;
  const int index = room ? TeamIndexOf(*room, localTeam) : 0;
  const int rank = LocalRank(room);
  if (StartsMidAir(unit.GetUnitType(), room)) {
    return MidAirTeamSpawn(index, count, rank, room->CountTeam(localTeam) + room->BotCount(localTeam));
  }
  auto point = TeamCircleSpawn(base, unit.Node().Forward(), TeamSeparationOf(unit.GetUnitType()), index, count);
  point.position += point.rotation.Right() * (static_cast<float>(rank) * typeSpacing);
  point.position = GroundSnappedPosition(unit, base, point.position, FALLBACK_MAX_DELTA);
  return point;
}

// Carries the unit's height over the ground from the reference point to the new one. With ground
// at 100 under the reference and 107 under the start, the start rises by 7. The height is left
// alone for other classes, when either ray finds no land, or when the difference reaches
// `maxDelta`, as at a cliff or a roof.
Vec3 MpMatchManager::GroundSnappedPosition(const IUnit& unit, Vec3 referencePos, Vec3 spawnPos, float maxDelta) {
  if (!dynamic_cast<const GroundUnit*>(&unit)) return spawnPos;
  const auto reference = GroundHeight(referencePos + Vec3{0, SNAP_RISE, 0}, SNAP_REACH);
  const auto there = GroundHeight(spawnPos + Vec3{0, SNAP_RISE, 0}, SNAP_REACH);
  if (!reference || !there || std::abs(*there - *reference) >= maxDelta) return spawnPos;
  return spawnPos + Vec3{0, *there - *reference, 0};
}

// With ground at 120, a ground bot is set at 121, an aircraft at 400 is raised to 620, and one at
// 900 stays there.
Vec3 MpMatchManager::BotAltitude(const IUnit& bot, Vec3 pos) {
  const auto ground = GroundHeight(pos + Vec3{0, BOT_RAY_RISE, 0}, BOT_RAY_REACH);
  if (!ground) return pos;
  if (dynamic_cast<const GroundUnit*>(&bot)) return {pos.x, *ground + BOT_GROUND_CLEARANCE, pos.z};
  return {pos.x, std::max(pos.y, *ground + BOT_AIR_CLEARANCE), pos.z};
}

void MpMatchManager::Place(IUnit& unit, const SpawnPoint& point) {
  // The body and the node are both moved so that they agree. The speed is kept but turned to the
  // new heading, so an aircraft that spawned flying does not drift sideways or stall.
  if (const auto body = unit.rigidbody) {
    const float speed = body->Velocity().Length();
    body->SetPosition(point.position);
    body->SetRotation(point.rotation);
    body->SetVelocity(point.rotation.Forward() * speed);
  }
  unit.Node().SetPosition(point.position);
  unit.Node().SetRotation(point.rotation);
}

// Bots, on the host.

void MpMatchManager::SpawnBots(const MpRoomState& room, Vec3 stageStartPos, Quat stageStartRot) {
  // Kept beyond this call, because `SpawnBotUnit` reads these three again at every respawn. They
  // must be set before the loop below.
  _botRoom = room;
  _botBasePos = stageStartPos;
  _botBaseRot = stageStartRot;
  int before = 0;
  for (const auto& [team, count] : room.botsPerTeam) {
    for (int i = 0; i < count; ++i) {
      BotSlot slot;
      // `before` holds the bots of the earlier teams, so this index runs through the whole match
      // while the label restarts in each team. After a team of two, the next team's "BOT 1" has
      // index 2.
      slot.unitId = MpModes::BotUnitFor(room.mode, team, i + before);
      slot.team = team;
      slot.label = "BOT " + std::to_string(i + 1);
      slot.rank = i + room.CountTeam(team);
      // A bot without a unit gets no slot, so the respawn watch does not try it again.
      if (!SpawnBotUnit(slot)) continue;
      if (RunnerRuns()) {
        // The pending fields are shared statics, so all of them are set anew for each bot before
        // `FromPending`; one left out would keep the previous bot's value.
        MpAvatar::pendingVehicleId = slot.unitId;
        const auto loadout = slot.unit->GetComponent<WeaponLoadout>();
        MpAvatar::pendingLoadoutSpec = loadout ? loadout->EncodeAppliedSelections() : std::string();
        MpAvatar::pendingBotName = slot.label;
        MpAvatar::pendingTeam = team;
        MpAvatar::pendingIsBot = true;
        MpAvatar::pendingOwnedUnit = slot.unit;
        slot.avatar = MpAvatar::FromPending();
        Runner()->Spawn(slot.avatar);
        _botAvatars.push_back(slot.avatar);
      }
      _botSlots.push_back(std::move(slot));
    }
    before += std::max(count, 0);
  }
  Log::Info("[MpMatchManager] {} bots", _botSlots.size());
  if (_respawnEnabled) StartTask(BotRespawnWatch());
}

// Serves both the first spawn and each respawn. On failure `slot.unit` stays as it was.
Ref<IUnit> MpMatchManager::SpawnBotUnit(BotSlot& slot) {
  const auto prefab = SpawnableUnitDatabase::GetPrefab(slot.unitId);
  const auto spawner = SpawnManager::Instance;
  if (!prefab || !spawner) {
    Log::Warning("[MpMatchManager] no unit template \"{}\" for {}; the bot stays out", slot.unitId, slot.label);
    return {};
  }
  const auto* kind = prefab->GetComponent<IUnit>().Get();
  const auto type = kind ? kind->GetUnitType() : UnitType::Undefined;
  const auto unit =
      type == UnitType::Air || type == UnitType::Heli
          ? spawner->SpawnAirUnit(prefab, _botBasePos, _botBaseRot, {}, BOT_WAY_ROAD_HEIGHT, BOT_WAY_ROAD_SCALE)
          : spawner->SpawnGroundUnit(prefab, _botBasePos, _botBaseRot, {});
  if (!unit) {
    Log::Warning("[MpMatchManager] \"{}\" holds no unit; {} stays out", slot.unitId, slot.label);
    return {};
  }
  unit->Node().SetName("BOT " + slot.unitId);
  unit->mpPlayerName = slot.label;
  unit->team = static_cast<Team>(slot.team);
  if (_botRoom && _botRoom->mode == MpModes::Dogfight) WeaponLoadout::TryApplyRole(*unit, "", LoadoutRole::AirToAir);
  // The unit first appears at the stage's start and is moved here, since its start depends on its
  // class.
  if (_botRoom) Place(*unit, BotSpawnPoint(*unit, *_botRoom, slot.team, slot.rank));
  LogStart(*unit, slot.label);
  slot.unit = unit;
  // `HostMirrorLoop` skips the units in this set; without the entry a bot would get a mirror
  // besides its avatar.
  _botUnits.insert(unit);
  return unit;
}

SpawnPoint MpMatchManager::BotSpawnPoint(const IUnit& bot, const MpRoomState& room, int team, int rank) const {
  const auto type = bot.GetUnitType();
  SpawnPoint point;
  const auto converter = TessarelJSConverter::Instance;
  if (const auto start = converter ? converter->TryGetTeamStartPosition(team, PlayerSlotTypeOf(type)) : std::nullopt) {
    point = {start->position, Yaw(start->rotY)};
  } else if (StartsMidAir(type, &room)) {
    // The line goes on after the team's people.
    return MidAirTeamSpawn(TeamIndexOf(room, team), TeamCountOf(room), rank,
                           room.CountTeam(team) + room.BotCount(team));
  } else {
    point = TeamCircleSpawn(_botBasePos, _botBaseRot.Forward(), TeamSeparationOf(type), TeamIndexOf(room, team),
                            TeamCountOf(room));
  }
  point.position += point.rotation.Right() * (static_cast<float>(rank) * SpacingOf(&bot));
  // Comes after the sideways step, so the ground is measured under the bot's final place.
  point.position = BotAltitude(bot, point.position);
  return point;
}

Task<> MpMatchManager::BotRespawnWatch() {
  while (matchRunning && IsMatchHost) {
    for (std::size_t i = 0; i < _botSlots.size(); ++i) {
      auto& slot = _botSlots[i];
      if (slot.respawning || (slot.unit && slot.unit->IsAlive())) continue;
      // Set before the task starts, so that later passes do not start a second respawn during the
      // delay.
      slot.respawning = true;
      StartTask(RespawnBot(i));
    }
    co_await RealSeconds(WATCH_SECONDS);
  }
}

Task<> MpMatchManager::RespawnBot(std::size_t slotIndex) {
  co_await Seconds(RESPAWN_SECONDS);
  if (slotIndex >= _botSlots.size()) co_return;  // the match's slots are gone
  // Taken only after the wait, as the vector may change meanwhile; nothing below suspends, so the
  // reference holds.
  auto& slot = _botSlots[slotIndex];
  const auto game = Velkor::Instance;
  if (matchRunning && IsMatchHost && game && game->GetGameState() == GameState::Stage && Stage::Instance) {
    // The old unit leaves the set before `SpawnBotUnit` overwrites the only handle the slot has to
    // it. Until then a dead bot still counts as a bot for kill credit.
    _botUnits.erase(slot.unit);
    if (SpawnBotUnit(slot)) {
      if (slot.avatar) slot.avatar->RebindBotUnit(slot.unit);
      ++botRespawnCount;
    }
  }
  // Cleared on failure too, so that the watch tries again on its next pass.
  slot.respawning = false;
}

bool MpMatchManager::IsBotUnit(const IUnit* unit) const {
  return unit && std::ranges::any_of(_botUnits, [&](const Ref<IUnit>& bot) { return bot.Get() == unit; });
}

// The local player's death.

bool MpMatchManager::HandlePlayerDeath() {
  // True means that the death is dealt with here by a respawn. Repeated calls during the delay
  // also return true but start nothing more.
  if (!matchRunning || !_respawnEnabled) return false;
  if (!_respawning) {
    _respawning = true;
    StartTask(RespawnLocal());
  }
  return true;
}

Task<> MpMatchManager::RespawnLocal() {
  co_await Seconds(RESPAWN_SECONDS);
  const auto game = Velkor::Instance;
  const auto old = Player::CurrentUnit();
  const auto spawner = SpawnManager::Instance;
  if (matchRunning && game && game->GetGameState() == GameState::Stage && Stage::Instance && old && spawner) {
    auto& stage = *Stage::Instance;
    std::erase(stage.groundUnits, old);
    std::erase(stage.airUnits, old);
    if (const auto unit = spawner->InstantiateVehicleFromLineup()) {
      const auto type = unit->GetUnitType();
      if (unit->seatSystem) {
        if (type == UnitType::Ground || type == UnitType::Navy || type == UnitType::MultiPlatformWeapon) {
          // In these classes the player takes the gun and an AI drives; in the others the player
          // takes the driver's seat.
          unit->seatSystem->EnterFirstGunnerVehicleSeat(SeatUser::Player);
          unit->seatSystem->EnterFirstDriVehicleSeat(SeatUser::AI);
        } else {
          unit->seatSystem->EnterFirstDriVehicleSeat(SeatUser::Player);
        }
      }
      unit->team = old->team;
      unit->mpPlayerName = old->mpPlayerName;
      Place(*unit, ResolveRespawnPoint(*unit));
      Player::Instance->SetUnit(unit, true);
      stage.AddPlayerToUnitList(unit);
      if (CameraRig::Instance && unit->seatSystem) CameraRig::Instance->SetCamera(unit->seatSystem->GetAnySeat());
      ++respawnCount;
      Log::Info("[MpMatchManager] respawned ({})", respawnCount);
    }
  }
  // Reached on every path; left set, it would make `HandlePlayerDeath` claim later deaths without
  // starting a respawn.
  _respawning = false;
}

SpawnPoint MpMatchManager::ResolveRespawnPoint(IUnit& unit) {
  const int slot = LocalSlotNumber();
  const auto type = PlayerSlotTypeOf(unit.GetUnitType());
  const auto* room = _client ? _client->CurrentRoom() : nullptr;
  if (const auto converter = TessarelJSConverter::Instance) {
    if (const auto start = converter->TryGetPlayerStartSlot(type, slot)) return {start->position, Yaw(start->rotY)};
    if (const auto team = converter->TryGetTeamStartPosition(_localTeam, type)) {
      const Quat rotation = Yaw(team->rotY);
      const Vec3 lined = team->position + rotation.Right() * (static_cast<float>(LocalRank(room)) * SpacingOf(&unit));
      return {GroundSnappedPosition(unit, team->position, lined, TEAM_START_MAX_DELTA), rotation};
    }
  }
  // Moves the fresh unit to the stage's player start first, because the fallback builds its circle
  // from where the unit stands.
  if (SpawnManager::Instance) SpawnManager::Instance->SetUnitPositionAndRotationToPlayers(unit);
  return TeamFallbackSpawn(unit, room, _localTeam, SpacingOf(&unit));
}

}  // namespace velkor
