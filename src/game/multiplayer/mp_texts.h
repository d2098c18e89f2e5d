#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace velkor {

/// What the rooms' screens, lines and HUD say, in the player's language. The lobby and the wire keep their own English
/// words (a room's mode, map and team numbers); these turn them into what the player reads.
namespace MpTexts {

/// The text of `key`, with `arguments` in place of {0}, {1}, ...
std::string Say(std::string_view key, std::initializer_list<std::string> arguments = {});

/// A mode as a room names it ("Dogfight", "Air vs Ground", "Free Flight"); another one as it stands.
std::string Mode(std::string_view mode);
/// A map by its scene's name; an unknown one as it stands.
std::string Map(std::string_view map);
/// "GROUND", "AIR", "RED" or "BLUE"; another team by its number.
std::string Team(int team);

}  // namespace MpTexts

}  // namespace velkor
