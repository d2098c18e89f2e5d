/*
 * Edits level tables and converts or measures level records. A profile table keeps LevelEvents
 * parallel to Table, the container at index i belonging to row i, so adding or removing a row goes
 * through LevelTable first and then through the events. Erase and Count take an unset list as an
 * empty one.
 */
#include "game/backend/core/profile/level_records.h"

namespace velkor::backend {
namespace {

template <class T>
bool Erase(std::optional<std::vector<T>>& list, int index) {
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return false;
  list->erase(list->begin() + index);
  list->shrink_to_fit();
  return true;
}

template <class T>
std::size_t Count(const std::optional<std::vector<T>>& list) {
  return list ? list->size() : 0;
}

}  // namespace

FunctionAddExpirienceResult LevelInfo::ToAddExpResult(bool newLevelReached,
                                                      const GrantRewardResult& newLevelReward) const {
  FunctionAddExpirienceResult result;
  // Assigns the whole base part at once, so a field added to LevelInfo comes along without a
  // change here.
  static_cast<LevelInfo&>(result) = *this;
  result.NewLevelReached = newLevelReached;
  result.NewLevelReward = newLevelReward;
  return result;
}

void LevelTable::AddLevelDetail(const LevelDetail& row) {
  if (!Table) Table.emplace();
  Table->push_back(row);
}

void LevelTable::RemoveLevelDetailAt(int index) { Erase(Table, index); }

void ProfileLevelTable::AddLevelDetail(const LevelDetail& row) {
  LevelTable::AddLevelDetail(row);
  const auto rows = Count(Table);
  auto& events = LevelEvents ? *LevelEvents : LevelEvents.emplace();
  // The row's actions go at the row's place, or last when the lists have come apart.
  const auto at = std::min(rows - 1, events.size());
  // With 3 rows and 3 containers before the call, rows is 4 and at is min(3, 3) = 3; with 5
  // containers it is still 3, beside the new row.
  events.insert(events.begin() + static_cast<std::ptrdiff_t>(at), ProfileEventContainer{});
}

void ProfileLevelTable::RemoveLevelDetailAt(int index) {
  // Checked before the row goes: index 2 with 2 rows but 3 containers must leave the third
  // container alone.
  if (!Table || index < 0 || index >= static_cast<int>(Table->size())) return;
  LevelTable::RemoveLevelDetailAt(index);
  Erase(LevelEvents, index);
}

// AddExpirience with an ExpirienceValue of 0 still counts as empty.
bool LevelRewardObject::IsEmpty() const { return GetPositionCount() == 0 && (!AddExpirience || ExpirienceValue < 1); }

int LevelRewardObject::GetPositionCount() const {
  return static_cast<int>(Count(BundledItems) + Count(Lootboxes) + Count(BundledVirtualCurrencies));
}

}  // namespace velkor::backend
