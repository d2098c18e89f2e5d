#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velkor {

/// Text that is not JSON, or a value of another kind than was asked for.
struct JsonError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// A JSON value. Objects keep the order of their keys, and integers keep all 64 bits.
class Json {
 public:
  enum class Kind { Null, Bool, Integer, Real, String, Array, Object };
  struct Member;

  Json() noexcept;
  Json(bool value);
  Json(std::int64_t value);
  Json(std::integral auto value) : Json(static_cast<std::int64_t>(value)) {}
  Json(float value);  ///< written with the digits of the float, not of its double
  Json(double value);
  Json(std::string value);
  Json(std::string_view value);
  Json(const char* value);
  Json(const Json&);
  Json(Json&&) noexcept;
  Json& operator=(const Json&);
  Json& operator=(Json&&) noexcept;
  ~Json();

  static Json Array(std::vector<Json> items = {});
  static Json Object();
  static Json Object(std::initializer_list<Member> members);

  /// Comments are allowed; nesting is bounded. The error names the line.
  static Json Parse(std::string_view text);
  static std::optional<Json> TryParse(std::string_view text);
  std::string Dump(bool pretty = false) const;

  Kind GetKind() const { return static_cast<Kind>(_value.index()); }
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsBool() const { return GetKind() == Kind::Bool; }
  bool IsInteger() const { return GetKind() == Kind::Integer; }
  bool IsNumber() const { return IsInteger() || GetKind() == Kind::Real; }
  bool IsString() const { return GetKind() == Kind::String; }
  bool IsArray() const { return GetKind() == Kind::Array; }
  bool IsObject() const { return GetKind() == Kind::Object; }

  // These throw JsonError for another kind, or a number out of range.
  bool AsBool() const;
  int AsInt() const;
  std::int64_t AsInt64() const;
  float AsFloat() const;
  double AsDouble() const;
  const std::string& AsString() const;

  // These give the fallback instead.
  bool BoolOr(bool fallback) const;
  int IntOr(int fallback) const;
  std::int64_t Int64Or(std::int64_t fallback) const;
  float FloatOr(float fallback) const;
  double DoubleOr(double fallback) const;
  std::string StringOr(std::string_view fallback = {}) const;

  /// Empty for any other kind.
  std::span<const Json> Items() const;
  std::span<Json> Items();
  std::span<const Member> Members() const;
  std::span<Member> Members();
  int Size() const;

  /// Null when there is no such item or member, so look-ups can be chained.
  const Json& operator[](int index) const;
  const Json& operator[](std::string_view key) const;
  const Json* Find(std::string_view key) const;
  Json* Find(std::string_view key);
  bool Has(std::string_view key) const { return Find(key) != nullptr; }

  /// A null becomes an array or an object first. Both return the stored value.
  Json& Push(Json item);
  Json& Set(std::string_view key, Json value);
  bool Erase(std::string_view key);

  /// Lays `patch` over this value: objects merge key by key, a null removes its key, anything else replaces.
  void Merge(const Json& patch);

  bool operator==(const Json& other) const;

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, std::vector<Json>, std::vector<Member>> _value;
};

struct Json::Member {
  std::string key;
  Json value;
};

}  // namespace velkor
