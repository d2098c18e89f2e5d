/*
 * Supplies the read, write and copy functions for each kind of field: plain values, enums, structs
 * with a Describe, references, and containers of these. They take untyped pointers so that one
 * FieldType table fits them all, which means the pointer must lead to a live object of exactly
 * that type. Containers call the traits of their items, and lists, arrays and maps read theirs
 * through the FieldReader so that errors carry an index or key. The RefMap is handed down through
 * the copies until a Ref uses it.
 */
#pragma once

#include "engine/scene/fields.h"

// The types that can be fields. These templates are instantiated for hundreds of classes, so the work is in the .cpp.

namespace velkor {
namespace detail {

template <class T, class... Options>
concept OneOf = (std::same_as<T, Options> || ...);

// A new type here also needs a Parse, a fitting Print and an explicit instantiation in
// field_traits.cpp. Types that contain a Ref must stay out, because plain fields are copied by
// assignment and their references would keep pointing at the originals.
template <class T>
concept PlainField = OneOf<T, bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, int, unsigned, std::int64_t,
                           std::uint64_t, float, double, std::string, Json, Vec2, Vec3, Vec4, Vec3d, Quat, Color, Rect,
                           Bounds, Curve, Gradient, LayerMask>;

template <class T>
concept DescribedField = requires(T& value, Fields& fields) { value.Describe(fields); };

int ReadEnum(std::span<const std::string_view> names, const Json& json, FieldReader& reader);
Json WriteEnum(std::span<const std::string_view> names, int value);
ObjectId ReadRef(const RefTarget& target, const Json& json, FieldReader& reader);
std::vector<ObjectId> ReadRefs(const RefTarget& target, const Json& json, FieldReader& reader);

template <class T>
constexpr RefTarget TargetOf() {
  using Family = RefTarget::Family;
  // T must be complete where the traits of Ref<T> are used, since its bases are examined here.
  if constexpr (std::is_base_of_v<Asset, T>) {
    return AssetTarget<T>();
  } else {
    // Object itself counts as a node; what is neither an asset nor one of these two is taken for a
    // component.
    const Family family = OneOf<T, SceneObject, Object> ? Family::Node : Family::Component;
    return {family, &TYPE_TEST<T>, &typeid(T), nullptr};
  }
}

// Lets the vector's Read tell references apart, since one JSON item can give several of them.
template <class T>
inline constexpr bool IS_REF = false;
template <class T>
inline constexpr bool IS_REF<Ref<T>> = true;

template <class List>
Json WriteItems(const List& list, FieldWriter& writer) {
  using Item = typename List::value_type;
  Json json = Json::Array();
  // For std::vector<bool> the reference binds to a temporary bool, so &item is a real bool pointer
  // there too.
  for (const Item& item : list) json.Push(FieldTraits<Item>::Write(&item, writer));
  return json;
}

}  // namespace detail

template <detail::PlainField T>
struct FieldTraits<T> {
  static void Read(void* value, const Json& json, FieldReader& reader);
  static Json Write(const void* value, FieldWriter& writer);
  static void Copy(void* to, const void* from, const RefMap& copies);
};

// The value of the enum serves as the index into ENUM_NAMES<T>, and it passes through int both
// ways.
template <class T>
  requires std::is_enum_v<T>
struct FieldTraits<T> {
  static void Read(void* value, const Json& json, FieldReader& reader) {
    *static_cast<T*>(value) = static_cast<T>(detail::ReadEnum(ENUM_NAMES<T>, json, reader));
  }
  static Json Write(const void* value, FieldWriter&) {
    return detail::WriteEnum(ENUM_NAMES<T>, static_cast<int>(*static_cast<const T*>(value)));
  }
  static void Copy(void* to, const void* from, const RefMap&) { *static_cast<T*>(to) = *static_cast<const T*>(from); }
};

template <detail::DescribedField T>
struct FieldTraits<T> {
  static const Fields& List() {
    // Built once, on first use. Describe hands over the addresses of the sample's members, which
    // Fields::Add turns into offsets that fit any T, so the list outlives the sample. T needs a
    // default constructor, and Describe must list the same members for every instance.
    static const Fields fields = [] {
      T sample{};
      return Fields::Of(sample);
    }();
    return fields;
  }
  static void Read(void* value, const Json& json, FieldReader& reader) { List().Read(value, json, reader); }
  static Json Write(const void* value, FieldWriter& writer) { return List().Write(value, writer); }
  static void Copy(void* to, const void* from, const RefMap& copies) { List().Copy(to, from, copies); }
};

template <class T>
struct FieldTraits<Ref<T>> {
  // Dropping const gives Ref<const T> the same targets as Ref<T>.
  static constexpr detail::RefTarget TARGET = detail::TargetOf<std::remove_const_t<T>>();

