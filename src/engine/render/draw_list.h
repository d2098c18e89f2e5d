#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/properties.h"

namespace velkor {

class Material;
class Mesh;

enum class ShadowMode { Off, On, TwoSided, ShadowsOnly };

/// A corner of geometry that is made anew for each frame: aPosition, aUv, aColor, aNormal and aExtra in a shader.
struct Vertex {
  Vec3 position;
  Vec2 uv;
  Color color;
  Vec3 normal;
  Vec4 extra;
};

/// Some triangles with one material. What it points at is copied when it is added to a list.
struct Draw {
  static constexpr int ALL_SECTIONS = -1;

  // A mesh, or else loose vertices and indices.
  Ref<Mesh> mesh;
  int section = ALL_SECTIONS;
  std::span<const Vertex> vertices;
  std::span<const std::uint32_t> indices;

  Ref<Material> material;
  const Properties* properties = nullptr;  ///< laid over the material's

  /// One copy at `transform`, or one for each of `instances`. A shader gets the four columns as aInstance0..3 and may
  /// give them any meaning.
  Mat4 transform;
  std::span<const Mat4> instances;

  // These count only in a camera's picture.
  Bounds bounds;  ///< in the world, of all copies; empty: always drawn
  ShadowMode shadows = ShadowMode::Off;
  bool receiveShadows = true;
  int order = 0;  ///< within a queue, lower is drawn first; equals are sorted by distance

  std::optional<Rect> scissor;  ///< pixels from the target's lower left corner
};

/// Draws that are gathered now and made later. Neighbours that differ only in their transforms become one.
class DrawList {
 public:
  struct Range {
    int first = 0;
    int count = 0;
  };

  /// A `Draw` whose data lies in this list.
  struct Item {
    Ref<Mesh> mesh;
    int section;
    Ref<Material> material;
    Range indices, instances, properties;
    Bounds bounds;
    ShadowMode shadows;
    bool receiveShadows;
    bool mirrored;
    int order;
    std::optional<Rect> scissor;
  };

  void Add(const Draw& draw);
  /// Adds a draw of these loose vertices and indices, and leaves them empty. A list that has none yet takes them as
  /// they are, and gives its own room for them in exchange, so that a large batch is not copied.
  void Take(const Draw& draw, std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices);
  void Clear();

  std::span<const Item> Items() const { return _items; }
  std::span<const Vertex> Vertices() const { return _vertices; }
  std::span<const std::uint32_t> Indices() const { return _indices; }
  std::span<const Mat4> InstancesOf(const Item& item) const;
  std::span<const Properties::Entry> PropertiesOf(const Item& item) const;

 private:
  void AddItem(const Draw& draw, Range indices);

  std::vector<Item> _items;
  std::vector<Vertex> _vertices;
  std::vector<std::uint32_t> _indices;
  std::vector<Mat4> _instances;
  std::vector<Properties::Entry> _properties;
};

}  // namespace velkor
