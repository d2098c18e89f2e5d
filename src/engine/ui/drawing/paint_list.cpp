/*
 * Places figures by the current transform and alpha, cuts them by the masks in force and gathers
 * what remains into one batch, which `Flush` hands to the draw list. `Begin` comes first, and a
 * last `Flush` ends the painting. Added figures pass through `Place`, `FindCuts` and `Bind`, and
 * the triangles of one that a mask crosses end in `AddCut`. Finished vertices and the figure being
 * built share one vector, with `_figure` as the border between them, so whatever adds a figure
 * must move that border past it.
 */
#include "engine/ui/drawing/paint_list.h"

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace velkor {
namespace {

/// How far, for each unit of the figures' size and place, a figure's box must lie from a mask's edge for the box alone
/// to decide which side it is on: far more than a float's rounding.
constexpr float CLEARANCE = 1e-4f;

/// A measure of how far from the origin, never less than the distance.
float Size(Vec3 v) { return std::abs(v.x) + std::abs(v.y) + std::abs(v.z); }

// `extra` is taken over rather than blended: it holds the source's number, which `Place` makes the
// same for a whole figure.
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
  _masks.clear();
  _vertices.clear();
  _indices.clear();
  _figure = 0;
}

// A figure being built is dropped too, so one that must survive is first moved out by
// `HoldFigure`. Both texture slots end empty.
void PaintList::Flush() {
  if (!_indices.empty()) {
    static const PropertyId ATLAS("_Atlas"), BASE_MAP("_BaseMap");
    _properties.Clear();
    if (_atlasPage) _properties.SetTexture(ATLAS, _atlasPage);
    if (_texture) _properties.SetTexture(BASE_MAP, _texture);
    _target->Take({.material = _material, .properties = &_properties, .receiveShadows = false}, _vertices, _indices);
  }
  _vertices.clear();
  _indices.clear();
  _figure = 0;
  _atlasPage = _texture = {};
}

// The first state stays, so `Current` has one to return. Planes are stacked as the states are: if
// a clip made 4 planes 8, going back to 4 removes its planes, and its mask with `endPlane` 8.
void PaintList::Pop() {
  if (_states.size() > 1) _states.pop_back();
  _planes.resize(Current().clipPlanes);
  while (!_masks.empty() && _masks.back().endPlane > _planes.size()) _masks.pop_back();
}

// Replaces the transform rather than adding to it. The longer axis counts: a flat list scaled by 2
// and 3 gets a pixel size of 1/3, fine enough for both directions.
void PaintList::SetTransform(const Mat4& transform) {
  const float scale =
      Max(transform.TransformVector(Vec3::RIGHT).Length(), transform.TransformVector(Vec3::UP).Length());
  const float pixels = scale * (_view ? _view->PixelsPerMeter(transform.Translation()) : 1);
  _states.back().transform = transform;
  _states.back().pixelSize = 1 / Clamp(std::abs(pixels), 1e-6f, 1e6f);
}

void PaintList::Clip(std::span<const Vec2> points) {
  const Mat4& transform = Current().transform;
  Mask mask{.firstPlane = _planes.size()};
  Vec2 middle;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec2 from = points[i], edge = points[(i + 1) % points.size()] - from;
    // For an edge along (1, 0) the inner side is (0, 1), to its left, hence the counter-clockwise
    // order. An uneven scale can tilt that vector, so its part along the moved edge is taken out.
    const Vec3 inward =
        ProjectOnPlane(transform.TransformVector({-edge.y, edge.x, 0}), transform.TransformVector({edge.x, edge.y, 0}));
    _planes.push_back(Plane::Through(transform.TransformPoint({from.x, from.y, 0}), inward.Normalized()));
    middle += from / static_cast<float>(points.size());
  }
  mask.endPlane = _planes.size();
  mask.center = transform.TransformPoint({middle.x, middle.y, 0});
  mask.radius = INF;
  // The nearest plane sets the radius: a mask of 200 by 100 gives 50. With no points it stays
  // infinite, and with no room it isn't above zero; such masks are not listed, and `FindCuts` asks
  // their planes singly.
  for (std::size_t i = mask.firstPlane; i < mask.endPlane; ++i)
    mask.radius = Min(mask.radius, _planes[i].DistanceTo(mask.center));
  if (mask.radius > 0 && mask.radius < INF) _masks.push_back(mask);
  _states.back().clipPlanes = _planes.size();
}

