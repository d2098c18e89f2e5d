#include "engine/physics/detail/contact_finder.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "engine/physics/detail/bullet_math.h"

namespace velkor::physics {
namespace {

constexpr float SEAM_WIDTH = 0.01f;  // metres within which triangles count as joined
constexpr float SEAM_SLOPE = 0.01f;  // how far a neighbour may rise above a contact's plane, per metre

class ContactCollector final : public btDiscreteCollisionDetectorInterface::Result {
 public:
  explicit ContactCollector(std::vector<Gap>& contacts) : _contacts(contacts) {}

  void setShapeIdentifiersA(int, int) override {}
  void setShapeIdentifiersB(int, int) override {}
  void addContactPoint(const btVector3& normal, const btVector3& point, btScalar distance) override {
    _contacts.push_back({distance, FromBullet(normal), FromBullet(point)});
  }

 private:
  std::vector<Gap>& _contacts;
};

Vec3 LowestPoint(const Convex& convex, Vec3 up) {
  return std::ranges::min(convex.points, {}, [up](Vec3 point) { return Dot(point, up); });
}

/// The contact of one point of `convex` with a plane.
Gap OnPlane(const Convex& convex, Vec3 point, const Plane& plane) {
  const float height = plane.DistanceTo(point);
  return {height - convex.radius, plane.normal, point - plane.normal * height};
}

}  // namespace

std::span<const Gap> ContactFinder::Find(const Convex& convex, const Pose& pose, const Shape& other,
                                         const Pose& otherPose) {
  _contacts.clear();
  if (other.surface) {
    AgainstSurface(convex, pose, *other.surface, otherPose);
  } else {
    AgainstConvex(convex, other.convex, RelativeTo(pose, otherPose));
  }
  if (_contacts.size() > 4) KeepWidestFour();
  return _contacts;
}

void ContactFinder::AgainstConvex(const Convex& convex, const Convex& other, const Pose& otherPose) {
  if (other.kind == Convex::Kind::Box) {
    if (convex.kind == Convex::Kind::Box) return BetweenBoxes(convex, other, otherPose);
    if (OnFaceOfBox(convex, other, otherPose)) return;
  }
  Gap gap = MeasureDeep(convex.At(), other.At(otherPose));
  // Spheres with one centre have no best way out, but must still part.
  if (gap.normal == Vec3::ZERO && gap.distance < 0) gap.normal = otherPose.rotation.Up();
  if (gap.distance < CONTACT_MARGIN && gap.normal != Vec3::ZERO) _contacts.push_back(gap);
}

void ContactFinder::BetweenBoxes(const Convex& box, const Convex& other, const Pose& otherPose) {
  const btBoxShape first(ToBullet(box.bounds.Extents())), second(ToBullet(other.bounds.Extents()));
  btDiscreteCollisionDetectorInterface::ClosestPointInput input;
  input.m_transformA = btTransform(btMatrix3x3::getIdentity(), ToBullet(box.bounds.Center()));
  input.m_transformB = ToBullet(otherPose * Pose{other.bounds.Center()});
  ContactCollector collector(_contacts);
  btBoxBoxDetector(&first, &second).getClosestPoints(input, collector, nullptr);
}

// Gives all the points at once, and stays exact on a box as large as a runway. True when that settles the matter.
bool ContactFinder::OnFaceOfBox(const Convex& convex, const Convex& box, const Pose& boxPose) {
  Plane face;
  Gap deepest{-INF};
  for (const Plane& local : box.faces) {
    const Vec3 normal = boxPose.rotation * local.normal;
    const Plane plane{normal, local.offset - Dot(normal, boxPose.position)};
    const Gap gap = OnPlane(convex, LowestPoint(convex, normal), plane);
    if (gap.distance <= deepest.distance) continue;
    deepest = gap;
    face = plane;
  }
  if (deepest.distance > CONTACT_MARGIN) return true;

  const Bounds extent = box.bounds.Expanded(Probe::PADDING);
  const auto onFace = [&](const Gap& gap) { return extent.Contains(RelativeTo(boxPose, gap.point)); };
  if (!onFace(deepest)) return false;
  for (const Vec3 point : convex.points) {
    const Gap gap = OnPlane(convex, point, face);
    if (gap.distance < CONTACT_MARGIN && onFace(gap)) _contacts.push_back(gap);
  }
  return true;
}

// Triangles go by way of the world. A terrain's own origin is miles off, and turning so long a vector with the body
// would shake the ground by millimetres.
void ContactFinder::AgainstSurface(const Convex& convex, const Pose& pose, const Surface& surface,
                                   const Pose& surfacePose) {
  const Pose inSurface = RelativeTo(surfacePose, pose);
  const Probe probe(Enclose(convex.bounds.Expanded(CONTACT_MARGIN), inSurface), Vec3::UP, surface.solidDepth);
  _triangles.clear();
  surface.ForEachTriangle(probe, [&](Triangle triangle) {
    for (Vec3& corner : triangle.corners) corner = RelativeTo(pose, surfacePose * corner);
    _triangles.push_back(triangle);
  });

  IndexTriangles();

  const auto groundUp = surface.solidDepth > 0 ? std::optional(inSurface.rotation.Inverse().Up()) : std::nullopt;
  for (Triangle triangle : _triangles) {
    if (!groundUp && Dot(triangle.Normal(), convex.bounds.Center() - triangle.corners[0]) <= 0) {
      if (!surface.doubleSided) continue;
      std::swap(triangle.corners[1], triangle.corners[2]);
    }
    AgainstTriangle(convex, triangle, groundUp);
  }
}

void ContactFinder::AgainstTriangle(const Convex& convex, const Triangle& triangle, std::optional<Vec3> groundUp) {
  const Plane plane = Plane::Through(triangle.corners[0], triangle.Normal());
  const Vec3 lowest = LowestPoint(convex, plane.normal);
  if (plane.normal == Vec3::ZERO || OnPlane(convex, lowest, plane).distance > CONTACT_MARGIN) return;

  // Whatever is underground belongs to the triangle straight above it, however deep it is.
  const auto isOver = [&](Vec3 point) {
    return ProjectsOnto(triangle.corners, point, groundUp && plane.DistanceTo(point) < 0 ? *groundUp : plane.normal);
  };
  for (const Vec3 point : convex.points) {
    const Gap gap = OnPlane(convex, point, plane);
    if (gap.distance < CONTACT_MARGIN && isOver(point)) _contacts.push_back(gap);
  }
  if (isOver(lowest)) return;

  const Gap onRim = MeasureDeep(convex.At(), {triangle.corners});
  if (onRim.distance < CONTACT_MARGIN && Dot(onRim.normal, plane.normal) > 0 && !IsBuried(onRim)) {
    _contacts.push_back(onRim);
  }
}

// A triangle's rim can push only in a direction in which the surface falls away. Anywhere else it is a seam, and a body
// that slides over it must feel nothing.
bool ContactFinder::IsBuried(const Gap& contact) const {
  const auto rises = [&](Vec3 corner) {
    const Vec3 outward = corner - contact.point;
    return Dot(outward, contact.normal) > SEAM_SLOPE * outward.Length() + 1e-3f;
  };
  const auto isRisingNeighbour = [&](const Triangle& triangle) {
    return std::ranges::any_of(triangle.corners, rises) &&
           Measure(Piece::Sphere(contact.point, 0), {triangle.corners}).distance < SEAM_WIDTH;
  };
  if (_cells.empty()) return std::ranges::any_of(_triangles, isRisingNeighbour);
  const std::uint64_t cell = CellOf(contact.point);
  for (auto entry = std::ranges::lower_bound(_cells, std::pair(cell, 0)); entry != _cells.end() && entry->first == cell;
       ++entry) {
    if (isRisingNeighbour(_triangles[entry->second])) return true;
  }
  return false;
}

// A large convex on fine ground meets many triangles, and each contact on a rim looks for seams among them: by cells as
// wide as the widest triangle, each looks only at its neighbours, and the cost grows with the triangles found rather
// than with their square.
void ContactFinder::IndexTriangles() {
  _cells.clear();
  if (_triangles.size() <= MIN_INDEXED_TRIANGLES) return;
  Bounds all = Bounds::FromCenter(_triangles.front().corners[0], {});
  float widest = SEAM_WIDTH;
  for (const Triangle& triangle : _triangles) {
    Bounds own = Bounds::FromCenter(triangle.corners[0], {});
    for (const Vec3 corner : triangle.corners) own.Include(corner);
    all.Include(own.min), all.Include(own.max);
    widest = Max(widest, Max(own.Size().x, Max(own.Size().y, own.Size().z)));
  }
  _gridOrigin = all.min - Vec3::ONE * SEAM_WIDTH;
  _cellSize = widest + 2 * SEAM_WIDTH;
  for (int index = 0; index < static_cast<int>(_triangles.size()); ++index) {
    Bounds own = Bounds::FromCenter(_triangles[index].corners[0], {});
    for (const Vec3 corner : _triangles[index].corners) own.Include(corner);
    const std::array<std::uint32_t, 3> low = CellCorner(own.min - Vec3::ONE * SEAM_WIDTH),
                                       high = CellCorner(own.max + Vec3::ONE * SEAM_WIDTH);
    for (std::uint32_t x = low[0]; x <= high[0]; ++x) {
      for (std::uint32_t y = low[1]; y <= high[1]; ++y) {
        for (std::uint32_t z = low[2]; z <= high[2]; ++z) _cells.emplace_back(CellKey({x, y, z}), index);
      }
    }
  }
  std::ranges::sort(_cells);
}

std::array<std::uint32_t, 3> ContactFinder::CellCorner(Vec3 point) const {
  const Vec3 steps = (point - _gridOrigin) / _cellSize;
  const auto step = [](float value) { return static_cast<std::uint32_t>(std::clamp(value, 0.0f, float(CELL_MASK))); };
  return {step(steps.x), step(steps.y), step(steps.z)};
}

std::uint64_t ContactFinder::CellKey(std::array<std::uint32_t, 3> cell) {
  return (std::uint64_t{cell[0]} << 42) | (std::uint64_t{cell[1]} << 21) | cell[2];
}

std::uint64_t ContactFinder::CellOf(Vec3 point) const { return CellKey(CellCorner(point)); }

// The deepest, and then each time the one farthest from those already chosen.
void ContactFinder::KeepWidestFour() {
  std::swap(_contacts[0], *std::ranges::min_element(_contacts, {}, &Gap::distance));
  for (auto next = _contacts.begin() + 1; next != _contacts.begin() + 4; ++next) {
    const auto clearance = [&](const Gap& candidate) {
      float least = INF;
      for (const Gap& chosen : std::span(_contacts.begin(), next)) {
        least = Min(least, DistanceSquared(chosen.point, candidate.point));
      }
      return least;
    };
    std::swap(*next, *std::ranges::max_element(next, _contacts.end(), {}, clearance));
  }
  _contacts.resize(4);
}

}  // namespace velkor::physics
