#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/scene/object.h"

namespace velkor {
namespace detail {

/// `dynamic_cast` to one type, asked once for each concrete type that it meets.
struct TypeTest {
  bool (*cast)(const Object&);
  mutable int index = -1;  ///< where each `TypeInfo` keeps the answer

  bool Accepts(const Object& object) const;
};

template <class T>
bool CastsTo(const Object& object) {
  return dynamic_cast<const T*>(&object) != nullptr;
}

template <class T>
inline constinit const TypeTest TYPE_TEST{&CastsTo<T>};

}  // namespace detail

template <class T>
bool IsKindOf(const Object& object) {
  return detail::TYPE_TEST<T>.Accepts(object);
}

/// A weak reference to an object: false once its target is destroyed. `T` need only be complete where it is used.
/// Dereferencing a false one throws, and the frame loop logs that and goes on.
template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}
  constexpr explicit Ref(ObjectId id) : _id(id) {}

  template <std::derived_from<T> U>
  Ref(U* target) : _id(target ? target->Id() : ObjectId{}) {}

  template <std::derived_from<T> U>
  Ref(U& target) : _id(target.Id()) {}

  template <class U>
    requires(!std::same_as<T, U>) && std::derived_from<U, T>
  Ref(Ref<U> other) : _id(other.Id()) {}

  explicit operator bool() const { return detail::FindObject(_id) != nullptr; }

  /// Null when there is no target. Never keep the pointer across a frame.
  T* Get() const { return static_cast<T*>(detail::FindObject(_id)); }
  T& operator*() const { return *operator->(); }
  T* operator->() const {
    Object* target = detail::FindObject(_id);
    if (!target) detail::ThrowDeadReference(_id);
    return static_cast<T*>(target);
  }

  /// It once had a target, which is gone.
  bool WasDestroyed() const { return _id.index != 0 && !*this; }

  template <class U>
  bool Is() const {
    const Object* target = detail::FindObject(_id);
    return target && IsKindOf<U>(*target);
  }

  /// The target as a `U`, or none when it is something else.
  template <class U>
  Ref<U> As() const {
    return Is<U>() ? Ref<U>(_id) : Ref<U>();
  }

  constexpr ObjectId Id() const { return _id; }
  /// Asks the memory for its slot, ahead of a `Get`.
  void FetchSlot() const { __builtin_prefetch(&detail::objectSlots[_id.index]); }

  // By identity, which outlasts the target: a reference stays a good map key.
  constexpr auto operator<=>(const Ref&) const = default;
  constexpr bool operator==(const Ref&) const = default;
  template <class U>
  constexpr bool operator==(Ref<U> other) const {
    return _id == other.Id();
  }
  bool operator==(const Object* other) const { return detail::FindObject(_id) == other; }
  bool operator==(std::nullptr_t) const { return !*this; }

 private:
  ObjectId _id;
};

template <class T>
Ref(T*) -> Ref<T>;

template <std::derived_from<Object> T>
Ref(T&) -> Ref<T>;

namespace detail {

template <class T>
std::vector<Ref<T>> RefsTo(const std::vector<ObjectId>& ids) {
  return std::vector<Ref<T>>(ids.begin(), ids.end());
}

}  // namespace detail
}  // namespace velkor

template <class T>
struct std::hash<velkor::Ref<T>> {
  std::size_t operator()(velkor::Ref<T> ref) const { return ref.Id().index; }
};