// True when one plane has the four corners outside it. A rectangle just beyond a mask's sharp tip
// may have no such plane, so false doesn't promise that anything shows.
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
  // With a scale of 2 and an origin of 0.5, a local 3 lies at pixel 6.5, goes to 7 and comes back
  // as 3.25.
  return {(nearest(local.x * right.x + origin.x) - origin.x) / right.x,
          (nearest(local.y * up.y + origin.y) - origin.y) / up.y};
}

void PaintList::Bind(PaintSource source, Ref<Texture> texture) {
  if (source == PaintSource::Flat) return;
  // The flush must come before the slot is filled, as it empties both slots.
  if (WouldFlush(source, texture)) Flush();
  (source == PaintSource::Atlas ? _atlasPage : _texture) = texture;
}

bool PaintList::WouldFlush(PaintSource source, Ref<Texture> texture) const {
  if (source == PaintSource::Flat) return false;
  const Ref<Texture>& slot = source == PaintSource::Atlas ? _atlasPage : _texture;
  return slot && slot != texture;
}

std::span<Vertex> PaintList::HoldFigure() {
  _held.assign(_vertices.begin() + static_cast<std::ptrdiff_t>(_figure), _vertices.end());
  DropFigure();
  return _held;
}

void PaintList::Add(std::span<Vertex> vertices, std::span<const std::uint32_t> indices, PaintSource source,
                    Ref<Texture> texture) {
  DropFigure();
  const Bounds bounds = Place(vertices, source);
  Keep(vertices, indices, source, source == PaintSource::Atlas ? atlas.Page() : texture, bounds);
}

// Works on the figure where it lies. When nothing cuts it and no flush is due, just its indices
// are written; otherwise it is held first, because `Bind` may empty the vector it lies in.
void PaintList::Add(Figure&, std::span<const std::uint32_t> indices, PaintSource source, Ref<Texture> texture) {
  if (source == PaintSource::Atlas) texture = atlas.Page();
  const std::span<Vertex> vertices = std::span(_vertices).subspan(_figure);
  const Bounds bounds = Place(vertices, source);
  if (!FindCuts(vertices, bounds)) return DropFigure();
  if (!_cutting.empty() || WouldFlush(source, texture)) return Keep(HoldFigure(), indices, source, texture, bounds);
  Bind(source, texture);
  std::uint32_t* index = GrowIndices(indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) index[i] = static_cast<std::uint32_t>(_figure) + indices[i];
  _figure = _vertices.size();
}

void PaintList::AddQuads(Figure&, PaintSource source, Ref<Texture> texture) {
  static constexpr std::uint32_t QUAD[] = {0, 1, 2, 0, 2, 3};
  const std::span<Vertex> corners = std::span(_vertices).subspan(_figure);
  if (corners.empty()) return;
  const Bounds bounds = Place(corners, source);
  if (!FindCuts(corners, bounds)) return DropFigure();
  // The quads are now settled one by one with their own bounds, so those clear of the edge stay
  // whole.
  if (!_cutting.empty()) {
    const std::span<const Vertex> held = HoldFigure();
    for (std::size_t i = 0; i + 4 <= held.size(); i += 4) {
      const auto quad = held.subspan(i, 4);
      Bounds quadBounds;
      for (const Vertex& corner : quad) quadBounds.Include(corner.position);
      Keep(quad, QUAD, source, texture, quadBounds);
    }
    return;
  }
  // Asked before `Bind` changes the slots. If a flush is coming, the corners must leave
  // `_vertices` first, and `_figure` is read after it, because the flush sets it to 0.
  const bool flushes = WouldFlush(source, texture);
  const std::span<const Vertex> placed = flushes ? HoldFigure() : corners;
  Bind(source, texture);
  auto first = static_cast<std::uint32_t>(_figure);
  std::uint32_t* index = GrowIndices(placed.size() / 4 * 6);
  for (std::size_t quad = 0; quad < placed.size() / 4; ++quad, first += 4) {
    for (const std::uint32_t corner : QUAD) *index++ = first + corner;
  }
  if (flushes) _vertices.insert(_vertices.end(), placed.begin(), placed.end());
  _figure = _vertices.size();
}

