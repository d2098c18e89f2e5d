/*
 * Keeps one registry of modules per world, which `QRVModule::Get` searches, guards and fills.
 * `Get` marks a type as being made, runs its `Init`, clears the mark and only then adds the
 * module, so a module under construction cannot be found yet.
 */
#include "game/backend/core/modules/qrv_module.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world_local.h"

namespace velkor::backend {
namespace {

const RegisterTypes<CoroutineRunner> registered;

struct Entry {
  std::type_index type;
  std::unique_ptr<QRVModule> module;
};

struct Registry {
  std::vector<Entry> entries;  ///< in the order of joining; never removed
  std::vector<std::type_index> making;
};

WorldLocal<Registry> registry;

}  // namespace

QRVModule* QRVModule::Find(std::type_index type) {
  for (const Entry& entry : registry->entries) {
    if (entry.type == type) return entry.module.get();
  }
  return nullptr;
}

void QRVModule::Add(std::type_index type, std::unique_ptr<QRVModule> module) {
  registry->entries.push_back({type, std::move(module)});
}

void QRVModule::BeginMaking(std::type_index type) {
  auto& making = registry->making;
  // If A's `Init` fetches B and B's fetches A, A is marked but not yet registered, so the second
  // request for A ends here instead of recursing.
  if (std::ranges::find(making, type) != making.end()) {
    throw std::logic_error(std::string("backend modules fetch each other while they are made: ") + type.name());
  }
  // Reached only for a type not yet marked. `Get` calls this outside its `try`, so a refused
  // request leaves the mark to the outer one, which clears it.
  making.push_back(type);
}

void QRVModule::EndMaking(std::type_index type) { std::erase(registry->making, type); }

std::vector<QRVModule*> QRVModule::Modules() {
  std::vector<QRVModule*> modules;
  for (const Entry& entry : registry->entries) modules.push_back(entry.module.get());
  return modules;
}

void QRVModule::LogoutProcces() {
  // A hook may fetch a module that was not there yet; it joins at the end and is told too.
  for (std::size_t i = 0; i < registry->entries.size(); ++i) {
    // The entries are reached by index because a joining module may reallocate the vector; the
    // module itself stays put, being held by pointer.
    if (QRVModule* module = registry->entries[i].module.get()) module->OnLogout();
  }
}

ICoroutineRunner& QRVModule::CoroutineRunner() {
  if (!CoroutineRunnerInstance) {
    const Ref<SceneObject> holder = SceneObject::Create(CoroutineRunnerTitle);
    holder->KeepAcrossScenes();
    // The `backend::` is needed: within this class the plain name means the member function.
    CoroutineRunnerInstance = holder->AddComponent<backend::CoroutineRunner>();
  }
  return *CoroutineRunnerInstance;
}

}  // namespace velkor::backend
