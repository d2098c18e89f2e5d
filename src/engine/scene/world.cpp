/*
 * Owns the single `World` and drives a frame through its fixed order of phases, component hooks,
 * waiting tasks and clean-up. `Step` starts the clocks, runs the physics steps that are due, then
 * updates, draws and at last frees what was destroyed. The destructor takes down tasks, objects
 * and assets in turn, and what was registered through `AtWorldEnd` goes after them. Shifting the
 * origin and returning heap memory are static calls that act on the current world.
 */
#include "engine/scene/world.h"

#include <malloc.h>

#include "engine/base/random.h"
#include "engine/scene/internal/asset_library.h"
#include "engine/scene/internal/clocks.h"
#include "engine/scene/internal/life_cycle.h"
#include "engine/scene/internal/object_table.h"
#include "engine/scene/internal/scene_list.h"
#include "engine/scene/internal/update_lists.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

using detail::Hook;
using detail::LifeCycle;
using detail::UpdateLists;
using detail::WaitList;

struct Ending {
  void (*destroy)(void* owner);
  void* owner;
};

constinit World* current = nullptr;
constinit std::vector<Ending> endings;

void Raise(Phase phase) { World::On(phase)(); }

/// A root, and each child of a root that stands at the origin unturned and unscaled, lies where its local position
/// says, to the bit.
bool StandsAtOrigin(const SceneObject& root) {
  return root.LocalPosition() == Vec3::ZERO && root.LocalRotation() == Quat::IDENTITY && root.LocalScale() == Vec3::ONE;
}

/// Moves such an object by its local position. Asking where it was would place it, only for the move to leave that
/// behind: the pools' folder holds thousands of rounds and streaks, most of which nothing has placed since they moved.
void MoveBy(SceneObject& object, Vec3 delta) { object.SetLocalPosition(object.LocalPosition() + delta); }

void ReturnFreeMemory() {
  World::ReturningFreeMemory()();
  LifeCycle::FitGraveyard();
  detail::FitObjectTable();
  detail::UpdateLists::Fit();
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void EndWorldLocals() {
  // An entry is popped before its destroy call, since that call may use another world local and so
  // append a new entry; the loop goes on until none is left.
  while (!endings.empty()) {
    const Ending ending = endings.back();
    endings.pop_back();
    ending.destroy(ending.owner);
  }
}

}  // namespace

void detail::AtWorldEnd(void (*destroy)(void* owner), void* owner) { endings.push_back({destroy, owner}); }

World::World(const WorldSettings& settings) {
  if (current) throw std::logic_error("there is a world already");
  current = this;
  detail::clocks = {.isVirtual = settings.virtualClock, .start = std::chrono::steady_clock::now()};
  Random() = RandomStream(settings.seed);
}

// `current` stays set to the end, so destructors can still call `World::Current`. World tasks are
// cancelled before the objects that they may use, and once more afterwards for those that were
// started meanwhile.
World::~World() {
  LifeCycle::TellQuit();
  detail::CancelWorldTasks();
  detail::SceneList::DestroyAll();
  detail::CancelWorldTasks();
  detail::AssetLibrary::Get().DestroyAll();
  LifeCycle::FreeDestroyed();
  EndWorldLocals();
  detail::ResetObjectOrder();
  current = nullptr;
}

World& World::Current() {
  if (!current) throw std::logic_error("there is no world");
  return *current;
}

void World::Step(float seconds) {
  detail::clocks.BeginFrame(seconds);
  Raise(Phase::Input);
  Raise(Phase::UiInput);
  RunPhysicsSteps();
  Raise(Phase::BeforeUpdate);
  UpdateLists::Run(Hook::Update);
  WaitList::At(Wait::Point::AfterUpdate).ResumeDue();
  Raise(Phase::Animation);
  UpdateLists::Run(Hook::LateUpdate);
  for (const Phase phase : {Phase::CameraRig, Phase::Effects, Phase::UiLayout, Phase::Audio, Phase::Draw}) Raise(phase);
  WaitList::At(Wait::Point::EndOfFrame).ResumeDue();
  LifeCycle::DestroyDue();
  Raise(Phase::AfterFrame);
  LifeCycle::FreeDestroyed();
  // Letting go of assets can leave more to free, hence the second pass.
  if (detail::AssetLibrary::Get().FreeUnusedOfFrame()) LifeCycle::FreeDestroyed();
  if (_returnFreeMemory) ReturnFreeMemoryNow();
}

void World::RunPhysicsSteps() {
  UpdateLists::AdmitArrivals();  // outside the step, so that `Start` reads the same clock in every frame
  while (detail::clocks.BeginPhysicsStep()) {
    Raise(Phase::BeforeFixedUpdate);
    UpdateLists::Run(Hook::FixedUpdate);
    Raise(Phase::Physics);
    WaitList::At(Wait::Point::AfterPhysicsStep).ResumeDue();
  }
}

Signal<>& World::On(Phase phase) {
  // Sized by `AfterFrame`, which therefore has to stay the last phase.
  static Signal<> signals[static_cast<int>(Phase::AfterFrame) + 1];
  return signals[static_cast<int>(phase)];
}

void World::Shift(Vec3 delta) {
  for (const Ref<SceneObject> root : detail::SceneList::AllRoots()) {
    if (root->GetShiftMode() == ShiftMode::Move) MoveBy(*root, delta);
    if (root->GetShiftMode() != ShiftMode::MoveChildren) continue;
    const bool plain = StandsAtOrigin(*root);
    for (const Ref<SceneObject> child : root->Children()) {
      if (child->GetShiftMode() == ShiftMode::Stay) continue;
      // Under a plain root a child's local position is its scene position, so adding to it is
      // enough.
      plain ? MoveBy(*child, delta) : child->Move(delta);
    }
  }
  // The origin moves against the scene, so absolute positions stay the same: with a delta of
  // -1000, an object at 1000 goes to 0 while the origin goes from 0 to 1000.
  Current()._origin = Origin() - Vec3d::From(delta);
  Shifted()(delta);
}

Signal<>& World::ReturningFreeMemory() {
  static Signal<> returning;
  return returning;
}

Signal<Vec3>& World::Shifted() {
  static Signal<Vec3> shifted;
  return shifted;
}

Vec3d World::Origin() { return Current()._origin; }

void World::ReturnFreeMemoryAfterFrame(std::function<void()> afterwards) {
  Current()._returnFreeMemory = true;
  if (afterwards) Current()._afterReturningFreeMemory.push_back(std::move(afterwards));
}

void World::ReturnFreeMemoryNow() {
  World& world = Current();
  LifeCycle::FreeDestroyed();
  if (detail::AssetLibrary::Get().FreeUnusedOfFrame()) LifeCycle::FreeDestroyed();
  // Drops a request made earlier in the frame, so that `Step` does not do the work a second time.
  world._returnFreeMemory = false;
  ReturnFreeMemory();
  // The list is swapped out first, so a callback that asks for another round queues itself for
  // that one and does not disturb this loop.
  for (const auto& afterwards : std::exchange(world._afterReturningFreeMemory, {})) afterwards();
}

void World::RequestQuit(int exitStatus) {
  Current()._quitRequested = true;
  // The highest status wins: 3 followed by 0 leaves 3.
  Current()._exitStatus = std::max(Current()._exitStatus, exitStatus);
}

void World::SetFocused(bool focused) {
  // Components hear of a change alone; repeating the present state tells them nothing.
  if (std::exchange(_focused, focused) != focused) LifeCycle::TellFocus(focused);
}

}  // namespace velkor
