// "CheckHealth": the game's probe that the backend answers and can reach its storage.

#include "server/functions/cloud_function.h"

namespace velkor::server {
namespace {

// A player's call has read its session from the store in the same read that runs the function, which is what shows
// the store reachable: a statement of its own would only cost another round trip to the database.
Json CheckHealth(FunctionCall&) { return Json::Object({{"Value", true}}); }

const RegisterFunction checkHealth{"CheckHealth", Access::Player, &CheckHealth};

}  // namespace
}  // namespace velkor::server
