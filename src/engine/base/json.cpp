/*
 * Holds a JSON value in one variant and gives typed ways to read, edit, merge and compare it. The
 * As readers throw through ThrowExpected and the Or readers return their fallback, but both apply
 * the same range tests. Arrays and objects are plain vectors reached through Items and Members,
 * and key look-ups walk the members in order. Push, Set and Merge turn a null into the container
 * they need.
 */
#include "engine/base/json.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/text.h"

namespace velkor {
namespace {

// One shared constant, so a failed look-up can return a reference that outlives the call, and
// json["a"]["b"] works even when "a" is missing.
const Json& Null() {
  static const Json null;
  return null;
}

[[noreturn]] void ThrowExpected(std::string_view kind, const Json& found) {
  constexpr std::size_t SHOWN = 40;
  throw JsonError(fmt::format("expected {}, found {}", kind, found.Dump().substr(0, SHOWN)));
}

// An exact integer is only range-checked and never passes through a double, which would round
// large 64-bit values.
template <class Integer>
std::optional<Integer> WholeNumber(const Json& json, const std::int64_t* exact) {
  if (exact) return std::in_range<Integer>(*exact) ? std::optional(static_cast<Integer>(*exact)) : std::nullopt;
  // The 0.5 stands in for anything that is not a number, and fails the whole-number test below.
  const double value = json.DoubleOr(0.5);
  // The lowest value is a power of two, exact as a double, while the highest 64-bit one is not.
  // Its negation therefore serves as the exclusive upper bound: for a 32-bit int, 2147483647.0
  // passes and 2147483648.0 does not. NaN fails the floor comparison, and infinities fail the
  // range.
  constexpr double LOWEST = std::numeric_limits<Integer>::min();
  if (value != std::floor(value) || value < LOWEST || value >= -LOWEST) return std::nullopt;
  return static_cast<Integer>(value);
}

// Infinity and NaN fail this comparison too.
bool FitsFloat(const Json& json) {
  return json.IsNumber() && std::abs(json.AsDouble()) <= std::numeric_limits<float>::max();
}

}  // namespace

Json::Json() noexcept = default;
Json::Json(bool value) : _value(value) {}
Json::Json(std::int64_t value) : _value(value) {}
// 0.1f is kept as the double 0.1, not as 0.10000000149011612.
Json::Json(float value) : _value(ParseDouble(FormatShortest(value)).value_or(value)) {}
Json::Json(double value) : _value(value) {}
Json::Json(std::string value) : _value(std::move(value)) {}
Json::Json(std::string_view value) : _value(std::string(value)) {}
Json::Json(const char* value) : _value(std::string(value)) {}
Json::Json(const Json&) = default;
Json::Json(Json&&) noexcept = default;
Json::~Json() = default;

// Through a temporary, so that a value can be replaced by one of its own parts.
Json& Json::operator=(const Json& other) { return *this = Json(other); }
Json& Json::operator=(Json&& other) noexcept {
  // Taken out first, because `other` may sit inside the array or object that the next line
  // destroys.
  auto taken = std::move(other._value);
  _value = std::move(taken);
  return *this;
}

Json Json::Array(std::vector<Json> items) {
  Json json;
  json._value = std::move(items);
  return json;
}

Json Json::Object() { return Object({}); }

Json Json::Object(std::initializer_list<Member> members) {
  Json json;
  json._value = std::vector<Member>(members);
  return json;
}

bool Json::AsBool() const {
  if (!IsBool()) ThrowExpected("true or false", *this);
  return std::get<bool>(_value);
}

int Json::AsInt() const {
  const auto value = WholeNumber<int>(*this, std::get_if<std::int64_t>(&_value));
  if (!value) ThrowExpected("a whole number", *this);
  return *value;
}

std::int64_t Json::AsInt64() const {
  const auto value = WholeNumber<std::int64_t>(*this, std::get_if<std::int64_t>(&_value));
  if (!value) ThrowExpected("a whole number", *this);
  return *value;
}

float Json::AsFloat() const {
  if (!FitsFloat(*this)) ThrowExpected("a number", *this);
  return static_cast<float>(AsDouble());
}

// Integers beyond 2^53 may be rounded here.
double Json::AsDouble() const {
  if (!IsNumber()) ThrowExpected("a number", *this);
  return IsInteger() ? static_cast<double>(std::get<std::int64_t>(_value)) : std::get<double>(_value);
}

const std::string& Json::AsString() const {
  if (!IsString()) ThrowExpected("a text", *this);
  return std::get<std::string>(_value);
}

bool Json::BoolOr(bool fallback) const { return IsBool() ? AsBool() : fallback; }
// A real without a fraction counts as whole: 2.0 gives 2, while 2.5 gives the fallback.
int Json::IntOr(int fallback) const {
  return WholeNumber<int>(*this, std::get_if<std::int64_t>(&_value)).value_or(fallback);
}
std::int64_t Json::Int64Or(std::int64_t fallback) const {
  return WholeNumber<std::int64_t>(*this, std::get_if<std::int64_t>(&_value)).value_or(fallback);
}
float Json::FloatOr(float fallback) const { return FitsFloat(*this) ? AsFloat() : fallback; }
double Json::DoubleOr(double fallback) const { return IsNumber() ? AsDouble() : fallback; }
std::string Json::StringOr(std::string_view fallback) const { return IsString() ? AsString() : std::string(fallback); }

std::span<const Json> Json::Items() const { return const_cast<Json&>(*this).Items(); }
// The span views the stored vector, so adding or erasing elements can leave it dangling.
std::span<Json> Json::Items() { return IsArray() ? std::get<std::vector<Json>>(_value) : std::span<Json>{}; }
std::span<const Json::Member> Json::Members() const { return const_cast<Json&>(*this).Members(); }
std::span<Json::Member> Json::Members() {
  return IsObject() ? std::get<std::vector<Member>>(_value) : std::span<Member>{};
}
int Json::Size() const { return static_cast<int>(Items().size() + Members().size()); }

const Json& Json::operator[](int index) const {
  return IsArray() && index >= 0 && index < Size() ? Items()[index] : Null();
}

const Json& Json::operator[](std::string_view key) const {
  const Json* found = Find(key);
  return found ? *found : Null();
}

const Json* Json::Find(std::string_view key) const { return const_cast<Json&>(*this).Find(key); }

Json* Json::Find(std::string_view key) {
  for (Member& member : Members()) {
    if (member.key == key) return &member.value;
  }
  return nullptr;
}

// The returned reference lasts until the array next grows or is replaced.
Json& Json::Push(Json item) {
  if (IsNull()) *this = Array();
  if (!IsArray()) ThrowExpected("a list", *this);
  return std::get<std::vector<Json>>(_value).emplace_back(std::move(item));
}

Json& Json::Set(std::string_view key, Json value) {
  if (IsNull()) *this = Object();
  if (!IsObject()) ThrowExpected("an object", *this);
  // An existing key keeps its place in the order; only its value changes.
  if (Json* found = Find(key)) return *found = std::move(value);
  return std::get<std::vector<Member>>(_value).emplace_back(Member{std::string(key), std::move(value)}).value;
}

bool Json::Erase(std::string_view key) {
  return IsObject() &&
         std::erase_if(std::get<std::vector<Member>>(_value), [&](const Member& m) { return m.key == key; }) > 0;
}

void Json::Merge(const Json& patch) {
  if (!patch.IsObject()) {
    *this = patch;
    return;
  }
  if (!IsObject()) *this = Object();
  for (const auto& [key, value] : patch.Members()) {
    if (value.IsNull()) {
      Erase(key);
    } else {
      // A new key starts as null and is merged into, so nulls nested in the patch are dropped as
      // well: {"a": {"b": 1, "c": null}} laid over {} gives {"a": {"b": 1}}.
      Json* target = Find(key);
      (target ? *target : Set(key, {})).Merge(value);
    }
  }
}

// Two integers compare exactly, a mixed pair as doubles, so 1 equals 1.0. Member order does not
// matter: with equal sizes and distinct keys, finding each member in the other object is enough.
bool Json::operator==(const Json& other) const {
  if (IsInteger() && other.IsInteger()) return AsInt64() == other.AsInt64();
  if (IsNumber() && other.IsNumber()) return AsDouble() == other.AsDouble();
  if (GetKind() != other.GetKind() || Size() != other.Size()) return false;
  if (IsBool()) return AsBool() == other.AsBool();
  if (IsString()) return AsString() == other.AsString();
  return std::ranges::equal(Items(), other.Items()) && std::ranges::all_of(Members(), [&](const Member& member) {
           const Json* twin = other.Find(member.key);
           return twin && *twin == member.value;
         });
}

}  // namespace velkor
