#pragma once

#include "engine/scene/component.h"

namespace velkor::detail {

/// The hooks that are called over and over. A type that turns out to leave one alone is not asked again.
enum class Hook { FixedUpdate, Update, LateUpdate, ContactStay, TriggerStay };

inline bool MayUse(const TypeInfo& type, Hook hook) { return (type.unusedHooks >> static_cast<int>(hook) & 1) == 0; }
inline void MarkUnused(const TypeInfo& type, Hook hook) { type.unusedHooks |= 1u << static_cast<int>(hook); }

/// Who gets the three kinds of update, in what order. Components join only between passes, so no pass reaches one that
/// has not had its `Start`.
class UpdateLists {
 public:
  static void Arrive(Component& component);
  static void Leave(Component& component);
  static void Leave(Component& component, Hook hook);

  /// A resting member keeps its place, but is passed over until it wakes. It wakes when it leaves, too.
  static void SetResting(Component& component, Hook hook, bool resting);

  /// Gives those that have arrived their `Start` and their places.
  static void AdmitArrivals();

  /// Admits the arrivals, then calls the hook on all.
  static void Run(Hook hook);

  /// Closes the gaps that leavers made and gives back the room that the lists kept for the busiest moment so far, in
  /// the same order. Nothing while a hook is being called.
  static void Fit();

  struct Places {
    std::size_t members = 0;
    std::size_t gaps = 0;  ///< left by leavers, until a pass or `Fit` closes them
  };
  /// How the hook's lists stand, as they count their own gaps.
  static Places Count(Hook hook);

 private:
  static void Join(Component& component);

  template <void (Component::*METHOD)()>
  static void CallAll(Hook hook);
};

}  // namespace velkor::detail
