/*
 * Measures, merges and serialises rewards, and sets up fresh check-in periods. `MergeReward`
 * leaves both its inputs as they are: `Joined` concatenates the id lists and `Summed` adds the
 * currencies, both taking an absent optional as nothing to add. Amounts sit in a vector searched
 * from the front, and the code here stores them through `CurrencyAmounts::Set`, which keeps each
 * code once and in its first place.
 */
#include "game/backend/core/rewards/reward_object.h"

namespace velkor::backend {
namespace {

template <class List>
std::optional<List> Joined(const std::optional<List>& first, const std::optional<List>& second) {
  if (first && second) {
    List both = *first;
    both.insert(both.end(), second->begin(), second->end());
    return both;
  }
  // An empty list counts as present: absent with empty gives empty, and only two absent lists stay
  // absent.
  return first ? first : second;
}

std::optional<CurrencyAmounts> Summed(const std::optional<CurrencyAmounts>& first,
                                      const std::optional<CurrencyAmounts>& second) {
  if (!first || !second) return first ? first : second;
  CurrencyAmounts sum = *first;
  // {A: 5, B: 1} with {B: 2, C: 3} gives {A: 5, B: 3, C: 3}; `Get` answers 0 for C, so new codes
  // need no case of their own.
  for (const auto& [code, amount] : *second) {
    // Added in 64 bits and kept to the 32 the wire carries.
    sum.Set(code, static_cast<std::uint32_t>(std::uint64_t{sum.Get(code)} + amount));
  }
  return sum;
}

}  // namespace

std::uint32_t CurrencyAmounts::Get(std::string_view code) const {
  for (const auto& [name, amount] : entries) {
    if (name == code) return amount;
  }
  return 0;
}

void CurrencyAmounts::Set(std::string_view code, std::uint32_t amount) {
  for (auto& [name, value] : entries) {
    if (name == code) {
      value = amount;
      return;
    }
  }
  entries.emplace_back(std::string(code), amount);
}

Json RecordTraits<CurrencyAmounts>::Write(const CurrencyAmounts& amounts) {
  Json json = Json::Object();
  for (const auto& [code, amount] : amounts) json.Set(code, Json(static_cast<std::int64_t>(amount)));
  return json;
}

void RecordTraits<CurrencyAmounts>::Read(CurrencyAmounts& amounts, const Json& json) {
  // Checked before the clear, so a record of the wrong kind leaves `amounts` untouched.
  if (!json.IsObject()) throw JsonError("an object was expected");
  amounts.entries.clear();
  for (const Json::Member& member : json.Members()) {
    std::uint32_t amount = 0;
    // A null amount keeps its code, with 0, instead of dropping it.
    if (!member.value.IsNull()) RecordTraits<std::uint32_t>::Read(amount, member.value);
    amounts.Set(member.key, amount);
  }
}

bool RewardObject::IsEmpty() const {
  // Entries are counted, not amounts: a currency listed with 0 makes the reward non-empty.
  return (!BundledItems || BundledItems->empty()) && (!Lootboxes || Lootboxes->empty()) &&
         (!BundledVirtualCurrencies || BundledVirtualCurrencies->empty()) && (!AddExpirience || ExpirienceValue < 1);
}

int RewardObject::GetPositionCount() const {
  return static_cast<int>((BundledItems ? BundledItems->size() : 0) + (Lootboxes ? Lootboxes->size() : 0) +
                          (BundledVirtualCurrencies ? BundledVirtualCurrencies->size() : 0));
}

RewardObject RewardObject::MergeReward(const RewardObject& other) const {
  RewardObject merged;
  merged.BundledItems = Joined(BundledItems, other.BundledItems);
  merged.Lootboxes = Joined(Lootboxes, other.Lootboxes);
  merged.BundledVirtualCurrencies = Summed(BundledVirtualCurrencies, other.BundledVirtualCurrencies);
  merged.AddExpirience = AddExpirience || other.AddExpirience;
  // A value without its flag is left out: 50 unflagged with 20 flagged gives 20.
  merged.ExpirienceValue = (AddExpirience ? ExpirienceValue : 0) + (other.AddExpirience ? other.ExpirienceValue : 0);
  return merged;
}

Period::Period() {
  using namespace std::chrono;
  const auto now = floor<milliseconds>(system_clock::now());
  Start = now;
  // A calendar month later on this machine's wall clock; a day that month lacks becomes its last.
  const milliseconds offset(DateUtils::GetZoneOffset());
  // The month is added to the local date: at one hour ahead, 23:30 UTC on 30 April is already 1
  // May, so `End` is 1 June 00:30 local, a day later than the UTC date would give.
  const auto local = now + offset;
  const auto day = floor<days>(local);
  year_month_day date{day};
  date += months(1);
  // Adding a month keeps the day number, so 31 January becomes 31 February; unclamped, `sys_days`
  // would carry that into March.
  if (!date.ok()) date = date.year() / date.month() / last;
  End = DateTime(sys_days(date).time_since_epoch() + (local - day) - offset);
}

PeriodState PeriodState::GetDefault(std::string periodId, DatePeriod period) {
  PeriodState state;
  state.PeriodID = std::move(periodId);
  state.Period = period;
  state.CheckinAvailable = true;
  return state;
}

}  // namespace velkor::backend
