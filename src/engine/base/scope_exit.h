#pragma once

#include <utility>

namespace velkor {

/// Runs a function on every way out of a scope: return, exception, or the cancellation of a task.
template <class Function>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Function function) : _function(std::move(function)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { _function(); }

 private:
  Function _function;
};

}  // namespace velkor
