#pragma once

#include <string>

#include "engine/base/signal.h"

namespace velkor {

/// One value of the preferences under a fixed key: a bool, int, float or string. It reads like the value itself.
template <class T>
class Setting {
 public:
  Setting(std::string_view key, T fallback) : _key(key), _fallback(std::move(fallback)) { Load(); }

  const T& Get() const { return _value; }
  operator const T&() const { return _value; }

  /// Stores the value, then raises `changed`.
  void Set(T value);

  void Load();

  Signal<> changed;

 private:
  std::string_view _key;
  T _fallback;
  T _value{};
};

}  // namespace velkor
