#include "game/core/runtime/my_pool_manager.h"

#include <map>
#include <set>
#include <unordered_map>

#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/effects/particle_system.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

const RegisterTypes<MyPoolManager> registered;

struct Queue;

struct Copy {
  Ref<SceneObject> object;
  Queue* queue = nullptr;
  Copy* next = nullptr;  ///< in its queue
  bool waiting = false;
  int life = 0;  ///< how often it has been given back
  int made = 0;  ///< how many copies were made before it
};

/// The waiting copies of one template, oldest first. They are linked through themselves, so nothing is allocated.
struct Queue {
  Copy* first = nullptr;
  Copy* last = nullptr;

  void Push(Copy& copy) {
    copy.waiting = true;
    copy.next = nullptr;
    (first ? last->next : first) = &copy;
    last = &copy;
  }

  Ref<SceneObject> Pop() {
    while (Copy* copy = first) {
      first = copy->next;
      copy->waiting = false;
      if (copy->object) return copy->object;
    }
    return {};
  }
};

struct PoolState {
  std::map<Ref<SceneObject>, Queue> queues;  ///< by template
  std::unordered_map<Ref<SceneObject>, Copy> copies;
  std::set<Ref<SceneObject>> underOthers;
  int made = 0;
};

WorldLocal<PoolState> state;

constexpr std::size_t COPIES_FORESEEN = 32768;  ///< twice what 40 s of the battle of 200 units make

SceneObject& ManagerNode() {
  if (!MyPoolManager::Instance) SceneObject::Create("Pools")->AddComponent<MyPoolManager>();
  return MyPoolManager::Instance->Node();
}

Queue& QueueOf(SceneObject& prefab) { return state->queues[&prefab]; }

/// Copies live under the manager, waiting or not: moving one out of a row of thousands at each spawn and despawn
/// shifted the rest of the row.
Copy& MakeCopy(SceneObject& prefab, Queue& queue) {
  const auto object = InstantiateInactive(prefab, ManagerNode());
  return state->copies[object] = {.object = object, .queue = &queue, .made = state->made++};
}

void Preload(SceneObject& prefab, int count) {
  Queue& queue = QueueOf(prefab);
  for (int i = 0; i < count; ++i) queue.Push(MakeCopy(prefab, queue));
}

/// Keeps the `kept` oldest living copies that wait in the queue, in its order, and destroys the others. Those made
/// in a match lie among what it freed, and would hold its pages; the oldest were mostly preloaded together. They go
/// at once, not at the end of the frame: a mode start lets go of the unit types that nothing is a copy of before it
/// reads the next match's, in the same frame, and a dropped copy would hold its type for one match more.
void Shrink(Queue& queue, int kept) {
  std::vector<int> made;  // of the living copies
  for (const Copy* copy = queue.first; copy; copy = copy->next) {
    if (copy->object) made.push_back(copy->made);
  }
  int youngestKept = -1;
  if (kept > 0 && !made.empty()) {
    const auto youngest = made.begin() + (std::min(kept, static_cast<int>(made.size())) - 1);
    std::ranges::nth_element(made, youngest);
    youngestKept = *youngest;
  }
  Copy* copy = std::exchange(queue.first, nullptr);
  queue.last = nullptr;
  while (copy) {
    Copy* const next = copy->next;
    if (copy->object && copy->made <= youngestKept) {
      queue.Push(*copy);
    } else {
      const Ref<SceneObject> object = copy->object;
      state->copies.erase(object);
      if (object) DestroyImmediate(object);
    }
    copy = next;
  }
}

int LifeOf(Ref<SceneObject> instance) {
  const auto found = state->copies.find(instance);
  return found == state->copies.end() ? 0 : found->second.life;
}

Task<> DespawnLater(Ref<SceneObject> instance, float delay) {
  const int life = LifeOf(instance);
  co_await Seconds(delay);
  if (LifeOf(instance) == life) MyPoolManager::DespawnImmediate(instance);
}

}  // namespace

void Pools::Describe(Fields& fields) { VELKOR_FIELDS(fields, sceneObjects, rigidbodies, preload); }
Ref<SceneObject> Pools::GetRandom() const { return Random().Pick(sceneObjects); }
Ref<Rigidbody> Pools::GetRandomRigidbody() const { return Random().Pick(rigidbodies); }

void MyPoolManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, smallBulletPrefabs, explosiveBulletPrefabs, tracerPrefabs, smallBulletOnHitGroundEffects,
                smallBulletOnHitEnemyEffects, cannonBulletOnFireEffects, cannonBulletOnHitEffects,
                aircraftOnExplosionEffects, aircraftOnFireEffects, aircraftOnSmokeEffects, aircraftOnCrashEffects,
                aircraftDebrisEffects, newFlareEffects, newChaffEffects);
}

Ref<SceneObject> MyPoolManager::Spawn(Ref<SceneObject> prefab, Vec3 position, Quat rotation, Ref<SceneObject> parent) {
  if (!prefab) return {};
  SceneObject& manager = ManagerNode();
  Queue& queue = QueueOf(*prefab);
  Ref<SceneObject> instance = queue.Pop();
  if (!instance) instance = MakeCopy(*prefab, queue).object;
  instance->SetParent(parent ? parent : manager, Keep::LocalPose);
  instance->SetPose(position, rotation);
  if (parent && parent != &manager) state->underOthers.insert(instance);
  instance->SetActive(true);
  return instance;
}

Ref<Rigidbody> MyPoolManager::SpawnRigidbody(Ref<Rigidbody> prefab, Vec3 position, Quat rotation,
                                             Ref<SceneObject> parent) {
  const auto body = Spawn(prefab, position, rotation, parent);
  if (!body) return {};
  body->SetVelocity({});
  body->SetAngularVelocity({});
  return body;
}

