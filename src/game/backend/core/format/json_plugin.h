#pragma once

// The JSON of backend records. A record lists its members once, under their own names:
//
//     struct FunctionIDRequest : FunctionBaseRequest {
//       std::string ID;
//       void Describe(RecordFields& fields) { FunctionBaseRequest::Describe(fields); VELKOR_FIELDS(fields, ID); }
//     };
//
// and that one list both writes the record and reads it. Reading is lenient about what it does not know: a member the
// record lacks is skipped, a missing or null member keeps the field's value, so the server may add members freely.
// A member of the wrong kind is a `JsonError`. Enumerations travel as their numbers, as the wire has them.

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/json.h"
#include "engine/scene/fields.h"  // IWYU pragma: keep (VELKOR_FIELDS)

namespace velkor::backend {

class RecordFields;

template <class T>
concept Record = requires(T& record, RecordFields& fields) { record.Describe(fields); };

/// How a value of one C++ type becomes JSON and back. Specialise it for another type.
template <class T>
struct RecordTraits;

/// Walks the members of one record, writing them into an object or reading them from one.
class RecordFields {
 public:
  static RecordFields Writer(Json& into) { return RecordFields(&into, nullptr); }
  static RecordFields Reader(const Json& from) { return RecordFields(nullptr, &from); }

  template <class T>
  void Add(std::string_view name, T& member) {
    if (_into) {
      _into->Set(name, RecordTraits<std::remove_const_t<T>>::Write(member));
    } else if (const Json* value = _from->Find(name); value && !value->IsNull()) {
      RecordTraits<std::remove_const_t<T>>::Read(const_cast<std::remove_const_t<T>&>(member), *value);
    }
  }

  /// For `VELKOR_FIELDS`: the names come as one comma-separated text.
  template <class... T>
  void AddAll(std::string_view names, T&... members) {
    (Add(TakeName(names), members), ...);
  }

  bool IsWriting() const { return _into != nullptr; }

 private:
  RecordFields(Json* into, const Json* from) : _into(into), _from(from) {}
  static std::string_view TakeName(std::string_view& names);

