#pragma once

#include <memory>

#include "engine/scene/world_local.h"

namespace velkor {

/// A narrow way up to a module that the simulation must not know. The class itself gives the honest offline answer,
/// until a subclass is provided in its place.
template <class T>
class Service {
 public:
  virtual ~Service() = default;

  static T& Get() {
    if (!*_provided) *_provided = std::make_unique<T>();
    return **_provided;
  }

  /// For the life of the world.
  template <class Provider, class... Args>
  static Provider& Provide(Args&&... args) {
    *_provided = std::make_unique<Provider>(std::forward<Args>(args)...);
    return static_cast<Provider&>(**_provided);
  }

 private:
  Service() = default;
  friend T;

  static inline WorldLocal<std::unique_ptr<T>> _provided;
};

}  // namespace velkor
