#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Typed values by key, kept in one file of the player's data folder. A key that is missing, or holds another type,
/// gives the fallback.
namespace velkor::Preferences {

int GetInt(std::string_view key, int fallback = 0);
float GetFloat(std::string_view key, float fallback = 0);
std::string GetString(std::string_view key, std::string_view fallback = {});
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);

/// A flag is stored as the integer 1 or 0.
inline bool GetFlag(std::string_view key, bool fallback = false) { return GetInt(key, fallback ? 1 : 0) == 1; }
inline void SetFlag(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

bool Has(std::string_view key);
std::vector<std::string> Keys();
void Delete(std::string_view key);
void DeleteAll();

/// Replaces what is held by the data folder's file. One that does not parse is set aside.
void Load();

/// Writes the file if anything has changed; the program also does so when it ends. False when that failed.
bool Save();

}  // namespace velkor::Preferences
