/*
 * Keeps the process-wide table of named handlers that `RegisterFunction` objects fill, and gives
 * handlers what they share: the profile a call acts on and the form of an error answer.
 */
#include "server/functions/cloud_function.h"

#include "engine/base/enum_names.h"

namespace velkor::server {

std::string FunctionCall::TargetProfile() const {
  if (caller.isOperator) {
    if (const auto& named = parameter["ProfileID"]; named.IsString() && !named.AsString().empty()) {
      return named.AsString();
    }
  }
  return caller.profileId;
}

FunctionRegistry& FunctionRegistry::Global() {
  // Built on first use, so registrations that run during static initialisation in other source
  // files find it ready, whatever their order.
  static FunctionRegistry registry;
  return registry;
}

void FunctionRegistry::Add(CloudFunction function) {
  for (auto& existing : _functions) {
    if (existing.name == function.name) {
      // A repeated name replaces the earlier entry in place, so names stay unique and `Find` has
      // one match at most.
      existing = std::move(function);
      return;
    }
  }
  _functions.push_back(std::move(function));
}

// The pointer leads into the vector, so a later `Add` that grows it leaves the pointer dangling.
const CloudFunction* FunctionRegistry::Find(std::string_view name) const {
  for (const auto& function : _functions) {
    if (function.name == name) return &function;
  }
  return nullptr;
}

RegisterFunction::RegisterFunction(std::string name, Access access, FunctionBody body, Storage storage) {
  FunctionRegistry::Global().Add({std::move(name), access, std::move(body), storage});
}

Json FunctionError(protocol::ErrorCode code, std::string_view message, protocol::ServiceError svcCode) {
  std::string text(message);
  if (text.empty()) text = EnumName(code);
  if (text.empty()) text = fmt::format("Error {}", static_cast<int>(code));
  return Json::Object({{"Error", Json::Object({{"SvcCode", static_cast<int>(svcCode)},
                                               {"QRVCode", static_cast<int>(code)},
                                               {"Message", text}})}});
}

}  // namespace velkor::server
