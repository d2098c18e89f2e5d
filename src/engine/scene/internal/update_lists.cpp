#include "engine/scene/internal/update_lists.h"

#include <cstdint>

#include "engine/base/enum_names.h"
#include "engine/base/scope_exit.h"
#include "engine/scene/internal/life_cycle.h"
#include "engine/scene/world_local.h"

namespace velkor::detail {
namespace {

constexpr std::array UPDATE_HOOKS{Hook::FixedUpdate, Hook::Update, Hook::LateUpdate};

/// A place in a rank: a component, which may rest there, or a gap.
class Member {
 public:
  Member() = default;
  explicit Member(Component& component) : _bits(reinterpret_cast<std::uintptr_t>(&component)) {}

  explicit operator bool() const { return _bits != 0; }
  Component& operator*() const { return *reinterpret_cast<Component*>(_bits & ~RESTS); }
  bool Rests() const { return (_bits & RESTS) != 0; }
  void SetResting(bool rests) { _bits = rests ? _bits | RESTS : _bits & ~RESTS; }
  /// Null for a gap or a resting member.
  const void* Called() const { return Rests() ? nullptr : reinterpret_cast<const void*>(_bits); }

 private:
  static constexpr std::uintptr_t RESTS = 1;  // a component lies on a word's boundary, so this bit is free
  std::uintptr_t _bits = 0;
};

/// The components of one execution order. One that leaves makes a gap; the gaps are closed in a pass once they are an
/// eighth of the rank, as closing them renumbers every member, resting or not.
struct Rank {
  std::vector<Member> members;
  std::size_t gaps = 0;
};

constexpr std::size_t GAPS_TO_CLOSE = 8;  // of the rank

struct Lists {
  std::map<int, Rank> ranks[UPDATE_HOOKS.size()];
  std::vector<Ref<Component>> arrivals;
  std::vector<Ref<Component>> admitting;
  bool calling = false;
};

WorldLocal<Lists> lists;

std::map<int, Rank>& RanksOf(Hook hook) { return lists->ranks[static_cast<int>(hook)]; }

}  // namespace

void UpdateLists::Arrive(Component& component) {
  if (!std::exchange(component._life.arriving, true)) lists->arrivals.push_back(component);
}

void UpdateLists::Join(Component& component) {
  for (const Hook hook : UPDATE_HOOKS) {
    if (!MayUse(component.Type(), hook)) continue;
    Rank& rank = RanksOf(hook)[component.Type().executionOrder];
    component._life.listSlots[static_cast<int>(hook)] = rank.members.size();
    rank.members.emplace_back(component);
  }
}

void UpdateLists::Leave(Component& component) {
  for (const Hook hook : UPDATE_HOOKS) Leave(component, hook);
}

void UpdateLists::Leave(Component& component, Hook hook) {
  const int slot = std::exchange(component._life.listSlots[static_cast<int>(hook)], -1);
  if (slot < 0) return;
  Rank& rank = RanksOf(hook)[component.Type().executionOrder];
  rank.members[slot] = {};
  ++rank.gaps;
}

void UpdateLists::SetResting(Component& component, Hook hook, bool resting) {
  const int slot = component._life.listSlots[static_cast<int>(hook)];
  if (slot >= 0) RanksOf(hook)[component.Type().executionOrder].members[slot].SetResting(resting);
}

void UpdateLists::AdmitArrivals() {
  while (!lists->arrivals.empty()) {
    std::vector<Ref<Component>>& batch = lists->admitting;
    batch.swap(lists->arrivals);
    std::erase(batch, nullptr);
    SortByExecutionOrder(batch);
    for (const Ref<Component> arrival : batch) {
      Component* component = arrival.Get();
      if (!component) continue;
      ComponentLife& life = component->_life;
      life.arriving = false;
      if (life.running && !std::exchange(life.started, true)) LifeCycle::Call(*component, "Start", &Component::Start);
      if (life.running && !life.arriving) Join(*component);
    }
    batch.clear();
  }
}

template <void (Component::*METHOD)()>
void UpdateLists::CallAll(Hook hook) {
  const std::string_view hookName = EnumName(hook);
  const auto list = static_cast<int>(hook);
  for (auto& [order, rank] : RanksOf(hook)) {
    // The members lie all over the heap, and each call first reads its member's type: fetch that a few calls ahead.
    // Once there are enough gaps, they are closed on the way, as most members are visited anyway: renumbering them
    // in a pass of its own would fetch every member twice.
    constexpr std::size_t LOOK_AHEAD = 4;
    std::vector<Member>& members = rank.members;
    const bool closing = rank.gaps > 0 && rank.gaps * GAPS_TO_CLOSE >= members.size();
    // A member that leaves from a place that the pass has gone by leaves a gap among those kept, for a later pass.
    std::size_t kept = 0, closed = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (i + LOOK_AHEAD < members.size()) __builtin_prefetch(members[i + LOOK_AHEAD].Called());
      const Member member = members[i];
      if (!member) {
        ++closed;
        continue;
      }
      if (closing) {
        // Those not reached yet keep their old places, which lie beyond every place handed out so far.
        members[kept] = member;
        (*member)._life.listSlots[list] = static_cast<int>(kept);
      }
      ++kept;
      if (!member.Rests()) LifeCycle::Call(*member, hookName, METHOD);
    }
    if (closing) {
      members.resize(kept);
      rank.gaps -= closed;
    }
  }
}

UpdateLists::Places UpdateLists::Count(Hook hook) {
  Places places;
  for (const auto& [order, rank] : RanksOf(hook)) {
    places.members += rank.members.size() - rank.gaps;
    places.gaps += rank.gaps;
  }
  return places;
}

void UpdateLists::Fit() {
  if (lists->calling) return;
  for (const Hook hook : UPDATE_HOOKS) {
    std::map<int, Rank>& ranks = RanksOf(hook);
    for (auto& [order, rank] : ranks) {
      std::erase_if(rank.members, [](const Member& member) { return !member; });
      for (std::size_t i = 0; i < rank.members.size(); ++i) {
        (*rank.members[i])._life.listSlots[static_cast<int>(hook)] = static_cast<int>(i);
      }
      rank.members.shrink_to_fit();
      rank.gaps = 0;
    }
    std::erase_if(ranks, [](const auto& rank) { return rank.second.members.empty(); });
  }
  lists->arrivals.shrink_to_fit();
  lists->admitting.shrink_to_fit();
}

void UpdateLists::Run(Hook hook) {
  AdmitArrivals();
  const ScopeExit done([outer = std::exchange(lists->calling, true)] { lists->calling = outer; });
  if (hook == Hook::FixedUpdate) CallAll<&Component::FixedUpdate>(hook);
  if (hook == Hook::Update) CallAll<&Component::Update>(hook);
  if (hook == Hook::LateUpdate) CallAll<&Component::LateUpdate>(hook);
}

}  // namespace velkor::detail