// Overwrites the local positions, so it must run once for a figure. Without planes the bounds stay
// empty, and `FindCuts` returns before it reads them.
Bounds PaintList::Place(std::span<Vertex> vertices, PaintSource source) const {
  const auto [right, up, forward, origin] = Current().transform.columns;
  const float alpha = Current().alpha;
  const bool flat = !_view, masked = !_planes.empty();
  Bounds bounds;  // only the masks ask for it
  for (Vertex& vertex : vertices) {
    // As `Mat4::TransformPoint` does it, but without the depth of a flat list.
    const Vec3 local = vertex.position;
    vertex.position = {right.x * local.x + up.x * local.y + forward.x * local.z + origin.x,
                       right.y * local.x + up.y * local.y + forward.y * local.z + origin.y,
                       flat ? 0 : right.z * local.x + up.z * local.y + forward.z * local.z + origin.z};
    vertex.color.a *= alpha;
    vertex.extra.x = static_cast<float>(source);
    if (masked) bounds.Include(vertex.position);
  }
  return bounds;
}

// Looks for cuts before it binds, so a figure wholly cut away causes no flush. The vertices must
// not lie in `_vertices`, which `Bind` may empty.
void PaintList::Keep(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices, PaintSource source,
                     Ref<Texture> texture, const Bounds& bounds) {
  if (!FindCuts(vertices, bounds)) return;
  Bind(source, texture);
  if (_cutting.empty()) {
    const auto first = static_cast<std::uint32_t>(_vertices.size());
    std::uint32_t* index = GrowIndices(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) index[i] = first + indices[i];
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
  } else {
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      AddCut(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
    }
  }
  _figure = _vertices.size();
}

bool PaintList::FindCuts(std::span<const Vertex> vertices, const Bounds& bounds) {
  _cutting.clear();
  if (_planes.empty()) return true;
  const Vec3 center = bounds.Center(), extents = bounds.Extents();
  const float reach = extents.Length();

  // Most figures lie well inside a mask, or well clear of one of its edges, and a glance at their box settles it.
  // Near an edge, where rounding could tip a corner either way, each corner is asked.
  std::size_t plane = 0;
  // Masks stand in the order of their planes, and `plane` is the first not yet settled. With a
  // ball of radius 50, a box 20 away with a reach of 10 needs 30, so that mask's planes are
  // skipped; otherwise they wait for a later loop.
  for (const Mask& mask : _masks) {
    for (; plane < mask.firstPlane; ++plane) {
      if (!FindCut(_planes[plane], vertices, center, extents)) return false;
    }
    const float doubt = CLEARANCE * (Size(mask.center) + mask.radius + Size(center) + reach);
    if (Distance(center, mask.center) + reach < mask.radius - doubt) plane = mask.endPlane;
  }
  for (; plane < _planes.size(); ++plane) {
    if (!FindCut(_planes[plane], vertices, center, extents)) return false;
  }
  return true;
}

bool PaintList::FindCut(const Plane& plane, std::span<const Vertex> vertices, Vec3 center, Vec3 extents) {
  const float middle = plane.DistanceTo(center);
  // Half the box's width along the normal: for a normal of (0.6, 0.8, 0) and extents of (10, 5, 0)
  // it is 6 + 4 = 10.
  const float reach = std::abs(plane.normal.x) * extents.x + std::abs(plane.normal.y) * extents.y +
                      std::abs(plane.normal.z) * extents.z;
  const float doubt = CLEARANCE * (std::abs(middle) + reach + std::abs(plane.offset) + Size(center));
  if (middle - reach > doubt) return true;
  if (middle + reach < -doubt) return false;
  // A corner exactly on the plane counts as inside, as in `AddCut`, so a figure that merely
  // touches the edge isn't cut.
  const auto outside =
      std::ranges::count_if(vertices, [&](const Vertex& v) { return plane.DistanceTo(v.position) < 0; });
  if (outside == std::ssize(vertices)) return false;
  if (outside > 0) _cutting.push_back(plane);
  return true;
}

std::uint32_t* PaintList::GrowIndices(std::size_t count) {
  _indices.resize(_indices.size() + count);
  return _indices.data() + _indices.size() - count;
}

// Trims the triangle by one plane after another. What each leaves is convex, so a fan from its
// first corner covers it: four corners become 0 1 2 and 0 2 3.
void PaintList::AddCut(const Vertex& a, const Vertex& b, const Vertex& c) {
  _polygon = {a, b, c};
  for (const Plane& plane : _cutting) {
    _kept.clear();
    for (std::size_t i = 0; i < _polygon.size(); ++i) {
      const Vertex &from = _polygon[i], &to = _polygon[(i + 1) % _polygon.size()];
      const float fromDepth = plane.DistanceTo(from.position), toDepth = plane.DistanceTo(to.position);
      if (fromDepth >= 0) _kept.push_back(from);
      // The depths differ in sign, so the divisor isn't zero: from 3 to -1 the crossing is 3/4 of
      // the way.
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
