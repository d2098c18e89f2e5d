// The test mission of the scenarios whose host runs AI units: read from the test folder, kept among the player's
// saved missions under the configured name, and named by the room that the host makes for it.

#include <fmt/format.h>

#include "engine/base/files.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/editor/files/mission_files.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/lobby/mp_room.h"

namespace velkor {
namespace {

constexpr std::string_view DEFAULT_MISSION_FILE = "MPT_MissileDefense.js";
constexpr std::string_view MISSION_ROOM_MAP = "Bakhmut";
constexpr int MISSION_ROOM_PLAYERS = 8;

/// The characters of the text as the menus count them: UTF-16 code units.
std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const unsigned char c : text) {
    if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;  // a four-byte sequence is a surrogate pair
  }
  return units;
}

}  // namespace

void MpTestDriver::InstallCoopMission() {
  // The slot is a key of the player's preferences: only a mission's own kind of name may become one.
  if (MissionFiles::SanitizeFilename(cfg.missionSlot) != cfg.missionSlot) {
    Fail(fmt::format("missionSlot '{}' is no mission name", cfg.missionSlot));
    return;
  }
  const std::string file = cfg.missionFile.empty() ? std::string(DEFAULT_MISSION_FILE) : cfg.missionFile;
  if (file.find('/') != std::string::npos || file.find("..") != std::string::npos) {
    Fail(fmt::format("missionFile '{}' is not a file of the test folder", file));
    return;
  }
  const std::optional<std::string> text = Files::Read(_folder / file);
  if (!text) {
    Fail(fmt::format("mission file {} cannot be read", file));
    return;
  }
  MissionFiles::Save(cfg.missionSlot, *text);
  Log(fmt::format("MISSION_INSTALLED slot='{}' chars={}", cfg.missionSlot, Utf16Length(*text)));
}

void MpTestDriver::CreateMissionRoom() {
  MpRoomConfig config{.name = cfg.roomName,
                      .map = std::string(MISSION_ROOM_MAP),
                      .mode = std::string(MpModes::All[cfg.modeIndex]),
                      .maxPlayers = MISSION_ROOM_PLAYERS,
                      .password = "",
                      .missionName = cfg.missionSlot};
  client->CreateRoom(config);
  Log("MISSION_SELECTED " + cfg.missionSlot);
}

}  // namespace velkor
