#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/detail/shape.h"
#include "engine/physics/physics.h"

struct btDbvtNode;

namespace velkor::physics {

class Body;
class BoundsTree;
struct Pair;

inline constexpr float MAX_REACH = 1e6f;  ///< metres; what a cast of unlimited length comes to

/// A collider as the physics sees it: a copy of its shape, place and filter, which workers can read, and which is
/// brought up to date only when a query or a step needs it.
class Proxy final {
 public:
  /// What is out of date.
  enum Change : unsigned { POSE = 1, SHAPE = 2, OWNER = 4, FILTER = 8 };

  explicit Proxy(Collider& owner) : collider(owner), node(owner.Node()) {}
  ~Proxy();
  Proxy(const Proxy&) = delete;
  Proxy& operator=(const Proxy&) = delete;
  static Proxy& Of(const Collider& collider);

  /// Proxies lie in blocks of their own, in the order in which their colliders are first read.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* proxy);

  void Invalidate(unsigned changes);
  /// Asks for what a refresh reads of it before it is needed, and then, once that has come, for its object's placing.
  void Fetch() const {
    for (int line = 0; line < 5; ++line) __builtin_prefetch(reinterpret_cast<const char*>(this) + line * 64);
  }
  void FetchNode() const { node.FetchPlacement(); }
  bool IsEntered() const { return serial != 0; }

  /// Copies the pose, and the shape if that or the scale has changed. True if the shape did.
  bool ReadGeometry();
  void ReadFilter();

  Ref<Rigidbody> BodyRef() const;
  bool IsDynamic() const;
  float Friction() const { return collider._friction; }
  float Bounciness() const { return collider._bounciness; }
  void Ignore(Collider& other, bool ignore);
  bool Ignores(const Proxy& other) const;

  // In world axes, with unit directions.
  std::optional<RayHit> Raycast(const Ray& ray, float reach) const;
  std::optional<RayHit> Sweep(const Piece& piece, Vec3 direction, float reach) const;
  /// True when no ray or sweep within the area can find a part of the shape, as its surface can tell at little cost.
  bool IsBareWithin(const Bounds& area) const;
  Piece ToLocal(const Piece& piece) const { return {piece.points, piece.radius, RelativeTo(pose, piece.pose)}; }

  Collider& collider;
  const SceneObject& node;  ///< the collider's, which a refresh reads without the collider
  Bounds bounds;
  Pose pose;
  int layer = 0;
  bool trigger = false;
  bool detectable = true;
  bool queriesOnly = false;
  Body* body = nullptr;
  /// When something that its pairs depend on last changed, by `PairTable`'s count; a pair settled since then stays so.
  /// Beside what the pairs' examination reads first.
  std::uint64_t unsettledAt = 0;
  Shape shape;

  std::uint64_t serial = 0;  ///< counts up as colliders are enabled; 0 while this one is not
  unsigned stale = SHAPE;
  bool awaitsRefresh = false;
  bool awaitsPairing = false;
  BoundsTree* tree = nullptr;
  btDbvtNode* leaf = nullptr;
  Bounds roomyBounds;  ///< what the tree holds, so that small moves leave the tree alone
  /// A pair, with the collider on its other side, so that looking for the pair with one reads no pair.
  struct Pairing {
    Pair* pair;
    const Proxy* other;
  };
  std::vector<Pairing> pairs;

 private:
  static void MakeFor(const Collider& collider);
  float Approach(Vec3 center, Vec3 extents, Vec3 direction) const;
  std::optional<RayHit> ToHit(const std::optional<Touch>& touch, float skipped) const;

  Vec3 _scale;
  std::vector<Ref<Collider>> _ignored;
};

}  // namespace velkor::physics
