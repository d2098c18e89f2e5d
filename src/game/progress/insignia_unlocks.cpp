#include "game/progress/insignia_unlocks.h"

#include <algorithm>
#include <vector>

#include "engine/base/preferences.h"
#include "engine/base/text.h"

namespace velkor::InsigniaUnlocks {
namespace {

constexpr std::string_view PREF_KEY = "InsigniaUnlocks";

std::vector<std::string> Load() {
  std::vector<std::string> ids;
  const std::string stored = Preferences::GetString(PREF_KEY);  // the pieces below point into it
  for (const auto& id : Split(stored, ',')) {
    const std::string trimmed(Trim(id));
    if (!trimmed.empty() && std::ranges::find(ids, trimmed) == ids.end()) ids.push_back(trimmed);
  }
  return ids;
}

void Store(const std::vector<std::string>& ids) {
  Preferences::SetString(PREF_KEY, Join(ids, ","));
  Preferences::Save();
}

}  // namespace

bool IsUnlocked(std::string_view id) {
  const auto ids = Load();
  return std::ranges::find(ids, id) != ids.end();
}

void Unlock(std::string_view id) { MergeFrom(id); }

std::string Serialize() { return Join(Load(), ","); }

void MergeFrom(std::string_view csv) {
  auto ids = Load();
  bool added = false;
  for (const auto& id : Split(csv, ',')) {
    const std::string trimmed(Trim(id));
    if (trimmed.empty() || std::ranges::find(ids, trimmed) != ids.end()) continue;
    ids.push_back(trimmed);
    added = true;
  }
  if (added) Store(ids);
}

}  // namespace velkor::InsigniaUnlocks