void MyPoolManager::Despawn(Ref<SceneObject> instance, float delay) {
  if (delay <= 0) return DespawnImmediate(instance);
  if (instance && Instance) Instance->StartDetachedTask(DespawnLater(instance, delay));
}

void MyPoolManager::DespawnImmediate(Ref<SceneObject> instance) {
  if (!instance) return;
  state->underOthers.erase(instance);
  instance->SetActive(false);
  const auto found = state->copies.find(instance);
  if (found == state->copies.end() || found->second.waiting || !instance) return;
  Copy& copy = found->second;
  ++copy.life;
  instance->SetParent(ManagerNode(), Keep::LocalPose);  // from under another, which may go
  copy.queue->Push(copy);
}

Ref<SceneObject> MyPoolManager::SpawnedCopyOf(Ref<SceneObject> object) {
  for (; object; object = object->Parent()) {
    if (state->copies.contains(object)) return object;
  }
  return {};
}

void MyPoolManager::DespawnAllNonPoolParented() {
  for (const auto instance : std::exchange(state->underOthers, {})) DespawnImmediate(instance);
  std::erase_if(state->copies, [](const auto& entry) { return !entry.first && !entry.second.waiting; });
}

void MyPoolManager::DespawnAll() {
  DespawnAllNonPoolParented();
  std::vector<Ref<SceneObject>> out;
  for (const auto& [object, copy] : state->copies) {
    if (object && !copy.waiting) out.push_back(object);
  }
  std::ranges::sort(out);  // an order that does not hang on the map's history
  for (const auto object : out) DespawnImmediate(object);
}

void MyPoolManager::ShrinkToPreload() {
  std::map<Ref<SceneObject>, int> preloaded;  // by template
  if (Instance) {
    for (const Pools* pool : Instance->AllPools()) {
      for (const auto prefab : pool->sceneObjects) preloaded[prefab] = std::max(preloaded[prefab], pool->preload);
      for (const auto body : pool->rigidbodies) {
        if (body) preloaded[&body->Node()] = std::max(preloaded[&body->Node()], pool->preload);
      }
    }
  }
  std::map<const Queue*, int> out;  // copies still in the world, which come back to their queues
  for (const auto& [object, copy] : state->copies) {
    if (object && !copy.waiting) ++out[copy.queue];
  }
  for (auto entry = state->queues.begin(); entry != state->queues.end();) {
    auto& [prefab, queue] = *entry;
    const auto found = preloaded.find(prefab);
    const int outOfQueue = out.contains(&queue) ? out.at(&queue) : 0;
    // Those out count against what is kept: once they are back, the pool holds what it preloads and no more.
    Shrink(queue, std::max((found == preloaded.end() ? 0 : found->second) - outOfQueue, 0));
    if (queue.first || outOfQueue > 0 || found != preloaded.end()) {
      ++entry;
      continue;
    }
    entry = state->queues.erase(entry);
  }
  // What the effects of a waiting copy grew to in the match would stay, spread among the blocks that the match frees.
  for (const auto& [object, copy] : state->copies) {
    if (!object || !copy.waiting) continue;
    for (const auto system : object->GetComponentsInChildren<ParticleSystem>(Search::IncludeInactive)) {
      system->ReturnRoom();
    }
  }
}

std::string MyPoolManager::DebugText() {
  struct Count {
    int active = 0;
    int pooled = 0;
  };
  std::unordered_map<const Queue*, Count> counts;
  Count total;
  int bodies = 0;
  for (const auto& [object, copy] : state->copies) {
    if (!object) continue;
    bodies += object->GetComponent<Rigidbody>() ? 1 : 0;
    for (Count* count : {&counts[copy.queue], &total}) {
      count->active += object->IsActive();
      count->pooled += copy.waiting;
    }
  }
  std::string text = "=== SceneObject Pools ===\n";
  for (const auto& [prefab, queue] : state->queues) {
    if (!prefab) continue;
    text += fmt::format("{0}: {1} active, {2} pooled\n", prefab->Name(), counts[&queue].active, counts[&queue].pooled);
  }
  text += fmt::format("\n=== Summary ===\nTotal: {0} active, {1} pooled\n", total.active, total.pooled);
  return text + fmt::format("Pool Types: {0}, RB Cache: {1}\n", state->queues.size(), bodies);
}

void MyPoolManager::Awake() {
  Instance = this;
  *state = {};
  Node().SetShiftMode(ShiftMode::MoveChildren);
}

std::vector<const Pools*> MyPoolManager::AllPools() const {
  return {&smallBulletPrefabs,
          &explosiveBulletPrefabs,
          &tracerPrefabs,
          &smallBulletOnHitGroundEffects,
          &smallBulletOnHitEnemyEffects,
          &cannonBulletOnFireEffects,
          &cannonBulletOnHitEffects,
          &aircraftOnExplosionEffects,
          &aircraftOnFireEffects,
          &aircraftOnSmokeEffects,
          &aircraftOnCrashEffects,
          &aircraftDebrisEffects,
          &newFlareEffects,
          &newChaffEffects};
}

void MyPoolManager::Start() {
  // The table of copies has room made for a busy match from the start: growing it rehashes every copy at once, and
  // the growth from 10,000 to 20,000 of them took 1.3 ms of the frame that fired the next round.
  state->copies.reserve(COPIES_FORESEEN);
  for (const Pools* pool : AllPools()) {
    for (const auto prefab : pool->sceneObjects) {
      if (prefab) Preload(*prefab, pool->preload);
    }
    for (const auto body : pool->rigidbodies) {
      if (body) Preload(body->Node(), pool->preload);
    }
  }
}

}  // namespace velkor
