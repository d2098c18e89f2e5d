#pragma once

#include <memory>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/format/json_plugin.h"

namespace velkor::backend {

/// The base of the adapters: each module reaches the backend only through one adapter of its own, named after its
/// feature with "Svc" in front, which turns each operation into one named cloud-function call. Adapters hold no state
/// of the player; they are fetched by type with `Get`, made on first request and kept for the life of the world.
class SvcExecuter {
 public:
  virtual ~SvcExecuter() = default;
  SvcExecuter(const SvcExecuter&) = delete;
  SvcExecuter& operator=(const SvcExecuter&) = delete;

  /// The adapter of exactly type T (an adapter of a subclass of T is not one), made on first request.
  template <class T>
  static T& Get();

  /// The adapters so far, in the order in which they were made.
  static std::vector<SvcExecuter*> Modules();

  /// Runs the cloud function `functionName` with `request` as its parameter record. One of the two handlers runs,
  /// once, on the main thread; a failure of the service comes as `QRVError::FromTemplate` of it.
  template <Record Request>
  static void Execute(std::string_view functionName, const Request& request, FunctionHandlers handlers) {
    ExecuteJson(functionName, JsonPlugin::ToJsonValue(request), std::move(handlers));
  }
  static void ExecuteJson(std::string_view functionName, Json parameter, FunctionHandlers handlers);

 protected:
  SvcExecuter() = default;

  /// Fetches what the adapter reads: the auth adapter takes the login settings.
  virtual void Init() {}

 private:
  static SvcExecuter* Find(const std::type_info& type);
  static void Add(std::unique_ptr<SvcExecuter> adapter);
};

template <class T>
T& SvcExecuter::Get() {
  static_assert(std::is_base_of_v<SvcExecuter, T>);
  if (SvcExecuter* found = Find(typeid(T))) return static_cast<T&>(*found);
  auto made = std::make_unique<T>();
  static_cast<SvcExecuter&>(*made).Init();
  T& adapter = *made;
  Add(std::move(made));
  return adapter;
}

}  // namespace velkor::backend
