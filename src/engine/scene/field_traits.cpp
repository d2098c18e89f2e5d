/*
 * Holds the JSON format of the plain field types as two overload sets, Parse and Print.
 * FieldTraits<T>::Read and Write cast the untyped pointer and let the type pick the overload, so
 * the formats of a type must stay in step between the two. Bad input ends in an exception, often
 * through FieldReader::Fail, which does not return. The functions in detail do the untyped part of
 * the work for enums and references, on behalf of the templates in the header.
 */
#include "engine/scene/field_traits.h"

#include "engine/base/text.h"

namespace velkor {
namespace {

template <std::size_t N>
std::array<float, N> Floats(const Json& json, FieldReader& reader) {
  std::array<float, N> numbers;
  // ItemsOf fails unless the list has exactly N items, so the transform fills the whole array,
  // which starts out uninitialised.
  std::ranges::transform(reader.ItemsOf(json, N), numbers.begin(), &Json::AsFloat);
  return numbers;
}

template <class T>
T FromFloats(const Json& json, FieldReader& reader) {
  // The list length follows from the size of T, and item i lands in the i-th float of its memory.
  // T must therefore consist of floats alone, in the order that content lists them; another float
  // member would lengthen the list that content has to supply.
  return std::bit_cast<T>(Floats<sizeof(T) / sizeof(float)>(json, reader));
}

void Parse(bool& value, const Json& json, FieldReader&) { value = json.AsBool(); }
void Parse(double& value, const Json& json, FieldReader&) { value = json.AsDouble(); }
void Parse(std::string& value, const Json& json, FieldReader&) { value = json.AsString(); }
void Parse(Json& value, const Json& json, FieldReader&) { value = json; }

void Parse(float& value, const Json& json, FieldReader&) {
  // JSON numbers have no infinity, so it is spelled as text, in the same two forms that
  // Print(float) writes. Anything else goes to AsFloat.
  const std::string text = json.StringOr();
  value = text == "inf" ? INF : text == "-inf" ? -INF : json.AsFloat();
}

template <std::integral T>
void Parse(T& value, const Json& json, FieldReader& reader) {
  const std::int64_t number = json.AsInt64();
  // The test comes before the cast, so 300 for a std::uint8_t fails instead of wrapping to 44.
  if (sizeof(T) < sizeof(number) && !std::in_range<T>(number)) reader.Fail(fmt::format("{} is out of range", number));
  value = static_cast<T>(number);
}

template <detail::OneOf<Vec2, Vec3, Vec4, Rect> T>
void Parse(T& value, const Json& json, FieldReader& reader) {
  value = FromFloats<T>(json, reader);
}

void Parse(Vec3d& value, const Json& json, FieldReader& reader) {
  const std::span<const Json> items = reader.ItemsOf(json, 3);
  value = {items[0].AsDouble(), items[1].AsDouble(), items[2].AsDouble()};
}

void Parse(Quat& value, const Json& json, FieldReader& reader) {
  // Four numbers are the quaternion itself, normalised after reading; any other size must be three
  // Euler angles. Print writes the angles, so a rotation given as four numbers is saved as three.
  value = json.Size() == 4 ? FromFloats<Quat>(json, reader).Normalized() : Quat::Euler(FromFloats<Vec3>(json, reader));
}

void Parse(Color& value, const Json& json, FieldReader& reader) {
  if (json.IsString()) {
    const std::optional<Color> color = Color::Parse(json.AsString());
    // Fail throws, so the dereference below is reached only with a colour present.
    if (!color) reader.Fail(fmt::format("\"{}\" is no colour", json.AsString()));
    value = *color;
  } else if (json.Size() == 3) {
    const auto [r, g, b] = Floats<3>(json, reader);
    value = {r, g, b};
  } else {
    value = FromFloats<Color>(json, reader);
  }
}

void Parse(Bounds& value, const Json& json, FieldReader& reader) {
  // Null is the counterpart of Print, which writes null for an empty box. The size tests further
  // down refuse extra keys and mixed pairs such as "center" with "max".
  if (json.IsNull()) {
    value = {};
  } else if (json.Size() == 2 && json.Has("center") && json.Has("size")) {
    value = Bounds::FromCenter(FromFloats<Vec3>(json["center"], reader), FromFloats<Vec3>(json["size"], reader));
  } else if (json.Size() == 2 && json.Has("min") && json.Has("max")) {
    value = {FromFloats<Vec3>(json["min"], reader), FromFloats<Vec3>(json["max"], reader)};
  } else {
    reader.Fail(R"(expected "center" and "size", or "min" and "max")");
  }
}

template <class Key>
void RequireRising(const std::vector<Key>& keys, FieldReader& reader) {
  // Equal neighbours pass, since is_sorted refuses only a time lower than the one before it: 0, 1,
  // 1 is accepted, 0, 1, 0.5 is not.
  if (!std::ranges::is_sorted(keys, {}, &Key::time)) reader.Fail("the keys' times must rise");
}

void Parse(Curve& value, const Json& json, FieldReader& reader) {
  // A bare number is shorthand for a constant curve.
  value = json.IsNumber() ? Curve::Constant(json.AsFloat()) : Curve();
  if (json.IsNumber()) return;
  const auto slope = [](const Json& number) { return number.IsNull() ? Curve::Key::STRAIGHT : number.AsFloat(); };
  for (const Json& key : reader.ItemsOf(json)) {
    // Called for its check alone. A key is [time, value] or [time, value, inSlope, outSlope]; a
    // size other than 4 is held against 2, so three items fail.
    reader.ItemsOf(key, key.Size() == 4 ? 4 : 2);
    // A two-item key has nothing at 2 and 3. This counts on Json giving null there, which slope
    // turns into STRAIGHT.
    value.keys.push_back({key[0].AsFloat(), key[1].AsFloat(), slope(key[2]), slope(key[3])});
  }
  RequireRising(value.keys, reader);
}

void Parse(Gradient& value, const Json& json, FieldReader& reader) {
  value.keys.clear();
  // One colour, as text or as a bare list of numbers, becomes a gradient with a single key. The
  // first item tells the forms apart, because in a list of keys it is a list and not a number.
  if (json.IsString() || json[0].IsNumber()) return Parse(value.keys.emplace_back().color, json, reader);
  for (const Json& key : reader.ItemsOf(json)) {
    value.keys.push_back({.time = reader.ItemsOf(key, 2)[0].AsFloat()});
    Parse(value.keys.back().color, key[1], reader);
  }
  RequireRising(value.keys, reader);
}

void Parse(LayerMask& value, const Json& json, FieldReader& reader) {
  value = {};
  // The exceptions are gathered like an ordinary list and the mask is flipped at the end:
  // {"except": [2]} first yields layer 2 alone, then everything but layer 2. "all" skips the
  // gathering and flips the cleared mask.
  const bool inverted = json.StringOr() == "all" || json.Has("except");
  if (json.StringOr() != "all") {
    for (const Json& item : reader.ItemsOf(inverted ? json["except"] : json)) {
      const int layer = item.AsInt();
      // Checked first, so LayerMask::Of gets only 0 to LAYER_COUNT - 1.
      if (layer < 0 || layer >= LAYER_COUNT) reader.Fail(fmt::format("there is no layer {}", layer));
      value = value | LayerMask::Of(layer);
    }
  }
  if (inverted) value = ~value;
}

// Serves the types that Json can be built from directly. A plain overload wins over a template on
// an equal match, so float still goes through Print(float) and its spelling of infinity.
template <std::convertible_to<Json> T>
Json Print(const T& value) {
  return value;
}

Json Print(float value) { return std::isinf(value) ? Json(value > 0 ? "inf" : "-inf") : Json(value); }
Json Print(Vec2 v) { return Json::Array({v.x, v.y}); }
Json Print(Vec3 v) { return Json::Array({v.x, v.y, v.z}); }
Json Print(Vec4 v) { return Json::Array({v.x, v.y, v.z, v.w}); }
Json Print(const Vec3d& v) { return Json::Array({v.x, v.y, v.z}); }
Json Print(Quat rotation) { return Print(rotation.EulerAngles()); }
Json Print(Color c) { return Json::Array({c.r, c.g, c.b, c.a}); }
Json Print(Rect r) { return Json::Array({r.x, r.y, r.width, r.height}); }

Json Print(const Bounds& box) {
  return box.IsEmpty() ? Json() : Json::Object({{"min", Print(box.min)}, {"max", Print(box.max)}});
}

Json Print(const Curve& curve) {
  const auto slope = [](float number) { return std::isnan(number) ? Json() : Json(number); };
  Json json = Json::Array();
  for (const Curve::Key& key : curve.keys) {
    Json& item = json.Push(Json::Array({key.time, key.value}));
    // Two NaN slopes give the short form [time, value]. If only one is NaN it is written as null,
    // so that the other keeps its position.
    if (std::isnan(key.inSlope) && std::isnan(key.outSlope)) continue;
    item.Push(slope(key.inSlope));
    item.Push(slope(key.outSlope));
  }
  return json;
}

Json Print(const Gradient& gradient) {
  Json json = Json::Array();
  for (const Gradient::Key& key : gradient.keys) json.Push(Json::Array({key.time, Print(key.color)}));
  return json;
}

Json Print(LayerMask mask) {
  // Only the full mask has a short form. A mask read from "except" is saved as the plain list of
  // its layers.
  if (mask == LayerMask::All()) return "all";
  Json json = Json::Array();
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    if (mask.Has(layer)) json.Push(layer);
  }
  return json;
}

bool NamesNothing(const Json& json) { return json.IsNull() || (json.IsString() && json.AsString().empty()); }

}  // namespace

