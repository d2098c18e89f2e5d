/*
 * Gives each uniform name a number from one shared table, and keeps a shader's values in a short
 * list that is searched by that number. Names are never removed, so a number stays good once
 * given.
 */
#include "engine/render/properties.h"

namespace velkor {
namespace {

struct NameTable {
  std::map<std::string, int, std::less<>> indices;
  // Points at the map's keys, which stay in place as the map grows.
  std::vector<const std::string*> names;
};

NameTable& Names() {
  static NameTable table;
  return table;
}

}  // namespace

PropertyId::PropertyId(std::string_view name) {
  auto& [indices, names] = Names();
  auto found = indices.find(name);
  if (found == indices.end()) {
    // The count before the name is added is its index, so `names` must grow only afterwards.
    found = indices.emplace(name, static_cast<int>(names.size())).first;
    names.push_back(&found->first);
  }
  _index = found->second;
}

const std::string& PropertyId::Name() const { return *Names().names[_index]; }

PropertyId PropertyId::Element(int index) const {
  fmt::memory_buffer name;
  fmt::format_to(std::back_inserter(name), "{}[{}]", Name(), index);
  return std::string_view(name.data(), name.size());
}

void Properties::SetVector(PropertyId id, Vec4 value) { FindOrAdd(id).value = value; }
void Properties::SetTexture(PropertyId id, Ref<Texture> texture) { FindOrAdd(id).texture = texture; }

void Properties::SetMatrix(PropertyId id, const Mat4& matrix) {
  // Only the four elements get entries: `Has` and `Remove` with the plain name do not find the
  // matrix.
  for (int column = 0; column < 4; ++column) SetVector(id.Element(column), matrix.columns[column]);
}

float Properties::GetFloat(PropertyId id, float fallback) const { return GetVector(id, {fallback}).x; }

Color Properties::GetColor(PropertyId id, Color fallback) const {
  const Vec4 value = GetVector(id, {fallback.r, fallback.g, fallback.b, fallback.a});
  return {value.x, value.y, value.z, value.w};
}

Vec4 Properties::GetVector(PropertyId id, Vec4 fallback) const {
  const Entry* entry = Find(id);
  // An entry that was given only a texture still counts, so its default value is returned, not the
  // fallback.
  return entry ? entry->value : fallback;
}

Ref<Texture> Properties::GetTexture(PropertyId id) const {
  const Entry* entry = Find(id);
  return entry ? entry->texture : nullptr;
}

const Properties::Entry* Properties::Find(PropertyId id) const {
  const auto found = std::find_if(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.id == id; });
  return found == _entries.end() ? nullptr : &*found;
}

void Properties::Remove(PropertyId id) {
  std::erase_if(_entries, [id](const Entry& entry) { return entry.id == id; });
}

Properties::Entry& Properties::FindOrAdd(PropertyId id) {
  if (const Entry* entry = Find(id)) return _entries[entry - _entries.data()];
  // Growing the list can move it, so pointers from `Find` and spans from `Entries` do not outlast
  // a new entry.
  return _entries.emplace_back(Entry{id});
}

}  // namespace velkor