  Json* _into;
  const Json* _from;
};

template <class T>
  requires std::same_as<T, bool> || std::same_as<T, std::string> || std::same_as<T, Json>
struct RecordTraits<T> {
  static Json Write(const T& value) { return Json(value); }
  static void Read(T& value, const Json& json) {
    if constexpr (std::same_as<T, bool>) {
      value = json.AsBool();
    } else if constexpr (std::same_as<T, std::string>) {
      value = json.AsString();
    } else {
      value = json;
    }
  }
};

template <class T>
  requires(std::integral<T> && !std::same_as<T, bool>)
struct RecordTraits<T> {
  static Json Write(T value) { return Json(static_cast<std::int64_t>(value)); }
  static void Read(T& value, const Json& json);
};

template <std::floating_point T>
struct RecordTraits<T> {
  static Json Write(T value) { return Json(value); }
  static void Read(T& value, const Json& json) { value = static_cast<T>(json.AsDouble()); }
};

template <class T>
  requires std::is_enum_v<T>
struct RecordTraits<T> {
  static Json Write(T value) { return Json(static_cast<std::int64_t>(value)); }
  static void Read(T& value, const Json& json) { value = static_cast<T>(json.AsInt()); }
};

template <class T>
struct RecordTraits<std::vector<T>> {
  static Json Write(const std::vector<T>& items) {
    Json json = Json::Array();
    for (const T& item : items) json.Push(RecordTraits<T>::Write(item));
    return json;
  }
  static void Read(std::vector<T>& items, const Json& json);
};

template <class T>
struct RecordTraits<std::map<std::string, T>> {
  static Json Write(const std::map<std::string, T>& entries) {
    Json json = Json::Object();
    for (const auto& [key, value] : entries) json.Set(key, RecordTraits<T>::Write(value));
    return json;
  }
  static void Read(std::map<std::string, T>& entries, const Json& json);
};

template <class T>
struct RecordTraits<std::optional<T>> {
  static Json Write(const std::optional<T>& value) { return value ? RecordTraits<T>::Write(*value) : Json(); }
  static void Read(std::optional<T>& value, const Json& json) { RecordTraits<T>::Read(value.emplace(), json); }
};

template <Record T>
struct RecordTraits<T> {
  static Json Write(const T& record) {
    Json json = Json::Object();
    RecordFields fields = RecordFields::Writer(json);
    const_cast<T&>(record).Describe(fields);
    return json;
  }
  static void Read(T& record, const Json& json);
};

/// Turns JSON values into text and back: the backend service's own serializer, which a test may replace.
class JsonSerializer {
 public:
  virtual ~JsonSerializer() = default;
  virtual std::string Serialize(const Json& value) const { return value.Dump(); }
  /// Throws `JsonError` for text that is not JSON.
  virtual Json Deserialize(std::string_view text) const { return Json::Parse(text); }
};

/// The JSON front end of every backend call. The `...Decompress` forms read the compressed wrapper text.
namespace JsonPlugin {

inline constexpr std::string_view EMPTY_JSON = "{}";

/// The serializer in use; the service's default until `SetPlugin`.
const JsonSerializer& Plugin();
void SetPlugin(std::unique_ptr<JsonSerializer> plugin);

template <class T>
Json ToJsonValue(const T& value) {
  return RecordTraits<T>::Write(value);
}
template <class T>
void FromJsonValue(const Json& json, T& value) {
  RecordTraits<T>::Read(value, json);
}

template <class T>
std::string ToJson(const T& value) {
  return Plugin().Serialize(ToJsonValue(value));
}
std::string ToJsonCompress(std::string_view json);
template <class T>
std::string ToJsonCompress(const T& value) {
  return ToJsonCompress(std::string_view(ToJson(value)));
}

/// Throws `JsonError` for text that is not JSON or does not fit a T.
template <class T>
T FromJson(std::string_view text) {
  T value{};
  FromJsonValue(Plugin().Deserialize(text), value);
  return value;
}
/// Throws `CompressorError` for text that is no wrapper, and `JsonError` as `FromJson`.
std::string DecompressText(std::string_view wrapper);
template <class T>
T FromJsonDecompress(std::string_view wrapper) {
  return FromJson<T>(DecompressText(wrapper));
}

/// Whether a text looks like a JSON object or list: only its first and last characters other than white space count.
bool IsValidJson(std::string_view text);

}  // namespace JsonPlugin

// ---- the readers, which throw as `Json`'s accessors do ----

template <class T>
  requires(std::integral<T> && !std::same_as<T, bool>)
void RecordTraits<T>::Read(T& value, const Json& json) {
  std::int64_t number = 0;
  if (json.IsInteger()) {
    number = json.AsInt64();
  } else {
    // A real beyond what 64 bits hold, or none at all, has no integer to be cast to.
    const double real = json.AsDouble();
    if (!(real >= -0x1p63 && real < 0x1p63)) throw JsonError("a number out of range");
    number = static_cast<std::int64_t>(real);
  }
  if (!std::in_range<T>(number)) throw JsonError("a number out of range");
  value = static_cast<T>(number);
}

template <class T>
void RecordTraits<std::vector<T>>::Read(std::vector<T>& items, const Json& json) {
  if (!json.IsArray()) throw JsonError("a list was expected");
  items.clear();
  items.reserve(json.Items().size());
  for (const Json& item : json.Items()) {
    T value{};
    if (!item.IsNull()) RecordTraits<T>::Read(value, item);
    items.push_back(std::move(value));
  }
}

template <class T>
void RecordTraits<std::map<std::string, T>>::Read(std::map<std::string, T>& entries, const Json& json) {
  if (!json.IsObject()) throw JsonError("an object was expected");
  entries.clear();
  for (const Json::Member& member : json.Members()) {
    T value{};
    if (!member.value.IsNull()) RecordTraits<T>::Read(value, member.value);
    entries[member.key] = std::move(value);
  }
}

template <Record T>
void RecordTraits<T>::Read(T& record, const Json& json) {
  if (!json.IsObject()) throw JsonError("an object was expected");
  RecordFields fields = RecordFields::Reader(json);
  record.Describe(fields);
}

}  // namespace velkor::backend
