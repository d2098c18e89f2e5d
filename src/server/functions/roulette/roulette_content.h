#pragma once

// content/server/roulette.json, checked at start: positions with unique ids, weights of 1 or more and rewards the
// catalogue can pay.

#include <cstdint>

#include "engine/base/json.h"

namespace velkor::server {

class ServerContent;

/// Throws ContentError naming what is wrong. A missing file is a roulette with no positions.
void CheckRoulette(const ServerContent& content);

const Json& RouletteFile(const ServerContent& content);
/// The spins each player has a day: "SpinsPerDay", 1 when unset.
std::int64_t SpinsPerDay(const ServerContent& content);

}  // namespace velkor::server
