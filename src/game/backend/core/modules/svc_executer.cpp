/*
 * Keeps the adapters of each world and carries their cloud-function calls to the backend service.
 * `SvcExecuter::Get` adds an adapter only after its `Init` has returned, so `Find` does not see it
 * before.
 */
#include "game/backend/core/modules/svc_executer.h"

#include <typeindex>

#include "engine/scene/world_local.h"
#include "game/backend/core/service/backend_service.h"

namespace velkor::backend {
namespace {

WorldLocal<std::vector<std::unique_ptr<SvcExecuter>>> adapters;  ///< in the order of making

}  // namespace

SvcExecuter* SvcExecuter::Find(const std::type_info& type) {
  for (const auto& adapter : *adapters) {
    // `typeid` of a reference to a polymorphic object gives the type it was made as, not
    // `SvcExecuter`.
    const SvcExecuter& made = *adapter;
    if (std::type_index(typeid(made)) == std::type_index(type)) return adapter.get();
  }
  return nullptr;
}

void SvcExecuter::Add(std::unique_ptr<SvcExecuter> adapter) { adapters->push_back(std::move(adapter)); }

std::vector<SvcExecuter*> SvcExecuter::Modules() {
  std::vector<SvcExecuter*> list;
  for (const auto& adapter : *adapters) list.push_back(adapter.get());
  return list;
}

// Each callback owns its handler, so the caller's `handlers` need not outlive the call; the name
// is copied into the request.
void SvcExecuter::ExecuteJson(std::string_view functionName, Json parameter, FunctionHandlers handlers) {
  protocol::ExecuteFunctionRequest request{std::string(functionName), std::move(parameter)};
  BackendService::Instance().ExecuteFunction(
      request,
      [onSuccess = std::move(handlers.onSuccess)](const protocol::ExecuteFunctionResult& reply) {
        // Either handler may be left empty, and its outcome is then dropped. The reply is passed
        // on unexamined.
        if (onSuccess) onSuccess(reply);
      },
      [onFailure = std::move(handlers.onFailure)](const protocol::CallError& error) {
        if (onFailure) onFailure(QRVError::FromTemplate(error));
      });
}

}  // namespace velkor::backend
