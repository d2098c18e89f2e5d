// The mission hand-over: the host's mission script, its digest and what a member reads of it before the match.

#include "game/multiplayer/lobby/network_lobby_client.h"

#include <algorithm>
#include <map>
#include <regex>

#include "engine/base/enum_names.h"
#include "engine/base/text.h"
#include "engine/net/codecs.h"

namespace velkor {

using namespace protocol::rooms;

// Gives the first 6 bytes of the digest as 12 lowercase hex digits: a byte of 0x3f becomes "3" (63
// >> 4) and "f" (63 & 15). The cast to unsigned keeps a byte above 127 from giving a negative
// index.
std::string NetworkLobbyClient::MissionJsHash(std::string_view js) {
  const auto digest = Md5(js);
  constexpr std::string_view DIGITS = "0123456789abcdef";
  std::string hash;
  for (int i = 0; i < 6; ++i) {
    const auto byte = static_cast<unsigned char>(digest[i]);
    hash += DIGITS[byte >> 4];
    hash += DIGITS[byte & 15];
  }
  return hash;
}

// The first loadMap call with a quoted name decides. An empty result means there was none, and
// StartSession then keeps the configured map.
std::string NetworkLobbyClient::ExtractMapFromJs(const std::string& js) {
  static const std::regex pattern(R"(loadMap\(\s*["']([^"']+)["'])");
  std::smatch match;
  return std::regex_search(js, match, pattern) ? match[1].str() : std::string();
}

// A setPlayerTeams list that names at least one usable team settles the matter alone. Otherwise
// the teams of spawned units, player types and start positions are gathered, and the standard
// teams stand in when none is found. The result is sorted and without duplicates.
std::vector<int> NetworkLobbyClient::ExtractTeamsFromJs(const std::string& js) {
  // A team is written as a number, as the editor writes it, or by its name in the scripts' `TEAM` table ("TEAM.RED"),
  // whose names are those of `Team` in capitals.
  const auto literal = [](std::string_view token) -> std::optional<int> {
    // The test for empty is needed because all_of is true of an empty token.
    if (!token.empty() && std::ranges::all_of(token, [](char c) { return c >= '0' && c <= '9'; })) {
      return ParseInt(token);  // past 32 bits: none
    }
    constexpr std::string_view TABLE = "TEAM.";
    if (!token.starts_with(TABLE)) return std::nullopt;
    for (const auto team : {Team::None, Team::Ground, Team::Air, Team::Red, Team::Blue}) {
      if (ToUpper(EnumName(team)) == token.substr(TABLE.size())) return static_cast<int>(team);
    }
    return std::nullopt;
  };
  std::map<std::string, int> constants;
  static const std::regex constant(R"((?:const|let|var)\s+(\w+)\s*=\s*(\d+|TEAM\.\w+)\b)");
  // Scopes are not told apart: of two declarations with one name, the later usable one counts.
  for (auto it = std::sregex_iterator(js.begin(), js.end(), constant); it != std::sregex_iterator(); ++it) {
    if (const auto value = literal((*it)[2].str())) constants[(*it)[1].str()] = *value;
  }
  std::vector<int> teams;
  const auto add = [&](std::string token) {
    // On a token of blanks alone the first erase removes everything; the second then finds npos,
    // and npos + 1 is 0, so the token stays empty.
    token.erase(0, token.find_first_not_of(" \t\r\n"));
    token.erase(token.find_last_not_of(" \t\r\n") + 1);
    std::optional<int> number = literal(token);
    if (const auto found = constants.find(token); !number && found != constants.end()) number = found->second;
    // Team 0 and numbers above 4 are dropped, as are repeats.
    if (number && *number >= 1 && *number <= 4 && std::ranges::find(teams, *number) == teams.end()) {
      teams.push_back(*number);
    }
  };
  static const std::regex playerTeams(R"(setPlayerTeams\(([^)]*)\))");
  std::smatch match;
  if (std::regex_search(js, match, playerTeams)) {
    std::string list = match[1].str();
    // "3, 4" gives "3" and then " 4", which add trims; the last piece has no comma after it and
    // ends the loop.
    for (std::size_t start = 0;;) {
      const auto comma = list.find(',', start);
      add(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (!teams.empty()) {
      std::ranges::sort(teams);
      return teams;
    }
  }
  static const std::regex patterns[] = {std::regex(R"(spawnUnit\([^)]*?,\s*([\w.]+)\s*,\s*(?:true|false))"),
                                        std::regex(R"(setPlayerType\(\s*["'][^"']*["']\s*,\s*([\w.]+))"),
                                        std::regex(R"(setTeamStartPosition\(\s*([\w.]+))")};
  for (const auto& pattern : patterns) {
    for (auto it = std::sregex_iterator(js.begin(), js.end(), pattern); it != std::sregex_iterator(); ++it) {
      add((*it)[1].str());
    }
  }
  if (teams.empty()) teams = MpTeams::StandardTeams;
  std::ranges::sort(teams);
  return teams;
}

void NetworkLobbyClient::SendMissionJsTo(int playerId) {
  // A peer that holds no host script sends nothing, so callers need not check who is host.
  if (HostMissionJs.empty() || !_session || playerId == _localId) return;
  Send(Transfer{playerId, MISSION_JS_KEY, HostMissionJs});
}

void NetworkLobbyClient::SendMissionJsToAll() {
  if (!_room) return;
  // The list includes this peer, which SendMissionJsTo skips.
  for (const auto& member : _room->members) SendMissionJsTo(member.id);
}

}  // namespace velkor