  static void Read(void* value, const Json& json, FieldReader& reader) {
    *static_cast<Ref<T>*>(value) = Ref<T>(detail::ReadRef(TARGET, json, reader));
  }
  static Json Write(const void* value, FieldWriter& writer) {
    return writer.WriteRef(static_cast<const Ref<T>*>(value)->Id());
  }
  // A reference to something inside the copied tree comes out pointing at its copy, one to an
  // asset or an outside object unchanged.
  static void Copy(void* to, const void* from, const RefMap& copies) {
    *static_cast<Ref<T>*>(to) = Ref<T>(copies[static_cast<const Ref<T>*>(from)->Id()]);
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  using List = std::vector<T>;

  static void Read(void* value, const Json& json, FieldReader& reader) {
    List& list = *static_cast<List*>(value);
    // References are resolved as a whole, because the final length is unknown until their text has
    // been resolved.
    if constexpr (detail::IS_REF<T>) {
      const std::vector<ObjectId> ids = detail::ReadRefs(FieldTraits<T>::TARGET, json, reader);
      list = List(ids.begin(), ids.end());
    } else {
      // Items start from fresh defaults, not from what the list held before. The full size is set
      // up front, so the addresses given to ReadItem stay valid.
      list = List(reader.ItemsOf(json).size());
      for (int i = 0; i < json.Size(); ++i) {
        // std::vector<bool> packs its bits and has no bool to point at, so items are assigned by
        // value. An error here names the list without an index.
        if constexpr (std::same_as<T, bool>) {
          list[i] = json[i].AsBool();
        } else {
          reader.ReadItem(i, &list[i], FIELD_TYPE<T>, json[i]);
        }
      }
    }
  }
  static Json Write(const void* value, FieldWriter& writer) {
    return detail::WriteItems(*static_cast<const List*>(value), writer);
  }
  static void Copy(void* to, const void* from, const RefMap& copies) {
    List& list = *static_cast<List*>(to);
    const List& source = *static_cast<const List*>(from);
    // Assigning the list at once is also what makes std::vector<bool> work, as the loop below
    // needs item addresses.
    if constexpr (detail::PlainField<T>) {
      list = source;
    } else {
      list = List(source.size());
      for (std::size_t i = 0; i < source.size(); ++i) FieldTraits<T>::Copy(&list[i], &source[i], copies);
    }
  }
};

template <class T, std::size_t N>
struct FieldTraits<std::array<T, N>> {
  using List = std::array<T, N>;

  static void Read(void* value, const Json& json, FieldReader& reader) {
    const std::span<const Json> items = reader.ItemsOf(json, N);
    // Unlike a vector, the array is read over its present items, so a described struct keeps the
    // members that its JSON leaves out.
    for (std::size_t i = 0; i < N; ++i) reader.ReadItem(i, &(*static_cast<List*>(value))[i], FIELD_TYPE<T>, items[i]);
  }
  static Json Write(const void* value, FieldWriter& writer) {
    return detail::WriteItems(*static_cast<const List*>(value), writer);
  }
  static void Copy(void* to, const void* from, const RefMap& copies) {
    for (std::size_t i = 0; i < N; ++i) {
      FieldTraits<T>::Copy(&(*static_cast<List*>(to))[i], &(*static_cast<const List*>(from))[i], copies);
    }
  }
};

template <class T>
struct FieldTraits<std::optional<T>> {
  using Optional = std::optional<T>;

  static void Read(void* value, const Json& json, FieldReader& reader) {
    Optional& optional = *static_cast<Optional*>(value);
    // Null means no value, whatever T itself would make of null.
    if (json.IsNull()) return optional.reset();
    // A value already present is kept as the starting point, so partial JSON for a described
    // struct changes only the members it names.
    if (!optional) optional = T{};
    FieldTraits<T>::Read(&*optional, json, reader);
  }
  static Json Write(const void* value, FieldWriter& writer) {
    const Optional& optional = *static_cast<const Optional*>(value);
    return optional ? FieldTraits<T>::Write(&*optional, writer) : Json();
  }
  static void Copy(void* to, const void* from, const RefMap& copies) {
    Optional& optional = *static_cast<Optional*>(to);
    const Optional& source = *static_cast<const Optional*>(from);
    if (!source) return optional.reset();
    // Copy needs an object to write into. Members that a described T does not list end up with the
    // defaults of T{}, not with the source's values.
    optional = T{};
    FieldTraits<T>::Copy(&*optional, &*source, copies);
  }
};

template <class T, class Less>
struct FieldTraits<std::map<std::string, T, Less>> {
  using Map = std::map<std::string, T, Less>;

  static void Read(void* value, const Json& json, FieldReader& reader) {
    Map& map = *static_cast<Map*>(value);
    // The JSON replaces the whole map. Below, map[key] creates the entry with a default value
    // before it is read.
    map.clear();
    for (const auto& [key, item] : reader.MembersOf(json)) reader.ReadMember(key, &map[key], FIELD_TYPE<T>, item);
  }
  static Json Write(const void* value, FieldWriter& writer) {
    Json json = Json::Object();
    for (const auto& [key, item] : *static_cast<const Map*>(value)) json.Set(key, FieldTraits<T>::Write(&item, writer));
    return json;
  }
  static void Copy(void* to, const void* from, const RefMap& copies) {
    Map& map = *static_cast<Map*>(to);
    // The target is emptied before the source is read, so the two must be different maps.
    map.clear();
    for (const auto& [key, item] : *static_cast<const Map*>(from)) FieldTraits<T>::Copy(&map[key], &item, copies);
  }
};

}  // namespace velkor
