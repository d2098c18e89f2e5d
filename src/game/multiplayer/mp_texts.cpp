/*
 * Maps the lobby's fixed mode, map and team values to localization keys, and falls back to the raw
 * value when there is no text for it.
 */
#include "game/multiplayer/mp_texts.h"

#include <vector>

#include <fmt/format.h>

#include "engine/ui/localization.h"
#include "game/multiplayer/lobby/mp_room.h"

namespace velkor {

std::string MpTexts::Say(std::string_view key, std::initializer_list<std::string> arguments) {
  const std::vector<std::string> values(arguments);
  return Localization::Format(Localization::Get(key), values);
}

std::string MpTexts::Mode(std::string_view mode) {
  if (mode == MpModes::Dogfight) return Localization::Get("Room-Mode-Dogfight");
  if (mode == MpModes::AirVsGround) return Localization::Get("Room-Mode-AirVsGround");
  if (mode == MpModes::FreeFlight) return Localization::Get("Room-Mode-FreeFlight");
  return std::string(mode);
}

std::string MpTexts::Map(std::string_view map) {
  // The key is built from the scene's name, so a new map needs only a "Map-" text to be
  // translated.
  const auto key = fmt::format("Map-{}", map);
  return Localization::Has(key) ? Localization::Get(key) : std::string(map);
}

std::string MpTexts::Team(int team) {
  constexpr std::string_view KEYS[] = {"Room-Team-Ground", "Room-Team-Air", "Room-Team-Red", "Room-Team-Blue"};
  // Teams count from 1: team 3 reads `KEYS[2]`, "Room-Team-Red", while 0 or 5 comes back as its
  // digits.
  return team >= 1 && team <= 4 ? Localization::Get(KEYS[team - 1]) : std::to_string(team);
}

}  // namespace velkor
