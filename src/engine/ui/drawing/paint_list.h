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

  /// The vertices of a figure being built, in local space, named as a vector's calls are. They lie at the end of the
  /// list's own, so that a figure that no mask cuts is added where it was built. `clear` begins another.
  class Figure {
   public:
    explicit Figure(PaintList& list) : _list(list) {}
    void clear() { _list.DropFigure(); }
    void push_back(const Vertex& vertex) { _list._vertices.push_back(vertex); }
    std::size_t size() const { return _list._vertices.size() - _list._figure; }
    Vertex& operator[](std::size_t i) { return _list._vertices[_list._figure + i]; }

   private:
    PaintList& _list;
  };

  /// Takes vertices in local space, and changes them.
  void Add(std::span<Vertex> vertices, std::span<const std::uint32_t> indices, PaintSource source = PaintSource::Flat,
           Ref<Texture> texture = {});
  /// Adds the figure, with indices from its first vertex.
  void Add(Figure& figure, std::span<const std::uint32_t> indices, PaintSource source = PaintSource::Flat,
           Ref<Texture> texture = {});
  /// As `Add` of each four corners of the figure in turn, as the triangles 0 1 2 and 0 2 3, but at once where no
  /// mask's edge crosses them. Quads from the atlas name the page that they lie in, as it may have changed since.
  void AddQuads(Figure& figure, PaintSource source, Ref<Texture> texture);

  // Room to build a figure in, kept so that nothing is allocated for each.
  std::vector<Vec2> path;
  std::vector<Vec2> dash;
  std::vector<Vec2> normals;
  Figure figureVertices{*this};
  std::vector<std::uint32_t> figureIndices;

 private:
  /// The planes of one `Clip`, and a ball that lies inside all of them.
  struct Mask {
    std::size_t firstPlane = 0, endPlane = 0;
    Vec3 center;
    float radius = 0;
  };

  /// To the list's space, with its alpha; gives their bounds there, while there are masks.
  Bounds Place(std::span<Vertex> vertices, PaintSource source) const;
  /// What the masks leave of a placed figure.
  void Keep(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices, PaintSource source,
            Ref<Texture> texture, const Bounds& bounds);
  void Bind(PaintSource source, Ref<Texture> texture);
  bool WouldFlush(PaintSource source, Ref<Texture> texture) const;
  /// Forgets the vertices of a figure that was begun and not added.
  void DropFigure() { _vertices.resize(_figure); }
  /// Moves the figure out of the list's vertices, into `_held`.
  std::span<Vertex> HoldFigure();
  /// Where `count` more indices go.
  std::uint32_t* GrowIndices(std::size_t count);
  /// Gathers the planes that cross the figure into `_cutting`; false if one cuts all of it away.
  bool FindCuts(std::span<const Vertex> vertices, const Bounds& bounds);
  bool FindCut(const Plane& plane, std::span<const Vertex> vertices, Vec3 center, Vec3 extents);
  void AddCut(const Vertex& a, const Vertex& b, const Vertex& c);

  DrawList* _target = nullptr;
  const RenderView* _view = nullptr;
  Ref<Material> _material;
  Ref<Texture> _atlasPage;
  Ref<Texture> _texture;
  Properties _properties;

  std::vector<State> _states{1};
  std::vector<Plane> _planes;
  std::vector<Mask> _masks;  ///< of the planes, those that have room for a ball
  std::vector<Vertex> _vertices;
  std::vector<std::uint32_t> _indices;
  std::size_t _figure = 0;    ///< where the vertices of the figure being built begin; all before it are added
  std::vector<Vertex> _held;  ///< a figure that is to be cut, or drawn after a flush

  std::vector<Plane> _cutting;  ///< the planes that cross the figure being added
  std::vector<Vertex> _polygon, _kept;
};

}  // namespace velkor