template <detail::PlainField T>
void FieldTraits<T>::Read(void* value, const Json& json, FieldReader& reader) {
  Parse(*static_cast<T*>(value), json, reader);
}

template <detail::PlainField T>
Json FieldTraits<T>::Write(const void* value, FieldWriter&) {
  return Print(*static_cast<const T*>(value));
}

// The map goes unused because these types hold no Ref to redirect.
template <detail::PlainField T>
void FieldTraits<T>::Copy(void* to, const void* from, const RefMap&) {
  *static_cast<T*>(to) = *static_cast<const T*>(from);
}

// The member functions are defined in this .cpp, so a type in PlainField that is absent here would
// compile elsewhere and then fail to link.
template struct FieldTraits<bool>;
template struct FieldTraits<std::int8_t>;
template struct FieldTraits<std::uint8_t>;
template struct FieldTraits<std::int16_t>;
template struct FieldTraits<std::uint16_t>;
template struct FieldTraits<int>;
template struct FieldTraits<unsigned>;
template struct FieldTraits<std::int64_t>;
template struct FieldTraits<std::uint64_t>;
template struct FieldTraits<float>;
template struct FieldTraits<double>;
template struct FieldTraits<std::string>;
template struct FieldTraits<Json>;
template struct FieldTraits<Vec2>;
template struct FieldTraits<Vec3>;
template struct FieldTraits<Vec4>;
template struct FieldTraits<Vec3d>;
template struct FieldTraits<Quat>;
template struct FieldTraits<Color>;
template struct FieldTraits<Rect>;
template struct FieldTraits<Bounds>;
template struct FieldTraits<Curve>;
template struct FieldTraits<Gradient>;
template struct FieldTraits<LayerMask>;

