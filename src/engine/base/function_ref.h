#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

namespace velkor {

template <class Signature>
class FunctionRef;

/// A callable that the caller keeps, handed down a call without a copy or an allocation. It must not outlive the
/// call that it was made for.
template <class Result, class... Arguments>
class FunctionRef<Result(Arguments...)> {
 public:
  template <class Function>
    requires(!std::same_as<std::remove_cvref_t<Function>, FunctionRef>) &&
                std::is_invocable_r_v<Result, Function&, Arguments...>
  FunctionRef(Function&& function)  // implicit, so that a lambda can be passed as it is
      : _target(const_cast<void*>(static_cast<const void*>(std::addressof(function)))),
        _call([](void* target, Arguments... arguments) -> Result {
          return std::invoke(*static_cast<std::remove_reference_t<Function>*>(target),
                             std::forward<Arguments>(arguments)...);
        }) {}

  Result operator()(Arguments... arguments) const { return _call(_target, std::forward<Arguments>(arguments)...); }

 private:
  void* _target;
  Result (*_call)(void*, Arguments...);
};

}  // namespace velkor
