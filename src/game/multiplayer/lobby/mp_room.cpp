/*
 * Answers questions about a room's state and holds the rules of the game modes: which teams a mode
 * offers, which vehicles a team may use and which units its bots get. The room queries only read
 * the lists of players and bots. The vehicle rules build on each other, with
 * EnsureLocalVehicleFits applying them to the player's lineup. The rest converts team lists and
 * bot counts to and from short text, skipping pieces that it cannot read.
 */
#include "game/multiplayer/lobby/mp_room.h"

#include <algorithm>
#include <charconv>

#include "engine/base/text.h"
#include "game/core/stage/spawn_manager.h"
#include "game/loadout/vehicle_lineup.h"

namespace velkor {
namespace {

// Accepts a whole number with spaces or tabs around it and nothing else: " 12 " gives 12, while
// "12x", an empty text and a number too large for int give nothing.
std::optional<int> IntOf(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

// Seats are split evenly and rounded down, so 10 players over 4 teams give 2 each. The result is
// at least 1, and an empty team list counts as one team.
int MpRoomState::TeamCapacity() const {
  const int teams = std::max(1, static_cast<int>(selectableTeams.size()));
  return std::max(1, maxPlayers / teams);
}

int MpRoomState::BotCount(int team) const {
  const auto found = std::ranges::find(botsPerTeam, team, &std::pair<int, int>::first);
  return found == botsPerTeam.end() ? 0 : found->second;
}

int MpRoomState::TotalBots() const {
  int total = 0;
  for (const auto& [team, count] : botsPerTeam) total += count;
  return total;
}

int MpRoomState::CountTeam(int team) const {
  return static_cast<int>(std::ranges::count(players, team, &MpPlayer::team));
}

const MpPlayer* MpRoomState::GetById(int id) const {
  const auto found = std::ranges::find(players, id, &MpPlayer::id);
  return found == players.end() ? nullptr : &*found;
}

const MpPlayer* MpRoomState::GetLocal() const {
  const auto found = std::ranges::find(players, true, &MpPlayer::isLocal);
  return found == players.end() ? nullptr : &*found;
}

// True when no member is still in a match; an empty room passes as well.
bool MpRoomState::AllInRoom() const { return std::ranges::none_of(players, &MpPlayer::inMatch); }

bool MpRoomState::AllTeamsAssigned() const {
  return std::ranges::none_of(players, [](const MpPlayer& player) { return player.team == 0; });
}

bool MpRoomState::HostRoundLive() const {
  return std::ranges::any_of(players, [](const MpPlayer& player) { return player.isHost && player.roundLive; });
}

bool MpRoomState::AnyRoundLive() const { return std::ranges::any_of(players, &MpPlayer::roundLive); }

// A room with a mission name is never joinable midway. Combat modes need respawn and a host in a
// live round; free flight needs just one member in a live round.
bool MpRoomState::JoinableMatchRunning() const {
  if (!missionName.empty()) return false;
  if (MpModes::IsCombat(mode)) return respawn && HostRoundLive();
  return AnyRoundLive();
}

std::vector<int> MpModes::TeamsFor(std::string_view mode) {
  if (mode == AirVsGround) return {1, 2};
  if (mode == FreeFlight) return {4};
  return MpTeams::StandardTeams;
}

bool MpModes::IsCombat(std::string_view mode) { return mode != FreeFlight; }

bool MpModes::IsFlying(UnitType type) { return type == UnitType::Air || type == UnitType::Heli; }

// Dogfight is for flying units on every team. In AirVsGround team 1 must not fly and team 2 must;
// other modes and teams have no limit.
bool MpModes::VehicleAllowed(std::string_view mode, int team, UnitType type) {
  if (mode == Dogfight) return IsFlying(type);
  if (mode == AirVsGround) {
    if (team == 1) return !IsFlying(type);
    if (team == 2) return IsFlying(type);
  }
  return true;
}

// Meant for a choice that VehicleAllowed has refused; for an allowed one the key says nothing
// useful.
std::string_view MpModes::VehicleRuleKey(std::string_view mode, int team) {
  if (mode == Dogfight) return "Room-DogfightAircraftOnly";
  if (team == 2) return "Room-AirTeamAircraftOnly";
  return "Room-GroundTeamGroundOnly";
}

// The order counts: EnsureLocalVehicleFits tries the types from first to last and takes the first
// as its default.
std::vector<UnitType> MpModes::PreferredTypes(std::string_view mode, int team) {
  if (team == 1 && mode == AirVsGround) return {UnitType::Ground, UnitType::Navy};
  return {UnitType::Air, UnitType::Heli};
}

UnitType MpModes::LocalVehicleType() {
  const auto lineup = VehicleLineup::Instance;
  if (!lineup) return UnitType::Undefined;
  const auto item = lineup->GetEquippedVehicle();
  return item ? SpawnManager::GetUnitTypeByItem(item) : UnitType::Undefined;
}

// Keeps the equipped vehicle if it fits, then tries the owned ones, and only then equips a
// default. The final check makes the result reflect what is really equipped, even if the default
// did not take.
bool MpModes::EnsureLocalVehicleFits(std::string_view mode, int team) {
  if (VehicleAllowed(mode, team, LocalVehicleType())) return true;
  const auto lineup = VehicleLineup::Instance;
  if (!lineup) return false;
  const auto preferred = PreferredTypes(mode, team);
  for (const auto type : preferred) {
    if (lineup->TryEquipOwnedUnitType(type)) return true;
  }
  lineup->EquipDefaultUnitType(preferred.front());
  return VehicleAllowed(mode, team, LocalVehicleType());
}

std::string MpModes::BotUnitFor(std::string_view mode, int team, int index) {
  // A negative index would turn into a huge unsigned number in the % below. Indexes past the end
  // of the table start over from its beginning.
  index = std::max(0, index);
  if (team == 1 && mode == AirVsGround) return std::string(BOT_AA[index % std::size(BOT_AA)]);
  return std::string(BOT_JETS[index % std::size(BOT_JETS)]);
}

// Reads "team:count" pieces: "1:2,3:1" gives 2 bots for team 1 and 1 for team 3. Malformed pieces
// and counts of zero or less are skipped. A repeated team keeps its last valid count, so "1:2,1:3"
// gives 3.
MpBotCounts MpModes::ParseBotsCsv(std::string_view csv) {
  MpBotCounts counts;
  if (csv.empty()) return counts;
  for (const auto piece : Split(csv, ',')) {
    const auto parts = Split(piece, ':');
    if (parts.size() != 2) continue;
    const auto team = IntOf(parts[0]);
    const auto count = IntOf(parts[1]);
    if (!team || !count || *count <= 0) continue;
    const auto found = std::ranges::find(counts, *team, &std::pair<int, int>::first);
    if (found != counts.end()) {
      found->second = *count;
    } else {
      counts.emplace_back(*team, *count);
    }
  }
  return counts;
}

// Writes the form that ParseBotsCsv reads, leaving out teams without bots.
std::string MpModes::BotsCsv(const MpBotCounts& botsPerTeam) {
  std::string csv;
  for (const auto& [team, count] : botsPerTeam) {
    if (count <= 0) continue;
    if (!csv.empty()) csv += ',';
    csv += fmt::format("{}:{}", team, count);
  }
  return csv;
}

// Keeps the first mention of each team from 1 to 4, in order: "2,2,9,1" gives 2 and 1. If nothing
// valid remains, the standard teams are used, so an unreadable text does not leave a room without
// teams.
std::vector<int> MpTeams::ParseCsv(std::string_view csv) {
  if (csv.empty()) return StandardTeams;
  std::vector<int> teams;
  for (const auto piece : Split(csv, ',')) {
    const auto team = IntOf(piece);
    if (team && *team >= 1 && *team <= 4 && std::ranges::find(teams, *team) == teams.end()) teams.push_back(*team);
  }
  return teams.empty() ? StandardTeams : teams;
}

std::string MpTeams::Csv(const std::vector<int>& teams) {
  std::string csv;
  for (const int team : teams) csv += (csv.empty() ? "" : ",") + std::to_string(team);
  return csv;
}

}  // namespace velkor
