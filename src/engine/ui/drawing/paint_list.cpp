#include "engine/ui/drawing/paint_list.h"

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace velkor {
namespace {

Vertex Between(const Vertex& a, const Vertex& b, float t) {
  return {Lerp(a.position, b.position, t), Lerp(a.uv, b.uv, t), Lerp(a.color, b.color, t), {}, a.extra};
}

}  // namespace

void PaintList::Begin(DrawList& target, Ref<Material> material, const RenderView* view) {
  _target = &target;
  _material = material;
  _view = view;
  _states.assign(1, {});
  _planes.clear();
  _vertices.clear();
  _indices.clear();
}

void PaintList::Flush() {
  if (!_indices.empty()) {
    static const PropertyId ATLAS("_Atlas"), BASE_MAP("_BaseMap");
    _properties.Clear();
    if (_atlasPage) _properties.SetTexture(ATLAS, _atlasPage);
    if (_texture) _properties.SetTexture(BASE_MAP, _texture);
    _target->Add({.vertices = _vertices,
                  .indices = _indices,
                  .material = _material,
                  .properties = &_properties,
                  .receiveShadows = false});
  }
  _vertices.clear();
  _indices.clear();
  _atlasPage = _texture = {};
}

void PaintList::Pop() {
  if (_states.size() > 1) _states.pop_back();
  _planes.resize(Current().clipPlanes);
}

void PaintList::SetTransform(const Mat4& transform) {
  const float scale =
      Max(transform.TransformVector(Vec3::RIGHT).Length(), transform.TransformVector(Vec3::UP).Length());
  const float pixels = scale * (_view ? _view->PixelsPerMeter(transform.Translation()) : 1);
  _states.back().transform = transform;
  _states.back().pixelSize = 1 / Clamp(std::abs(pixels), 1e-6f, 1e6f);
}

void PaintList::Clip(std::span<const Vec2> points) {
  const Mat4& transform = Current().transform;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec2 from = points[i], edge = points[(i + 1) % points.size()] - from;
    const Vec3 inward =
        ProjectOnPlane(transform.TransformVector({-edge.y, edge.x, 0}), transform.TransformVector({edge.x, edge.y, 0}));
    _planes.push_back(Plane::Through(transform.TransformPoint({from.x, from.y, 0}), inward.Normalized()));
  }
  _states.back().clipPlanes = _planes.size();
}

bool PaintList::IsCutAway(const Rect& rect) const {
  return std::ranges::any_of(_planes, [&](const Plane& plane) {
    const auto outside = [&](float x, float y) {
      return plane.DistanceTo(Current().transform.TransformPoint({x, y, 0})) < 0;
    };
    const Vec2 min = rect.Min(), max = rect.Max();
    return outside(min.x, min.y) && outside(max.x, min.y) && outside(min.x, max.y) && outside(max.x, max.y);
  });
}

Vec2 PaintList::Snap(Vec2 local) const {
  const auto& [right, up, forward, origin] = Current().transform.columns;
  if (_view || right.y != 0 || up.x != 0 || right.x == 0 || up.y == 0) return local;
  const auto nearest = [](float pixel) { return std::floor(pixel + 0.51f); };  // halves, give or take rounding, go up
  return {(nearest(local.x * right.x + origin.x) - origin.x) / right.x,
          (nearest(local.y * up.y + origin.y) - origin.y) / up.y};
}

void PaintList::Bind(Ref<Texture>& slot, Ref<Texture> texture) {
  if (slot && slot != texture) Flush();
  slot = texture;
}

void PaintList::Add(std::span<Vertex> vertices, std::span<const std::uint32_t> indices, PaintSource source,
                    Ref<Texture> texture) {
  for (Vertex& vertex : vertices) {
    vertex.position = Current().transform.TransformPoint(vertex.position);
    if (!_view) vertex.position.z = 0;
    vertex.color.a *= Current().alpha;
    vertex.extra.x = static_cast<float>(source);
  }
  _cutting.clear();
  for (const Plane& plane : _planes) {
    const auto outside =
        std::ranges::count_if(vertices, [&](const Vertex& v) { return plane.DistanceTo(v.position) < 0; });
    if (outside == std::ssize(vertices)) return;
    if (outside > 0) _cutting.push_back(plane);
  }
  if (source == PaintSource::Atlas) Bind(_atlasPage, atlas.Page());
  if (source == PaintSource::Texture) Bind(_texture, texture);

  if (_cutting.empty()) {
    for (const std::uint32_t index : indices) _indices.push_back(static_cast<std::uint32_t>(_vertices.size()) + index);
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    return;
  }
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    AddCut(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
  }
}

void PaintList::AddCut(const Vertex& a, const Vertex& b, const Vertex& c) {
  _polygon = {a, b, c};
  for (const Plane& plane : _cutting) {
    _kept.clear();
    for (std::size_t i = 0; i < _polygon.size(); ++i) {
      const Vertex &from = _polygon[i], &to = _polygon[(i + 1) % _polygon.size()];
      const float fromDepth = plane.DistanceTo(from.position), toDepth = plane.DistanceTo(to.position);
      if (fromDepth >= 0) _kept.push_back(from);
      if ((fromDepth >= 0) != (toDepth >= 0)) _kept.push_back(Between(from, to, fromDepth / (fromDepth - toDepth)));
    }
    std::swap(_polygon, _kept);
  }
  const auto first = static_cast<std::uint32_t>(_vertices.size());
  for (std::uint32_t i = 2; i < _polygon.size(); ++i)
    _indices.insert(_indices.end(), {first, first + i - 1, first + i});
  _vertices.insert(_vertices.end(), _polygon.begin(), _polygon.end());
}

}  // namespace velkor
