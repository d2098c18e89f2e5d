#pragma once

#include <map>
#include <stdexcept>

#include "engine/base/color.h"
#include "engine/base/enum_names.h"
#include "engine/base/json.h"
#include "engine/base/quat.h"
#include "engine/base/text.h"
#include "engine/scene/ref.h"

// Values on their way from a script and back. What comes in is not trusted: whatever does not fit is refused with a
// `MissionApiException`, which the script gets as an error.

namespace velkor {

struct MissionApiException : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The objects that a script knows, by the numbers that it knows them by. No number is used twice.
class HandleTable {
 public:
  /// From the token {"h": n} or the bare number.
  static int HandleNumber(const Json& token);

  int Handle(Ref<Object> object);
  Json HandleToken(Ref<Object> object);  ///< null for what is gone
  std::optional<int> TryHandleOf(Ref<Object> object) const;
  Ref<Object> Find(int handle) const;
  void Forget(Ref<Object> object);

  template <class T>
  Ref<T> Resolve(const Json& token) const {
    const int handle = HandleNumber(token);
    if (const Ref<T> object = Find(handle).As<T>()) return object;
    ThrowGone(handle);
  }

 private:
  [[noreturn]] static void ThrowGone(int handle);

  std::map<int, Ref<Object>> _handles;
  std::map<Ref<Object>, int> _handleOf;
  int _nextHandle = 1;
};

namespace ScriptValue {

/// No length, speed or mass beyond this reaches physics, whose products of them must stay finite.
inline constexpr double MAX_MEASURE = 1e7;
/// No body is set moving faster than this: the vehicles' physics runs away from a speed far past any of theirs.
inline constexpr double MAX_SPEED = 1e4;
inline constexpr std::size_t MAX_TEXT_LENGTH = 4096;  ///< bytes of a name, a label or a line of the log

// Numbers, booleans and text that holds a number all convert. Nothing that is not finite does.
double ToDouble(const Json& value);
float ToFloat(const Json& value);
double ToMeasure(const Json& value);
int ToInt(const Json& value);  ///< halves go to the even one
bool ToBool(const Json& value);
std::string ToText(const Json& value);   ///< anything but text gives its JSON
std::string ToLabel(const Json& value);  ///< the same, cut to `MAX_TEXT_LENGTH`

/// The measure under a key of a script's options, unless it is absent or null.
float Num(const Json& options, std::string_view key, float fallback);
Vec3 Components(const Json& options, Vec3 fallback, std::string_view prefix = "");
bool HasComponents(const Json& options, std::string_view prefix = "");
std::optional<Color> ColorOf(const Json& array);  ///< none for anything else

Json Vec(Vec3 scenePosition);  ///< written as absolute
Json Euler(Quat rotation);
Json Direction(Vec3 vector);

/// By its exact name or its number.
template <class Enum>
std::optional<Enum> ParseMember(std::string_view text) {
  const std::optional<int> number = ParseInt(text);
  return ParseEnum<Enum>(number ? EnumName(static_cast<Enum>(*number)) : text);
}

}  // namespace ScriptValue

/// The arguments of one call.
class ScriptArgs {
 public:
  /// The text is empty or one JSON array.
  ScriptArgs(std::string_view json, HandleTable& handles);

  HandleTable& handles;

  int Count() const { return _list.Size(); }
  const Json& operator[](int index) const { return _list[index]; }  ///< null when it is missing
  const Json& Required(int index) const;

  // One that is missing or null gives zero, the fallback or no options.
  float Number(int index) const;
  Vec3 Vector(int firstIndex) const;
  Vec3 Velocity(int firstIndex) const;  ///< no faster than `MAX_SPEED`
  std::string Label(int index, std::string_view fallback = "") const;
  const Json& Options(int index) const;

  template <class T>
  Ref<T> Resolve(int index) const {
    return handles.Resolve<T>(Required(index));
  }

 private:
  Json _list;
};

}  // namespace velkor
