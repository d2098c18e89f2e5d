#pragma once

#include "game/mission/api/script_methods.h"

namespace velkor {

class MissionContext;

struct Operation {
  std::string_view name;
  std::function<Json(const ScriptArgs&)> call;

  /// A function that returns nothing answers null.
  template <class Function>
  Operation(std::string_view operationName, Function function) : name(operationName) {
    if constexpr (std::is_void_v<std::invoke_result_t<Function, const ScriptArgs&>>) {
      call = [function](const ScriptArgs& args) { return function(args), Json(); };
    } else {
      call = function;
    }
  }
};

struct OperationGroup {
  std::string_view name;
  std::vector<Operation> operations;
};

/// What scripts call as `mission`.
std::span<const ScriptMethod<MissionContext>> MissionMethods();

/// Every other group.
std::span<const OperationGroup> OperationGroups();

std::vector<Operation> InputOperations();

}  // namespace velkor
