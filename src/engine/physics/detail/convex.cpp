/*
 * Builds convex shapes from points, a radius and face planes, and answers distance, sweep and ray
 * queries on them. Measure is the base: it finds the gap between the bare points in the axes of
 * the second piece, and Inflate then takes off the radii and turns the result by that piece's
 * pose. MeasureDeep adds a penetration search for bare hulls that overlap, and Advance calls
 * Measure again and again along a path. In each gap the normal points from the second piece to the
 * first, and a zero normal means that no direction was found.
 */
#include "engine/physics/detail/convex.h"

#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btConvexHullComputer.h>

#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/probe.h"

namespace velkor::physics {
namespace {

constexpr float TOUCH_DISTANCE = 3e-4f;  // metres
// When these run out, Advance still reports a touch, at the place it has reached.
constexpr int MAX_ADVANCES = 32;

/// Shows a piece's points to Bullet's distance routines.
class PointCloud final : public btConvexInternalShape {
 public:
  explicit PointCloud(std::span<const Vec3> points) : _points(points) {
    m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
    // The radius is added later by Inflate, so a margin here would count as extra thickness.
    m_collisionMargin = 0;
  }

  btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override {
    const Vec3 along = FromBullet(direction);
    // There must be at least one point, as the maximum of an empty range is undefined.
    return ToBullet(std::ranges::max(_points, {}, [along](Vec3 point) { return Dot(point, along); }));
  }
  void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions, btVector3* supports,
                                                         int count) const override {
    for (int i = 0; i < count; ++i) supports[i] = localGetSupportingVertexWithoutMargin(directions[i]);
  }
  void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setZero(); }
  const char* getName() const override { return "PointCloud"; }

 private:
  std::span<const Vec3> _points;
};

Vec3 ClosestOnSegment(Vec3 from, Vec3 to, Vec3 point) {
  const Vec3 along = to - from;
  const float lengthSquared = along.LengthSquared();
  // A single point passed as both ends has no length to divide by, and gives itself.
  return lengthSquared > 0 ? Lerp(from, to, Dot(point - from, along) / lengthSquared) : from;
}

Vec3 ClosestOnTriangle(std::span<const Vec3, 3> corners, Vec3 point) {
  const Vec3 normal = Cross(corners[1] - corners[0], corners[2] - corners[0]);
  if (normal.LengthSquared() > 0 && ProjectsOnto(corners, point, normal)) {
    // The normal is not of unit length, hence the division by its square. With corners (0,0,0),
    // (2,0,0) and (0,0,2) it is (0,-4,0), and the point (0.5,3,0.5) lands on (0.5,0,0.5).
    return point - normal * (Dot(point - corners[0], normal) / normal.LengthSquared());
  }
  const std::array onEdges{ClosestOnSegment(corners[0], corners[1], point),
                           ClosestOnSegment(corners[1], corners[2], point),
                           ClosestOnSegment(corners[2], corners[0], point)};
  return std::ranges::min(onEdges, {}, [point](Vec3 onEdge) { return DistanceSquared(onEdge, point); });
}

/// Adds the radii to a gap between the bare hulls, given in the axes of `b`.
Gap Inflate(const Gap& bare, const Piece& a, const Piece& b) {
  // The point lies on b, so it moves out along the normal by b's radius alone. A bare gap of 1
  // with radii 0.3 and 0.2 becomes 0.5.
  return {bare.distance - a.radius - b.radius, b.pose.rotation * bare.normal,
          b.pose * (bare.point + bare.normal * b.radius)};
}

Gap Between(Vec3 onA, Vec3 onB) { return {Distance(onA, onB), (onA - onB).Normalized(), onB}; }

Bounds BoundsOf(std::span<const Vec3> points) {
  Bounds bounds;
  for (const Vec3 point : points) bounds.Include(point);
  return bounds;
}

std::optional<Touch> ClipRay(std::span<const Plane> faces, const Ray& ray, float reach) {
  // The ray is inside from the last face it enters to the first it leaves. For a box from x = 2 to
  // 4 and a ray from 0 along x, enter becomes 2 and reach at most 4. From an origin inside, enter
  // stays negative and the ray misses.
  float enter = -1;
  Vec3 normal;
  for (const Plane& face : faces) {
    const float height = face.DistanceTo(ray.origin);
    const float closing = -Dot(face.normal, ray.direction);
    if (closing <= 0 && height > 0) return {};
    if (closing < 0) reach = Min(reach, height / closing);
    if (closing > 0 && height / closing > enter) {
      enter = height / closing;
      normal = face.normal;
    }
  }
  if (enter < 0 || enter > reach) return {};
  return Touch{enter, ray.At(enter), normal};
}

}  // namespace

