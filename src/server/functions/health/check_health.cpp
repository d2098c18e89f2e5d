// "CheckHealth": the game's probe that the backend answers and can reach its storage.

#include "server/functions/cloud_function.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

Json CheckHealth(FunctionCall& call) {
  call.db.QueryOne("SELECT 1");
  return Json::Object({{"Value", true}});
}

const RegisterFunction checkHealth{"CheckHealth", Access::Player, &CheckHealth};

}  // namespace
}  // namespace velkor::server
