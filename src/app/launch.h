#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ref.h"

namespace velkor {

class Session;
class Sky;
class Weather;

/// What `--list` prints for "scenes", "modes", "vehicles" or "maps".
std::vector<std::string> ListNames(std::string_view kind);

/// The weather that `--weather` names; throws `UsageError`, listing the names there are, when the sky has none of it.
Ref<Weather> RequireWeather(const Sky& sky, std::string_view name);

/// Starts what the switches ask for, or else the game from its boot scene. Throws `UsageError` or `ContentError`.
void Launch(Session& session);

}  // namespace velkor