Bounds Piece::GetHullBounds() const {
  // Turning a box and enclosing it again can give looser bounds than the hull needs. One or two
  // points are cheap to place exactly.
  if (points.size() > 2) return Enclose(BoundsOf(points), pose).Expanded(radius);
  const Vec3 from = pose * points.front();
  const Vec3 to = pose * points.back();
  return Bounds{Min(from, to), Max(from, to)}.Expanded(radius);
}

bool ProjectsOnto(std::span<const Vec3, 3> corners, Vec3 point, Vec3 direction) {
  const auto side = [&](int from, int to) {
    return Dot(Cross(corners[to] - corners[from], point - corners[from]), direction);
  };
  const float a = side(0, 1), b = side(1, 2), c = side(2, 0);
  // Accepting either sign makes the winding and the sense of direction irrelevant, and a point on
  // an edge counts as inside. A zero direction passes everything, so ClosestOnTriangle tests for
  // that first.
  return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

Gap Measure(const Piece& a, const Piece& b) {
  const Pose relative = RelativeTo(b.pose, a.pose);
  if (a.points.size() == 1 && b.points.size() <= 3) {
    const Vec3 center = relative * a.points[0];
    const Vec3 closest = b.points.size() == 3 ? ClosestOnTriangle(b.points.first<3>(), center)
                                              : ClosestOnSegment(b.points.front(), b.points.back(), center);
    return Inflate(Between(center, closest), a, b);
  }
  const PointCloud cloudA(a.points), cloudB(b.points);
  btGjkEpaSolver2::sResults result;
  if (!btGjkEpaSolver2::Distance(&cloudB, btTransform::getIdentity(), &cloudA, ToBullet(relative),
                                 ToBullet(b.points[0] - relative.position), result)) {
    // The bare hulls overlap or the solver gave up. The distance is then just minus the radii, not
    // a true depth, and the zero normal tells callers so.
    return Inflate({0, {}, relative.position}, a, b);
  }
  return Inflate(Between(FromBullet(result.witnesses[1]), FromBullet(result.witnesses[0])), a, b);
}

Gap MeasureDeep(const Piece& a, const Piece& b) {
  const Gap gap = Measure(a, b);
  // While the bare hulls are apart, an overlap of the radii alone already has a true depth and
  // normal. The costlier search is for the rest, and if it fails the caller gets the zero normal.
  if (gap.normal != Vec3::ZERO) return gap;
  const Pose relative = RelativeTo(b.pose, a.pose);
  const PointCloud cloudA(a.points), cloudB(b.points);
  btGjkEpaSolver2::sResults result;
  if (!btGjkEpaSolver2::Penetration(&cloudB, btTransform::getIdentity(), &cloudA, ToBullet(relative),
                                    ToBullet(relative.position - b.points[0]), result, false)) {
    return gap;
  }
  return Inflate({result.distance, -FromBullet(result.normal), FromBullet(result.witnesses[0])}, a, b);
}

// The gap is a convex function of the distance gone, so following its tangent never overshoots.
std::optional<Touch> Advance(Piece moving, Vec3 direction, float reach, const Piece& fixed, bool fromInside) {
  const Vec3 start = moving.pose.position;
  Gap gap = Measure(moving, fixed);
  // Even with fromInside, a start where the bare hulls overlap finds nothing, because its zero
  // normal gives no closing speed below.
  if (gap.distance <= 0 && !fromInside) return {};
  float gone = 0;
  for (int i = 0; i < MAX_ADVANCES; ++i) {
    const float closing = -Dot(direction, gap.normal);
    if (closing <= 1e-6f) return {};
    const float tolerance = TOUCH_DISTANCE + gone * 1e-6f;
    if (gap.distance < tolerance) break;
    // Aiming at half the tolerance lets the next gap fall below it instead of creeping towards it.
    // From a gap of 1 met head on, gone becomes 0.99985, and the 0.00015 left ends the loop.
    gone += (gap.distance - tolerance / 2) / closing;
    if (gone > reach) return {};
    moving.pose.position = start + direction * gone;
    const Gap next = Measure(moving, fixed);
    // The hulls now meet and have no normal, so the point and normal of the previous gap are kept.
    if (next.normal == Vec3::ZERO) break;
    gap = next;
  }
  return Touch{gone, gap.point, gap.normal};
}

std::array<Vec3, 8> CornersOf(const Bounds& box) {
  std::array<Vec3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks one axis: 5 is max x, min y, max z.
    corners[i] = {i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z};
  }
  return corners;
}

