/*
 * Pairs each work queue with its storage container in one table that both lookups read.
 */
#include "game/backend/core/modules/qrv_constants.h"

#include <array>
#include <utility>

namespace velkor::backend::CloudQueues {
namespace {

// The size must match the rows: a 5 with four rows would add an empty pair, and `AllQueues` would
// list an empty name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> containers{{
    {BattlePassPostProcessQueue, BattlePassQueueName},
    {StartQRVEventQueue, StartEventQueueName},
    {StopQRVEventQueue, StopEventQueueName},
    {ExecuteQRVEventQueue, ExecuteEventQueueName},
}};

}  // namespace

std::vector<std::string> AllQueues() {
  std::vector<std::string> names;
  for (const auto& [queue, container] : containers) names.emplace_back(queue);
  return names;
}

std::string_view GetQueueContainerName(std::string_view queue) {
  for (const auto& [name, container] : containers) {
    if (name == queue) return container;
  }
  return {};
}

}  // namespace velkor::backend::CloudQueues
