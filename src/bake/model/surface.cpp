/*
 * Joins rings into triangles with outward faces and smoothed normals, and offers transforms,
 * bounds, welding and convex hulls for such surfaces. Skin adds bands and caps, turns everything
 * outward and smooths last, because Smooth works from the flat facet normals that AddFace stored.
 * Smooth finds neighbouring faces through WeldCorners, as triangles share no corners by
 * themselves. ConvexHull works apart from this, with flat faces that grow around a small set of
 * outlying points.
 */
#include "bake/model/surface.h"

namespace velkor::bake {
namespace {

constexpr float WELD_DISTANCE = 1e-4f;
constexpr float MIN_DOUBLE_AREA = 1e-8f;
constexpr Vec2 MID_PANEL{0.5f, 0.5f};

Vec3 Direction(Vec3 v) { return v == Vec3::ZERO ? v : v / v.Length(); }

void Flip(Face& face) {
  std::swap(face.corners[1], face.corners[2]);
  // Edge i runs from corner i to the next one, so swapping corners 1 and 2 exchanges the first and
  // last edges and leaves the middle one.
  std::swap(face.sharpEdges[0], face.sharpEdges[2]);
}

/// Until the surface is smoothed, the corners hold the normal of the flat facet that the face is part of.
void AddFace(Surface& surface, Face face, Vec3 facetNormal) {
  // Drops the triangles that arise where a ring shrinks to a point or two points coincide.
  if (face.AreaVector().Length() < MIN_DOUBLE_AREA) return;
  for (Corner& corner : face.corners) corner.normal = facetNormal;
  surface.push_back(face);
}

Corner CornerOf(const Ring& ring, std::size_t index) {
  // The index may equal the number of points at the seam: the position then wraps to the first
  // point, while the panel list has an entry of its own for it.
  return {.position = ring.points[index % ring.points.size()],
          .panel = ring.panel.empty() ? MID_PANEL : ring.panel[index]};
}

void AddBand(Surface& surface, const Ring& from, const Ring& to) {
  for (std::size_t i = 0; i < from.points.size(); ++i) {
    std::array quad{CornerOf(from, i), CornerOf(from, i + 1), CornerOf(to, i + 1), CornerOf(to, i)};
    const Vec3 first = quad[2].position - quad[0].position, second = quad[3].position - quad[1].position;
    // The cross product of the diagonals gives one normal for both halves, even if the four points
    // are not quite in a plane, so the cut does not show as a crease.
    const Vec3 normal = Direction(Cross(first, second));
    // The shorter diagonal keeps the two halves of a symmetric shape alike.
    if (second.LengthSquared() < first.LengthSquared()) std::ranges::rotate(quad, quad.begin() + 1);
    AddFace(surface, {{quad[0], quad[1], quad[2]}, from.color}, normal);
    AddFace(surface, {{quad[0], quad[2], quad[3]}, from.color}, normal);
  }
}

/// Fills an outline, which may be concave, by cutting off its smallest ear again and again.
void AddCap(Surface& surface, std::vector<Vec3> points, std::optional<Color> color) {
  points.erase(std::unique(points.begin(), points.end()), points.end());
  Vec3 normal;
  for (std::size_t i = 2; i < points.size(); ++i) normal += Cross(points[i - 1] - points[0], points[i] - points[0]);
  normal = Direction(normal);
  const auto turnsLeft = [&](Vec3 a, Vec3 b, Vec3 c) { return Dot(Cross(b - a, c - a), normal) > MIN_DOUBLE_AREA; };
  while (points.size() >= 3) {
    const int count = std::ssize(points);
    int ear = -1;
    float shortest = INF;
    for (int i = 0; i < count; ++i) {
      const Vec3 a = points[Modulo(i - 1, count)], b = points[i], c = points[(i + 1) % count];
      const auto blocks = [&](Vec3 p) {
        // Points on the triangle's border block it as well as those inside; only points that share
        // a place with its corners do not.
        return p != a && p != b && p != c && !turnsLeft(b, a, p) && !turnsLeft(c, b, p) && !turnsLeft(a, c, p);
      };
      if (Distance(a, c) >= shortest || !turnsLeft(a, b, c) || std::ranges::any_of(points, blocks)) continue;
      shortest = Distance(a, c);
      ear = i;
    }
    // No corner qualifies any more, for example because the points left lie in one line and
    // enclose nothing.
    if (ear < 0) return;
    Face face{.color = color};
    for (int i = 0; i < 3; ++i) face.corners[i] = {.position = points[Modulo(ear + i - 1, count)], .panel = MID_PANEL};
    AddFace(surface, face, normal);
    points.erase(points.begin() + ear);
  }
}

void FaceOutward(Surface& surface) {
  float volume = 0;
  for (const Face& face : surface) {
    // Adds up signed volumes; a negative sum means that the faces point inward. An empty surface
    // leaves the sum at 0 and returns below.
    volume += Dot(face.corners[0].position - surface[0].corners[0].position, face.AreaVector());
  }
  if (volume >= 0) return;
  for (Face& face : surface) {
    Flip(face);
    for (Corner& corner : face.corners) corner.normal = -corner.normal;
  }
}

float AngleAt(const Face& face, int corner) {
  const Vec3 at = face.corners[corner].position;
  return AcosDeg(Dot(Direction(face.corners[(corner + 1) % 3].position - at),
                     Direction(face.corners[(corner + 2) % 3].position - at)));
}

void Smooth(Surface& surface, float creaseAngle) {
  const std::vector<int> welds = WeldCorners(surface);
  std::vector<std::vector<int>> cornersAt(welds.size());
  for (int i = 0; i < std::ssize(welds); ++i) cornersAt[welds[i]].push_back(i);
  const auto next = [](int corner, int steps) { return corner / 3 * 3 + (corner + steps) % 3; };
  // The copy keeps the facet normals readable while the loop overwrites those in the surface.
  const Surface flat = surface;
  const float minCosine = CosDeg(creaseAngle);
  for (int i = 0; i < std::ssize(welds); ++i) {
    const Vec3 own = flat[i / 3].corners[0].normal;
    Vec3 sum;
    for (const int other : cornersAt[welds[i]]) {
      const Vec3 normal = flat[other / 3].corners[0].normal;
      if (Dot(own, normal) >= minCosine) {
        // Weighting by angle makes the result independent of how a side is cut: a square corner
        // counts as 90 degrees, whole or as two halves of 45.
        sum += normal * AngleAt(flat[other / 3], other % 3);
      } else if (welds[next(other, 2)] == welds[next(i, 1)]) {
        surface[i / 3].sharpEdges[i % 3] = true;
      }
    }
    // Normals that cancel out leave no direction, so the face's own is used.
    surface[i / 3].corners[i % 3].normal = Direction(sum != Vec3::ZERO ? sum : flat[i / 3].AreaVector());
  }
}

/// The points that lie farthest out along the faces, edges and corners of a cube, and between those.
std::vector<Vec3> ExtremePoints(std::span<const Vec3> points) {
  Bounds bounds;
  for (const Vec3 point : points) bounds.Include(point);
  const Vec3 size = Max(bounds.Size(), Vec3::ONE * WELD_DISTANCE);
  std::vector<Vec3> extremes;
  for (int cell = 0; cell < 125; ++cell) {
    const Vec3 step{cell % 5 - 2.0f, cell / 5 % 5 - 2.0f, cell / 25 - 2.0f};
    // Keeps 56 directions, such as (1, 1, 1) and (2, 1, 0), but not (2, 1, 1). The result is thus
    // at most 56 points, with repeats, however many come in.
    if (step.LengthSquared() == 0 || step.LengthSquared() > 5) continue;
    const Vec3 direction{step.x / size.x, step.y / size.y, step.z / size.z};
    extremes.push_back(std::ranges::max(points, {}, [&](Vec3 point) { return Dot(point, direction); }));
  }
  return extremes;
}

Face FlatFace(Vec3 a, Vec3 b, Vec3 c) {
  const Vec3 normal = Direction(Cross(b - a, c - a));
  return {{Corner{a, normal}, Corner{b, normal}, Corner{c, normal}}};
}

float HeightAbove(const Face& face, Vec3 point) {
  return Dot(face.corners[0].normal, point - face.corners[0].position);
}

/// Replaces the faces that can see the point with a cone from their rim to it.
void GrowHull(Surface& hull, Vec3 point) {
  std::vector<std::pair<Vec3, Vec3>> rim;
  const auto sees = [&](const Face& face) { return HeightAbove(face, point) > WELD_DISTANCE; };
  for (const Face& face : hull) {
    if (!sees(face)) continue;
    for (int i = 0; i < 3; ++i) {
      const Vec3 from = face.corners[i].position, to = face.corners[(i + 1) % 3].position;
      // An edge between two visible faces turns up once in each direction and cancels out. What
      // remains is the rim, still in the winding of the old faces, so the new ones point outward
      // too.
      if (std::erase(rim, std::pair(to, from)) == 0) rim.emplace_back(from, to);
    }
  }
  std::erase_if(hull, sees);
  for (const auto& [from, to] : rim) hull.push_back(FlatFace(from, to, point));
}

}  // namespace

Surface Skin(std::span<const Ring> rings, float creaseAngle) {
  Surface surface;
  for (std::size_t i = 1; i < rings.size(); ++i) AddBand(surface, rings[i - 1], rings[i]);
  // Needs at least one ring. Equal first and last rings mean a closed loop, which has no ends to
  // cap.
  if (rings.front().points != rings.back().points) {
    // Reversed, so that this cap winds in keeping with the bands and the other cap, as FaceOutward
    // can only turn the surface as a whole.
    AddCap(surface, {rings.front().points.rbegin(), rings.front().points.rend()}, rings.front().color);
    AddCap(surface, rings.back().points, rings.back().color);
  }
  FaceOutward(surface);
  Smooth(surface, creaseAngle);
  return surface;
}

bool Mirrors(const Mat4& matrix) {
  return Dot(Cross(matrix.columns[0].XYZ(), matrix.columns[1].XYZ()), matrix.columns[2].XYZ()) < 0;
}

void Transform(Surface& surface, const Mat4& matrix) {
  // The inverse transpose keeps normals at right angles to the surface under uneven scaling; the
  // matrix must have an inverse.
  const Mat4 normalMatrix = matrix.Inverse().Transposed();
  const bool mirrors = Mirrors(matrix);
  for (Face& face : surface) {
    for (Corner& corner : face.corners) {
      corner.position = matrix.TransformPoint(corner.position);
      corner.normal = Direction(normalMatrix.TransformVector(corner.normal));
    }
    if (mirrors) Flip(face);
  }
}

Bounds BoundsOf(const Surface& surface) {
  Bounds bounds;
  for (const Face& face : surface) {
    for (const Corner& corner : face.corners) bounds.Include(corner.position);
  }
  return bounds;
}

std::vector<int> WeldCorners(const Surface& surface) {
  std::map<std::array<int, 3>, int> places;
  std::vector<int> welds;
  for (const Face& face : surface) {
    for (const Corner& corner : face.corners) {
      const Vec3 cell = corner.position / WELD_DISTANCE;
      const std::array key{RoundToInt(cell.x), RoundToInt(cell.y), RoundToInt(cell.z)};
      // An existing place keeps its number and a new one gets the next, so the numbers stay below
      // the count of corners, which Smooth relies on.
      welds.push_back(places.emplace(key, std::ssize(places)).first->second);
    }
  }
  return welds;
}

Surface ConvexHull(std::span<const Vec3> points) {
  constexpr float DETAIL = 0.02f;  // metres that a point may stick out
  if (points.empty()) return {};
  const std::vector<Vec3> extremes = ExtremePoints(points);
  const auto farthest = [&](auto distance) { return std::ranges::max(extremes, {}, distance); };
  const Vec3 a = extremes[0];
  const Vec3 b = farthest([&](Vec3 p) { return Distance(a, p); });
  const Vec3 c = farthest([&](Vec3 p) { return Cross(b - a, p - a).Length(); });
  // Starts from one triangle seen from both sides, so that a point on either side sees a face to
  // replace.
  Surface hull{FlatFace(a, b, c), FlatFace(a, c, b)};
  const auto outside = [&](Vec3 p) {
    float height = 0;
    for (const Face& face : hull) height = Max(height, HeightAbove(face, p));
    return height;
  };
  for (Vec3 point = farthest(outside); outside(point) > DETAIL; point = farthest(outside)) GrowHull(hull, point);
  // Still two faces means that the points lie nearly in one plane, within DETAIL, and enclose no
  // volume.
  return hull.size() > 2 ? hull : Surface{};
}

}  // namespace velkor::bake