Convex Convex::Rounded(Vec3 from, Vec3 to, float radius) {
  Convex convex{.kind = Kind::Rounded, .points = {from}, .radius = radius};
  // Equal ends leave one point, a sphere, which Measure can solve without Bullet's solver.
  if (to != from) convex.points.push_back(to);
  convex.bounds = convex.At().GetBounds();
  return convex;
}

Convex Convex::Box(Vec3 center, Vec3 size) {
  Convex convex{.kind = Kind::Box, .bounds = Bounds::FromCenter(center, Abs(size))};
  const auto corners = CornersOf(convex.bounds);
  convex.points.assign(corners.begin(), corners.end());
  convex.faces.reserve(6);
  for (const Vec3 axis : {Vec3::RIGHT, Vec3::UP, Vec3::FORWARD}) {
    convex.faces.push_back(Plane::Through(convex.bounds.max, axis));
    convex.faces.push_back(Plane::Through(convex.bounds.min, -axis));
  }
  return convex;
}

Convex Convex::HullOf(std::span<const Vec3> cloud) {
  Convex convex{.kind = Kind::Hull};
  if (cloud.empty()) return convex;
  btConvexHullComputer hull;
  hull.compute(&cloud[0].x, sizeof(Vec3), static_cast<int>(cloud.size()), 0, 0);
  // Takes the caller's own points, not Bullet's computed ones, in the order of the hull's
  // vertices, because the edges below index them.
  for (int i = 0; i < hull.vertices.size(); ++i) convex.points.push_back(cloud[hull.original_vertex_index[i]]);
  convex.bounds = BoundsOf(convex.points);

  for (int i = 0; i < hull.faces.size(); ++i) {
    const auto* first = &hull.edges[hull.faces[i]];
    const Vec3 corner = convex.points[first->getSourceVertex()];
    Vec3 area;
    for (const auto* edge = first->getNextEdgeOfFace(); edge != first; edge = edge->getNextEdgeOfFace()) {
      // A fan from the first corner sums to a normal twice the face's area long: a unit square
      // gives 1 + 1 + 0 = 2. Large triangles thus outweigh slivers.
      area += Cross(convex.points[edge->getSourceVertex()] - corner, convex.points[edge->getTargetVertex()] - corner);
    }
    if (area.LengthSquared() == 0) continue;
    // Through the outermost point, so that a sliver with a poor normal cannot cut into the hull.
    const Vec3 normal = area / area.Length();
    const Vec3 outermost = std::ranges::max(convex.points, {}, [normal](Vec3 point) { return Dot(point, normal); });
    convex.faces.push_back(Plane::Through(outermost, normal));
  }
  return convex;
}

Convex Convex::Scaled(Vec3 scale) const {
  Convex scaled = *this;
  for (Vec3& point : scaled.points) point = Scale(point, scale);
  for (Plane& face : scaled.faces) {
    // Dividing the normal by the scale keeps its dot product with any scaled point, so the offset
    // needs only the same renormalising. The plane x = 2 scaled by 2 has normal 0.5 and offset -2,
    // which become 1 and -4. No component of the scale may be zero; a negative one mirrors the
    // shape and leaves the faces pointing outward.
    const Vec3 normal{face.normal.x / scale.x, face.normal.y / scale.y, face.normal.z / scale.z};
    face = {normal / normal.Length(), face.offset / normal.Length()};
  }
  scaled.bounds = BoundsOf(scaled.points);
  return scaled;
}

std::optional<Touch> Convex::Raycast(const Ray& ray, float reach) const {
  // Fewer than four planes cannot close off a volume. Spheres, capsules and flat hulls therefore
  // sweep a bare point instead.
  const bool enclosed = faces.size() >= 4;
  return enclosed ? ClipRay(faces, ray, reach)
                  : Advance(Piece::Sphere(ray.origin, 0), ray.direction, reach, At(), false);
}

}  // namespace velkor::physics
