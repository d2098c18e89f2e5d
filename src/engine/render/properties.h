#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/matrix.h"
#include "engine/scene/ref.h"

namespace velkor {

class Texture;

/// The name of a shader's uniform, turned into a number. Keep one in a static where it is used every frame.
class PropertyId {
 public:
  PropertyId(std::string_view name);
  PropertyId(const char* name) : PropertyId(std::string_view(name)) {}

  const std::string& Name() const;
  int Index() const { return _index; }

  /// "name[index]".
  PropertyId Element(int index) const;

  bool operator==(const PropertyId&) const = default;

 private:
  int _index;
};

/// Values for a shader's uniforms. An array's elements are "name[0]", "name[1]"; a matrix is such an array of columns.
class Properties {
 public:
  struct Entry {
    PropertyId id;
    Vec4 value;
    Ref<Texture> texture;

    bool operator==(const Entry&) const = default;
  };

  void SetFloat(PropertyId id, float value) { SetVector(id, Vec4{value}); }
  void SetColor(PropertyId id, Color color) { SetVector(id, Vec4{color.r, color.g, color.b, color.a}); }
  void SetVector(PropertyId id, Vec3 value) { SetVector(id, Vec4{value.x, value.y, value.z}); }
  void SetVector(PropertyId id, Vec4 value);
  void SetMatrix(PropertyId id, const Mat4& matrix);
  void SetTexture(PropertyId id, Ref<Texture> texture);

  bool Has(PropertyId id) const { return Find(id) != nullptr; }
  float GetFloat(PropertyId id, float fallback = 0) const;
  Color GetColor(PropertyId id, Color fallback = Color::WHITE) const;
  Vec4 GetVector(PropertyId id, Vec4 fallback = {}) const;
  Ref<Texture> GetTexture(PropertyId id) const;

  const Entry* Find(PropertyId id) const;
  std::span<const Entry> Entries() const { return _entries; }
  void Remove(PropertyId id);
  void Clear() { _entries.clear(); }

 private:
  Entry& FindOrAdd(PropertyId id);

  std::vector<Entry> _entries;
};

}  // namespace velkor
