#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velkor {

class Session;

/// What `--list` prints for "scenes", "modes", "vehicles" or "maps".
std::vector<std::string> ListNames(std::string_view kind);

/// Starts what the switches ask for, or else the game from its boot scene. Throws `UsageError` or `ContentError`.
void Launch(Session& session);

}  // namespace velkor
