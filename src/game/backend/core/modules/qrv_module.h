#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/ref.h"
#include "game/backend/core/modules/coroutine_runner.h"

namespace velkor::backend {

/// One feature of the backend: login, profile, currencies, chat... Callers never make modules: they fetch them by
/// type with `Get`, which makes each on its first request and keeps it for the life of the world. A module's
/// operations return nothing and end in their callback, once, on the main thread; its events are raised only for
/// calls that succeeded.
class QRVModule {
 public:
  virtual ~QRVModule() = default;
  QRVModule(const QRVModule&) = delete;
  QRVModule& operator=(const QRVModule&) = delete;

  /// The module of type T, made on first request. Making it runs its `Init`, which may fetch the modules it stands
  /// on; only then does it join the registry, so those come before it. A module that fails to make is not kept.
  template <class T>
  static T& Get();

  /// `OnLogout` of every module, in the order in which they joined.
  static void LogoutProcces();

  /// The modules so far, in the order in which they joined.
  static std::vector<QRVModule*> Modules();

  /// The module's own runner of routines, made on first use: an object of its own that outlives scene loads.
  ICoroutineRunner& CoroutineRunner();

  /// Called after a login for the profile, currency, items, inventory and title-data modules.
  virtual void Bind() {}
  /// Drops what the module keeps of the player who signed out.
  virtual void OnLogout() {}

  std::string CoroutineRunnerTitle = "[QRVCorotineRunner]";

 protected:
  QRVModule() = default;

  /// Fetches the modules, adapter and assets that this one uses, and subscribes to their events.
  virtual void Init() {}

 private:
  static QRVModule* Find(std::type_index type);
  static void Add(std::type_index type, std::unique_ptr<QRVModule> module);
  /// Marks a type as being made, and refuses a second: modules that fetch each other in `Init` would never end.
  static void BeginMaking(std::type_index type);
  static void EndMaking(std::type_index type);

  // NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
  Ref<backend::CoroutineRunner> CoroutineRunnerInstance;
  // NOLINTEND(readability-identifier-naming)
};

template <class T>
T& QRVModule::Get() {
  static_assert(std::is_base_of_v<QRVModule, T>);
  const std::type_index type(typeid(T));
  if (QRVModule* found = Find(type)) {
    return dynamic_cast<T&>(*found);
  }
  BeginMaking(type);
  std::unique_ptr<T> made;
  try {
    made.reset(new T());
    static_cast<QRVModule&>(*made).Init();
  } catch (...) {
    EndMaking(type);
    throw;
  }
  EndMaking(type);
  T& module = *made;
  Add(type, std::move(made));
  return module;
}

}  // namespace velkor::backend
