/*
 * Keeps a typed value in memory and mirrors it in the preferences, where the overloads of `Read`
 * and `Write` choose the accessor by the type of the value.
 */
#include "game/core/settings/setting.h"

#include "engine/base/preferences.h"

namespace velkor {
namespace {

bool Read(std::string_view key, bool fallback) { return Preferences::GetFlag(key, fallback); }
int Read(std::string_view key, int fallback) { return Preferences::GetInt(key, fallback); }
float Read(std::string_view key, float fallback) { return Preferences::GetFloat(key, fallback); }
std::string Read(std::string_view key, const std::string& fallback) { return Preferences::GetString(key, fallback); }

void Write(std::string_view key, bool value) { Preferences::SetFlag(key, value); }
void Write(std::string_view key, int value) { Preferences::SetInt(key, value); }
void Write(std::string_view key, float value) { Preferences::SetFloat(key, value); }
void Write(std::string_view key, const std::string& value) { Preferences::SetString(key, value); }

}  // namespace

template <class T>
void Setting<T>::Set(T value) {
  // Value and preference are both up to date before the signal goes out, so listeners can read
  // either. Setting an equal value raises it too.
  _value = std::move(value);
  Write(_key, _value);
  changed();
}

template <class T>
void Setting<T>::Load() {
  // Does not raise `changed`.
  _value = Read(_key, _fallback);
}

// The member bodies are visible only here, so `Set` and `Load` link for these four types alone.
template class Setting<bool>;
template class Setting<int>;
template class Setting<float>;
template class Setting<std::string>;

}  // namespace velkor
