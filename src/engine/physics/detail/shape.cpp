/*
 * Answers casts, overlaps and closest points for one shape, in the shape's own axes. A convex
 * shape is measured directly, while a surface is walked triangle by triangle through a `Probe`,
 * whose reach shrinks with each touch so that the nearest is what remains. Sweeps onto boxes try
 * an exact test against the faces first, and `FindImpact` adds a least depth to the same sweeps.
 */
#include "engine/physics/detail/shape.h"

namespace velkor::physics {
namespace {

// Triangles are judged as seen along the ray. Neighbours then agree exactly on their shared edge: no ray slips between.
std::optional<Touch> RaycastSurface(const Surface& surface, const Ray& ray, float reach) {
  // The other axis is taken for steep rays, since the cross product with a nearly parallel one
  // would vanish. Neither vector needs unit length, as only the signs of the areas are used.
  const Vec3 right = Cross(ray.direction, std::abs(ray.direction.y) < 0.7f ? Vec3::UP : Vec3::RIGHT);
  const Vec3 up = Cross(ray.direction, right);
  const auto project = [&](Vec3 corner) { return Vec2{Dot(corner - ray.origin, right), Dot(corner - ray.origin, up)}; };

  std::optional<Touch> nearest;
  Probe probe(ray.origin, ray.direction, {}, reach);
  surface.ForEachTriangle(probe, [&](const Triangle& triangle) {
    const Vec2 a = project(triangle.corners[0]), b = project(triangle.corners[1]), c = project(triangle.corners[2]);
    const float ab = Cross(a, b), bc = Cross(b, c), ca = Cross(c, a);
    // The ray stands at (0, 0) in this view. Corners (-1, -1), (1, -1), (0, 1) give areas of one
    // sign, a hit; moved 3 to the right they give mixed signs, a miss. Zero passes, so a ray right
    // on an edge still hits, and either winding is accepted here.
    if (Min(ab, Min(bc, ca)) < 0 && Max(ab, Max(bc, ca)) > 0) return;

    const Vec3 normal = triangle.Normal();
    const float closing = -Dot(normal, ray.direction);
    // Edge-on triangles must go before the division by `closing`. Those seen from behind count
    // only on a double-sided surface, and their normal is then flipped to face the ray.
    if (closing == 0 || (closing < 0 && !surface.doubleSided)) return;
    const float distance = Dot(ray.origin - triangle.corners[0], normal) / closing;
    if (distance < 0 || distance > probe.reach) return;
    probe.reach = distance;
    nearest = {distance, ray.At(distance), normal * Sign(closing), triangle.index};
  });
  return nearest;
}

/// The triangle as seen from `origin`, where small numbers keep the arithmetic exact.
std::array<Vec3, 3> CornersFrom(Vec3 origin, const Triangle& triangle) {
  return {triangle.corners[0] - origin, triangle.corners[1] - origin, triangle.corners[2] - origin};
}

Piece AtOrigin(const Piece& piece) { return {piece.points, piece.radius, {{}, piece.pose.rotation}}; }

std::optional<Touch> SweepSurface(const Surface& surface, const Piece& piece, Vec3 direction, float reach,
                                  std::optional<float> impactDepth) {
  std::optional<Touch> nearest;
  Probe probe(piece.GetBounds(), direction, reach);
  surface.ForEachTriangle(probe, [&](const Triangle& triangle) {
    const float facing = -Dot(triangle.Normal(), direction);
    const float closing = surface.doubleSided ? std::abs(facing) : facing;
    // `reach` is the whole length, not the probe's shrinking one, or the depth would depend on the
    // order of the triangles. With a reach of 2 and a closing of 0.5 the piece can get 1 deep at
    // most, so a depth of 1.2 rules the triangle out before the costlier `Advance`.
    if (closing < 0 || (impactDepth && reach * closing < *impactDepth)) return;

    const auto corners = CornersFrom(piece.pose.position, triangle);
    const auto touch = Advance(AtOrigin(piece), direction, probe.reach, {corners}, !impactDepth);
    if (!touch || (impactDepth && (reach - touch->distance) * closing < *impactDepth)) return;
    probe.reach = touch->distance;
    // Only the point is moved back, as distance and normal do not depend on where the origin lies.
    nearest = {touch->distance, touch->point + piece.pose.position, touch->normal, triangle.index};
  });
  return nearest;
}

/// A sweep that ends on the flat of a box is a ray against that face moved outward, which is exact on a box of any
/// size.
std::optional<Touch> SweepOntoFace(const Convex& box, const Piece& piece, Vec3 direction, float reach) {
  for (const Plane& face : box.faces) {
    const float closing = -Dot(face.normal, direction);
    if (closing <= 0) continue;
    const Vec3 normal = piece.pose.rotation.Inverse() * face.normal;
    // The point of the piece furthest towards the face leads, and the radius is added to it. A
    // sphere of radius 0.5 at height 3 falling onto a top at height 1 starts from 2.5 and lands
    // after 1.5.
    const Vec3 leading = std::ranges::min(piece.points, {}, [normal](Vec3 point) { return Dot(point, normal); });
    const Vec3 start = piece.pose * leading - face.normal * piece.radius;
    const float distance = face.DistanceTo(start) / closing;
    const Vec3 point = start + direction * distance;
    // The point is sunk slightly into the box, so that rounding on the face itself does not put it
    // outside. A piece that starts at or behind the face's plane is not answered by that face.
    if (distance > 0 && distance <= reach && box.bounds.Contains(point - face.normal * 1e-4f)) {
      return Touch{distance, point, face.normal};
    }
  }
  return {};
}

}  // namespace

std::optional<Touch> Shape::Raycast(const Ray& ray, float reach) const {
  return surface ? RaycastSurface(*surface, ray, reach) : convex.Raycast(ray, reach);
}

std::optional<Touch> Shape::Sweep(const Piece& piece, Vec3 direction, float reach) const {
  if (surface) return SweepSurface(*surface, piece, direction, reach, {});
  if (convex.kind == Convex::Kind::Box) {
    if (const auto touch = SweepOntoFace(convex, piece, direction, reach)) return touch;
  }
  // Touches on edges and corners, which no face answered, are found here.
  return Advance(piece, direction, reach, convex.At(), false);
}

std::optional<Touch> Shape::FindImpact(const Piece& piece, Vec3 direction, float reach, float depth) const {
  if (surface) return SweepSurface(*surface, piece, direction, reach, depth);
  const auto touch = Sweep(piece, direction, reach);
  // Only the first touch is judged; if it is too shallow there is no impact.
  return touch && (reach - touch->distance) * -Dot(touch->normal, direction) >= depth ? touch : std::nullopt;
}

bool Shape::Overlaps(const Piece& piece) const {
  if (!surface) return Measure(piece, convex.At()).distance <= 0;
  bool found = false;
  surface->ForEachTriangle(Probe(piece.GetBounds()), [&](const Triangle& triangle) {
    const auto corners = CornersFrom(piece.pose.position, triangle);
    found = found || Measure(AtOrigin(piece), {corners}).distance <= 0;
  });
  return found;
}

Vec3 Shape::ClosestPoint(Vec3 point) const {
  if (convex.kind == Convex::Kind::Box) return convex.bounds.ClosestPoint(point);
  const Piece dot = Piece::Sphere(point, 0);
  if (!surface) {
    const Gap gap = Measure(dot, convex.At());
    // A point inside the shape, or on it, is its own closest point.
    return gap.distance > 0 ? gap.point : point;
  }
  Gap nearest{INF, {}, point};
  const float toBounds = Distance(point, GetBounds().ClosestPoint(point));
  const float diagonal = GetBounds().Size().Length();
  // The cube grows until the nearest gap is no longer than its half size, since a triangle outside
  // might otherwise be nearer. At 5 metres from the bounds the half sizes are 6, 7, 9 and so on: a
  // gap of 6.5 found in the first cube's corner is confirmed only by the second. If no triangle is
  // ever found, the point itself is returned.
  for (float beyond = 1; beyond <= 4 * diagonal + 1; beyond *= 2) {
    surface->ForEachTriangle(Probe(point, {}, Vec3::ONE * (toBounds + beyond), 0), [&](const Triangle& triangle) {
      const Gap gap = Measure(dot, {triangle.corners});
      if (gap.distance < nearest.distance) nearest = gap;
    });
    if (nearest.distance <= toBounds + beyond) break;
  }
  return nearest.point;
}

}  // namespace velkor::physics
