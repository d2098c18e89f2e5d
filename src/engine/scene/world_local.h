#pragma once

namespace velkor {
namespace detail {

/// Has `destroy(owner)` called when the world ends, after its objects and assets, latest first.
void AtWorldEnd(void (*destroy)(void* owner), void* owner);

}  // namespace detail

/// A global that is made on first use and ends with the world, so that no state leaks from one test or run into the
/// next. Use it for every mutable static but a `Ref`, which ends by itself: `WorldLocal<PoolState> pools;`.
template <class T>
class WorldLocal {
 public:
  T& operator*() {
    if (!_value) {
      _value = new T();
      detail::AtWorldEnd([](void* self) { static_cast<WorldLocal*>(self)->Reset(); }, this);
    }
    return *_value;
  }
  T* operator->() { return &**this; }

  /// Null until first use.
  T* Peek() const { return _value; }

 private:
  void Reset() {
    delete _value;
    _value = nullptr;
  }

  T* _value = nullptr;
};

}  // namespace velkor