namespace detail {

int ReadEnum(std::span<const std::string_view> names, const Json& json, FieldReader& reader) {
  if (json.IsInteger()) {
    // A number is only for the values whose names the compiler is not asked for.
    const int value = json.AsInt();
    // With three names, 7 and -1 are returned as they are, while 1 goes on to the name lookup and
    // fails there, since a value in that range has to be given by name.
    if (value < 0 || value >= std::ssize(names)) return value;
  }
  const std::string name = json.StringOr();
  const auto found = std::ranges::find(names, name);
  // Unnamed values have empty entries in the list, so empty text must not count as a match. The
  // position of the name is the enum's value.
  if (!name.empty() && found != names.end()) return found - names.begin();

  std::vector<std::string> choices(names.begin(), names.end());
  std::erase(choices, "");
  reader.Fail(fmt::format("{} is none of {}", json.Dump(), Join(choices, ", ")));
}

Json WriteEnum(std::span<const std::string_view> names, int value) {
  return value >= 0 && value < std::ssize(names) && !names[value].empty() ? Json(names[value]) : Json(value);
}

ObjectId ReadRef(const RefTarget& target, const Json& json, FieldReader& reader) {
  if (NamesNothing(json)) return {};
  const std::vector<ObjectId> found = reader.Resolve(json, target);
  // A reference may name several objects; a single field takes the first, or a default id if there
  // is none.
  return found.empty() ? ObjectId{} : found.front();
}

// The result need not be as long as the JSON list: items that name two objects, nothing (null) and
// one object give four ids. The null item keeps its place as a default id.
std::vector<ObjectId> ReadRefs(const RefTarget& target, const Json& json, FieldReader& reader) {
  if (json.IsString()) return reader.Resolve(json, target);
  std::vector<ObjectId> ids;
  for (const Json& item : reader.ItemsOf(json)) {
    const std::vector<ObjectId> found = NamesNothing(item) ? std::vector{ObjectId{}} : reader.Resolve(item, target);
    ids.insert(ids.end(), found.begin(), found.end());
  }
  return ids;
}

}  // namespace detail
}  // namespace velkor
