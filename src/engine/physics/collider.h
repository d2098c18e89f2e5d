#pragma once

#include <memory>

#include "engine/base/geometry.h"
#include "engine/scene/component.h"

namespace velkor {

class HeightMap;
class Mesh;
class Rigidbody;
struct RayHit;

namespace physics {
class Proxy;
struct Shape;
}  // namespace physics

/// A shape that bodies touch and queries find, on its scene object's layer and at its scale. It belongs to the nearest
/// body on or above its object; without one it is scenery, which may still be moved.
///
/// Contacts need a body that physics moves; triggers need a body of any kind on one side. A collider that is disabled
/// or passes to another body leaves its contacts and triggers without an exit.
class Collider : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -1000;

  ~Collider() override;
  void Describe(Fields& fields);

  /// A trigger reports what overlaps it and stops nothing.
  bool IsTrigger() const { return _trigger; }
  void SetTrigger(bool trigger);

  /// Queries still find it, but it touches and triggers nothing.
  void SetQueriesOnly(bool queriesOnly);
  void SetSurface(float friction, float bounciness);

  Ref<Rigidbody> Body() const;
  Bounds WorldBounds() const;

  /// The point itself when it is inside.
  Vec3 ClosestPoint(Vec3 point) const;

  /// Against this collider alone.
  std::optional<RayHit> Raycast(const Ray& ray, float maxDistance = INF) const;

 protected:
  Collider();
  void ShapeChanged();

 private:
  friend class physics::Proxy;

  void OnEnable() override;
  void OnDisable() override;
  void OnReparented() override;
  void OnLayerChanged() override;
  void OnMoved() override;
  MoveCall OnMovedCall() override;
  virtual physics::Shape MakeShape(Vec3 scale) = 0;

  bool _trigger = false;
  bool _queriesOnly = false;
  float _friction = 0.6f;  ///< of two that touch, the mean counts; so too for bounciness
  float _bounciness = 0;
  mutable std::unique_ptr<physics::Proxy> _proxy;
};

class BoxCollider final : public Collider {
 public:
  void Describe(Fields& fields);

  Vec3 Center() const { return _center; }
  Vec3 Size() const { return _size; }
  void SetShape(Vec3 center, Vec3 size);

 private:
  physics::Shape MakeShape(Vec3 scale) override;

  Vec3 _center;
  Vec3 _size = Vec3::ONE;
};

class SphereCollider final : public Collider {
 public:
  void Describe(Fields& fields);

  Vec3 Center() const { return _center; }
  float Radius() const { return _radius; }
  void SetShape(Vec3 center, float radius);

 private:
  physics::Shape MakeShape(Vec3 scale) override;

  Vec3 _center;
  float _radius = 0.5f;
};

enum class Axis { X, Y, Z };

class CapsuleCollider final : public Collider {
 public:
  void Describe(Fields& fields);

  Vec3 Center() const { return _center; }
  float Radius() const { return _radius; }
  float Height() const { return _height; }
  Axis GetAxis() const { return _axis; }
  void SetShape(Vec3 center, float radius, float height, Axis axis = Axis::Y);

 private:
  physics::Shape MakeShape(Vec3 scale) override;

  Vec3 _center;
  float _radius = 0.5f;
  float _height = 2;  ///< from tip to tip
  Axis _axis = Axis::Y;
};

/// The convex hull of a mesh, or its very triangles. Triangles on a body that physics moves answer queries only: they
/// touch nothing and add no inertia. After changing the mesh, set it again.
class MeshCollider final : public Collider {
 public:
  void Describe(Fields& fields);

  Ref<Mesh> GetMesh() const { return _mesh; }
  bool IsConvex() const { return _convex; }
  void SetShape(Ref<Mesh> mesh, bool convex = false, bool doubleSided = false);

 private:
  physics::Shape MakeShape(Vec3 scale) override;

  Ref<Mesh> _mesh;
  bool _convex = false;
  bool _doubleSided = false;  ///< rays also hit the backs of triangles
};

/// Ground that reaches from its object's position along +x, +y and +z. It follows changes to the height map.
class TerrainCollider final : public Collider {
 public:
  void Describe(Fields& fields);

  Ref<HeightMap> Heights() const { return _heights; }
  Vec3 Size() const { return _size; }
  void SetShape(Ref<HeightMap> heights, Vec3 size);
  Rect Hole() const { return _hole; }
  void SetHole(Rect hole);

 private:
  physics::Shape MakeShape(Vec3 scale) override;

  Ref<HeightMap> _heights;
  Vec3 _size{1000, 100, 1000};
  Rect _hole;  ///< metres in x and z where a finer terrain takes over, on cell borders
  Connection _heightsChanged;
};

}  // namespace velkor
