#include "game/mission/api/script_values.h"

#include "game/core/runtime/floating_origin.h"

namespace velkor {

// The wrapped form goes through ToInt, so {"h": "7"} works, while a bare "7" is refused because it
// is text and not a number.
int HandleTable::HandleNumber(const Json& token) {
  if (token.Has("h")) return ScriptValue::ToInt(token["h"]);
  if (!token.IsNumber()) throw MissionApiException("expected a handle");
  return ScriptValue::ToInt(token);
}

int HandleTable::Handle(Ref<Object> object) {
  // The counter moves on only when the object is new: a first object gets 1, a second gets 2, and
  // the first asked for again still gives 1.
  const auto [entry, isNew] = _handleOf.try_emplace(object, _nextHandle);
  if (isNew) _handles[_nextHandle++] = object;
  return entry->second;
}

Json HandleTable::HandleToken(Ref<Object> object) { return object ? Json::Object({{"h", Handle(object)}}) : Json(); }

std::optional<int> HandleTable::TryHandleOf(Ref<Object> object) const {
  const auto found = _handleOf.find(object);
  return found == _handleOf.end() ? std::nullopt : std::optional(found->second);
}

Ref<Object> HandleTable::Find(int handle) const {
  const auto found = _handles.find(handle);
  return found == _handles.end() ? nullptr : found->second;
}

void HandleTable::Forget(Ref<Object> object) {
  // Extracting the entry yields its number, which is the key to erase on the other side. An object
  // that never had a number changes nothing.
  if (const auto entry = _handleOf.extract(object)) _handles.erase(entry.mapped());
}

void HandleTable::ThrowGone(int handle) { throw MissionApiException(fmt::format("handle {} is gone", handle)); }

namespace ScriptValue {
namespace {

double Within(double number, double limit) {
  // The negated test also refuses NaN, for which <= is false.
  if (!(std::abs(number) <= limit)) throw MissionApiException("a number is out of range");
  return number;
}

}  // namespace

double ToDouble(const Json& value) {
  if (value.IsBool()) return value.AsBool() ? 1 : 0;
  const std::optional<double> number = value.IsNumber() ? value.AsDouble() : ParseDouble(value.StringOr());
  if (!number) throw MissionApiException("expected a number");
  return Within(*number, std::numeric_limits<double>::max());
}

float ToFloat(const Json& value) {
  // The range is checked before the cast, since casting a double beyond float's range is
  // undefined.
  return static_cast<float>(Within(ToDouble(value), std::numeric_limits<float>::max()));
}

double ToMeasure(const Json& value) { return Within(ToDouble(value), MAX_MEASURE); }

int ToInt(const Json& value) {
  // Rounding comes before the check: 2147483647.4 passes as 2147483647, while 2147483647.5 rounds
  // to 2147483648 and is refused.
  return static_cast<int>(Within(std::nearbyint(ToDouble(value)), std::numeric_limits<int>::max()));
}

bool ToBool(const Json& value) {
  if (!value.IsString()) return ToDouble(value) != 0;
  const std::string word = ToLower(Trim(value.AsString()));
  if (word != "true" && word != "false") throw MissionApiException("expected true or false");
  return word == "true";
}

std::string ToText(const Json& value) { return value.IsString() ? value.AsString() : value.Dump(); }

std::string ToLabel(const Json& value) {
  std::string text = ToText(value);
  // The cut counts bytes and can split a character, so the text is decoded and encoded again to
  // leave valid UTF-8.
  return text.size() <= MAX_TEXT_LENGTH ? text : EncodeUtf8(DecodeUtf8(text.substr(0, MAX_TEXT_LENGTH)));
}

float Num(const Json& options, std::string_view key, float fallback) {
  return options[key].IsNull() ? fallback : static_cast<float>(ToMeasure(options[key]));
}

Vec3 Components(const Json& options, Vec3 fallback, std::string_view prefix) {
  // Each axis falls back by itself: with the prefix "pos", {"posy": 5} over a fallback of (1, 2,
  // 3) gives (1, 5, 3).
  for (int axis = 0; axis < 3; ++axis) fallback[axis] = Num(options, std::string(prefix) + "xyz"[axis], fallback[axis]);
  return fallback;
}

bool HasComponents(const Json& options, std::string_view prefix) {
  return std::ranges::any_of(std::string_view("xyz"),
                             [&](char axis) { return options.Has(std::string(prefix) + axis); });
}

std::optional<Color> ColorOf(const Json& array) {
  if (!array.IsArray()) return {};
  const auto channel = [&](int index) { return Clamp01(ToFloat(array[index])); };
  return Color{channel(0), channel(1), channel(2), array.Size() > 3 ? channel(3) : 1};
}

Json Vec(Vec3 scenePosition) {
  const Vec3d absolute = FloatingOrigin::ToAbsolutePrecise(scenePosition);
  return Json::Object({{"x", absolute.x}, {"y", absolute.y}, {"z", absolute.z}});
}

// Goes through Direction and not Vec, because angles must not get the floating origin's offset.
Json Euler(Quat rotation) { return Direction(rotation.EulerAngles()); }

Json Direction(Vec3 vector) { return Json::Object({{"x", vector.x}, {"y", vector.y}, {"z", vector.z}}); }

}  // namespace ScriptValue

ScriptArgs::ScriptArgs(std::string_view json, HandleTable& table)
    : handles(table), _list(json.empty() || json == "[]" ? Json::Array() : Json::Parse(json)) {
  if (!_list.IsArray()) throw JsonError("the arguments are not an array");
}

const Json& ScriptArgs::Required(int index) const {
  // Only absence throws, and an explicit null is returned as it is. The message counts arguments
  // from 1.
  if (index >= Count()) throw MissionApiException(fmt::format("argument {} is missing", index + 1));
  return _list[index];
}

float ScriptArgs::Number(int index) const {
  return _list[index].IsNull() ? 0 : static_cast<float>(ScriptValue::ToMeasure(_list[index]));
}

Vec3 ScriptArgs::Vector(int firstIndex) const {
  return {Number(firstIndex), Number(firstIndex + 1), Number(firstIndex + 2)};
}

Vec3 ScriptArgs::Velocity(int firstIndex) const {
  const Vec3 velocity = Vector(firstIndex);
  // Each component has passed ToMeasure, but the limit is on the length: (8000, 8000, 0) is about
  // 11314 long and is refused.
  if (!(velocity.Length() <= ScriptValue::MAX_SPEED)) throw MissionApiException("a speed is out of range");
  return velocity;
}

std::string ScriptArgs::Label(int index, std::string_view fallback) const {
  return _list[index].IsNull() ? std::string(fallback) : ScriptValue::ToLabel(_list[index]);
}

const Json& ScriptArgs::Options(int index) const {
  const Json& options = _list[index];
  if (options.IsNull() || options.IsObject()) return options;
  throw MissionApiException(fmt::format("argument {} must be an object", index + 1));
}

}  // namespace velkor
