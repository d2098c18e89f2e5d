/*
 * Brings components into step with the active state of their objects, and takes trees apart in
 * stages that hooks may disturb. Refresh passes the active state down from the top, then wakes,
 * enables or disables what has changed. Destroy disables, finishes and buries. Burial only parks
 * an object in the graveyard, so code further up the call stack can still touch it until
 * FreeDestroyed. Delayed destruction waits in a list until DestroyDue finds its time reached.
 */
#include "engine/scene/internal/life_cycle.h"

#include "engine/scene/clock.h"
#include "engine/scene/internal/clocks.h"
#include "engine/scene/internal/scene_list.h"
#include "engine/scene/internal/update_lists.h"
#include "engine/scene/world_local.h"

namespace velkor::detail {
namespace {

struct Sentence {
  Ref<Object> object;
  double time;
};

WorldLocal<std::vector<Sentence>> sentences;
WorldLocal<std::vector<std::unique_ptr<Object>>> graveyard;

}  // namespace

void SortByExecutionOrder(std::vector<Ref<Component>>& components) {
  const auto order = [](Ref<Component> component) { return component->Type().executionOrder; };
  if (!std::ranges::is_sorted(components, {}, order)) std::ranges::stable_sort(components, {}, order);
}

void LifeCycle::LogHookException(const Component& component, std::string_view hookName) {
  Log::CurrentException(fmt::format("{}::{} on {}", component.Type().name, hookName, component.Node().Path()));
}

// The parent's flag is read and not worked out, so it must be right already. A node whose flag
// stays the same ends the descent, for it changes nothing below.
void LifeCycle::UpdateActive(SceneObject& node, Components& changed) {
  // A root counts as active only in a scene, which keeps templates, linked to none, asleep.
  const bool active = node._activeSelf && (node._parent ? node._parent->_active : node._scene != nullptr);
  if (active == node._active) return;
  node._active = active;
  changed.insert(changed.end(), node._components.begin(), node._components.end());
  for (const Ref<SceneObject> child : node._children) UpdateActive(*child, changed);
}

void LifeCycle::Refresh(std::span<const Ref<SceneObject>> trees) {
  Components changed;
  for (const Ref<SceneObject> tree : trees) UpdateActive(*tree, changed);
  SortByExecutionOrder(changed);
  // The flags of all trees are settled before the first hook runs. A hook may destroy a component
  // still to come, hence the test.
  for (const Ref<Component> component : changed) {
    if (component) Refresh(*component);
  }
}

void LifeCycle::Refresh(SceneObject& tree) { Refresh(std::array{Ref(tree)}); }

void LifeCycle::Refresh(Component& component) {
  ComponentLife& life = component._life;
  if (life.stage == Stage::Asleep && life.node->_active && !life.dying) {
    // Set before the hook, so that a refresh from within Awake cannot call it again. If the hook
    // destroys the component, its stage is Finished by then and must not go back to Awake.
    life.stage = Stage::Waking;
    Call(component, "Awake", &Component::Awake);
    if (life.stage == Stage::Waking) life.stage = Stage::Awake;
  }

  const bool running = life.stage == Stage::Awake && component.IsActiveAndEnabled();
  if (running != life.running) {
    // Set before the hook, so a refresh from inside OnEnable compares with the new state and does
    // not enable twice.
    life.running = running;
    if (running) {
      UpdateLists::Arrive(component);
      Call(component, "OnEnable", &Component::OnEnable);
    } else {
      UpdateLists::Leave(component);
      Call(component, "OnDisable", &Component::OnDisable);
    }
  }
  if (!life.node->_active) component.StopTasks();
}

bool LifeCycle::IsDying(const SceneObject& node) { return node._dying || (node._parent && IsDying(*node._parent)); }

LifeCycle::Components LifeCycle::Unfinished(std::span<const Ref<SceneObject>> trees) {
  Components components;
  for (const Ref<SceneObject> tree : trees) {
    if (!tree) continue;
    for (const ObjectId id : tree->FindAllBelow(TYPE_TEST<Component>, Search::IncludeInactive)) {
      if (Ref<Component>(id)->_life.stage != Stage::Finished) components.emplace_back(id);
    }
  }
  SortByExecutionOrder(components);
  return components;
}

void LifeCycle::Disable(Component& component) {
  // Marked first, so that a component still asleep is not woken just to be destroyed.
  component._life.dying = true;
  Refresh(component);
}

void LifeCycle::Finish(Component& component) {
  ComponentLife& life = component._life;
  // Read before the stage changes, because HasWoken goes by the stage. A component that never woke
  // gets no OnDestroy.
  const bool woke = HasWoken(component);
  life.stage = Stage::Finished;
  if (life.holdings) {
    life.holdings->tasks.CancelAll();
    life.holdings->detachedTasks.CancelAll();
  }
  if (woke) Call(component, "OnDestroy", &Component::OnDestroy);
  if (life.holdings) life.holdings->connections.clear();
}

void LifeCycle::Destroy(std::span<const Ref<SceneObject>> trees) {
  std::vector<Ref<SceneObject>> doomed;
  for (const Ref<SceneObject> tree : trees) {
    if (tree && !std::exchange(tree->_dying, true)) doomed.push_back(tree);
  }

  // A hook may add to a tree, which takes another round, or carry a branch to safety.
  for (Components round; !(round = Unfinished(doomed)).empty();) {
    for (const Ref<Component> component : round) {
      if (component && IsDying(component->Node())) Disable(*component);
    }
    for (const Ref<Component> component : round) {
      if (!component || component->_life.stage == Stage::Finished) continue;
      // Its branch has been moved out of the doomed trees, so it returns to the state that its new
      // place calls for.
      if (!IsDying(component->Node())) {
        if (std::exchange(component->_life.dying, false)) Refresh(*component);
      } else if (component->_life.dying) {
        // One that came under a doomed tree after the first pass is not yet disabled, and waits
        // for the next round.
        Finish(*component);
      }
    }
    // A finished component whose branch then escaped is out of BuryTree's reach, so it is buried
    // by itself.
    for (const Ref<Component> component : round) {
      if (component && component->_life.stage == Stage::Finished && !IsDying(component->Node())) {
        BuryComponent(*component);
      }
    }
  }

  for (const Ref<SceneObject> tree : doomed) {
    if (!tree) continue;
    const SceneObject* parent = tree->_parent;
    tree->Placed();  // the code that destroyed it may still ask where it was
    tree->Unlink();
    BuryTree(*tree);
    TellChildrenChanged(parent);
  }
}

void LifeCycle::Destroy(Component& component) {
  if (component._life.dying) return;
  Disable(component);
  // OnDisable may have destroyed the whole tree, this component included.
  if (component.IsDestroyed()) return;
  Finish(component);
  if (!component.IsDestroyed()) BuryComponent(component);
}

void LifeCycle::BuryComponent(Component& component) {
  component.WatchPose(false);
  // Tell follows the entries of this list unchecked, so a buried component must not stay in it.
  std::erase(component.Node()._components, Ref(component));
  Bury(std::unique_ptr<Object>(&component));
}

void LifeCycle::BuryTree(SceneObject& node) {
  for (const Ref<SceneObject> child : node._children) BuryTree(*child);
  for (const Ref<Component> component : node._components) Bury(std::unique_ptr<Object>(component.Get()));
  node._children.clear();
  node._components.clear();
  node._active = false;
  node._dying = true;
  Bury(std::unique_ptr<Object>(&node));
}

void LifeCycle::Bury(std::unique_ptr<Object> object) {
  object->Retire();
  graveyard->push_back(std::move(object));
}

void LifeCycle::DestroyLater(Ref<Object> object, float delay) {
  // With the clock at 10, a delay of 2 gives 12. A delay of 0 or less gives 0, which is due at the
  // next DestroyDue.
  sentences->push_back({object, delay > 0 ? Time::NowPrecise() + delay : 0});
}

void LifeCycle::DestroyDue() {
  const double now = Time::NowPrecise() + CLOCK_TOLERANCE;
  // The size is read anew each time, because OnDestroy may call DestroyLater and make the list
  // grow. The time stays fixed, so whatever is erased below as due has been visited here.
  for (std::size_t i = 0; i < sentences->size(); ++i) {
    if ((*sentences)[i].time <= now) DestroyImmediate((*sentences)[i].object);
  }
  std::erase_if(*sentences, [now](const Sentence& sentence) { return !sentence.object || sentence.time <= now; });
}

void LifeCycle::FreeDestroyed() {
  // In order of burial, so a component goes before its object. A destructor may bury more.
  for (std::size_t i = 0; i < graveyard->size(); ++i) delete (*graveyard)[i].release();
  graveyard->clear();
}

void LifeCycle::FitGraveyard() {
  if (graveyard->empty()) graveyard->shrink_to_fit();
}

void LifeCycle::TellChildrenChanged(const SceneObject* parent) {
  if (parent) Tell(*parent, "OnChildrenChanged", &Component::OnChildrenChanged);
}

void LifeCycle::TellFocus(bool focused) {
  for (const Ref<SceneObject> root : SceneList::AllRoots()) {
    if (root) TellTree(*root, Search::ActiveOnly, "OnFocusChanged", [=](Component& c) { c.OnFocusChanged(focused); });
  }
}

void LifeCycle::TellQuit() {
  // Inactive objects are included, since their components may have woken earlier.
  for (const Ref<SceneObject> root : SceneList::AllRoots()) {
    if (root) TellTree(*root, Search::IncludeInactive, "OnQuit", &Component::OnQuit);
  }
}

}  // namespace velkor::detail
