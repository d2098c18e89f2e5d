#pragma once

#include <span>
#include <vector>

#include "engine/render/render_view.h"
#include "engine/ui/drawing/atlas.h"

namespace velkor {

/// Where a triangle's colour comes from, besides its vertices. The numbers are the shader's.
enum class PaintSource { Flat, Atlas, Texture };

/// Gathers the UI's triangles into as few draws as it can. Masks cut the triangles themselves, and flat colour, text
/// and sprites share a shader, so only a second texture from outside the atlas begins a new draw.
class PaintList {
 public:
  struct State {
    Mat4 transform;       ///< to the screen's pixels, or to the world
    float pixelSize = 1;  ///< in local units
    float alpha = 1;
    std::size_t clipPlanes = 0;
  };

  Atlas atlas;

  /// With a view the triangles are in the world.
  void Begin(DrawList& target, Ref<Material> material, const RenderView* view = nullptr);
  void Flush();
  const RenderView* View() const { return _view; }

  const State& Current() const { return _states.back(); }
  void Push() { _states.push_back(_states.back()); }
  void Pop();
  void SetTransform(const Mat4& transform);
  void Fade(float alpha) { _states.back().alpha *= alpha; }
  void Clip(std::span<const Vec2> counterClockwiseConvexPoints);

  /// Whether all of a local rectangle is cut away.
  bool IsCutAway(const Rect& rect) const;

  /// The nearest corner of a pixel, where the local axes lie along the screen's.
  Vec2 Snap(Vec2 local) const;

  /// Takes vertices in local space, and changes them.
  void Add(std::span<Vertex> vertices, std::span<const std::uint32_t> indices, PaintSource source = PaintSource::Flat,
           Ref<Texture> texture = {});

  // Room to build a figure in, kept so that nothing is allocated for each.
  std::vector<Vec2> path;
  std::vector<Vec2> dash;
  std::vector<Vertex> figureVertices;
  std::vector<std::uint32_t> figureIndices;

 private:
  void Bind(Ref<Texture>& slot, Ref<Texture> texture);
  void AddCut(const Vertex& a, const Vertex& b, const Vertex& c);

  DrawList* _target = nullptr;
  const RenderView* _view = nullptr;
  Ref<Material> _material;
  Ref<Texture> _atlasPage;
  Ref<Texture> _texture;
  Properties _properties;

  std::vector<State> _states{1};
  std::vector<Plane> _planes;
  std::vector<Vertex> _vertices;
  std::vector<std::uint32_t> _indices;

  std::vector<Plane> _cutting;  ///< the planes that cross the figure being added
  std::vector<Vertex> _polygon, _kept;
};

}  // namespace velkor
