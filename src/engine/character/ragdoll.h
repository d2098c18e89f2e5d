#pragma once

#include <span>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class Collider;
class Figure;

/// Lets the `Figure` on its object fall as jointed bodies, and get up again. The bodies exist only meanwhile, so that
/// somebody on their feet costs physics one capsule.
class Ragdoll final : public Component {
 public:
  float mass = 85;  ///< kg

  void Describe(Fields& fields);

  bool IsRagdoll() const { return !_colliders.empty(); }
  /// It keeps the way that it had on, and its chest gets `shove` (m/s) besides.
  void StartRagdoll(Vec3 shove = {});
  void StartRecover();
  std::span<const Ref<Collider>> Colliders() const { return _colliders; }

 private:
  struct Segment;

  void AddBody(const Figure& figure, const Segment& segment);
  void AddJoint(const Figure& figure, const Segment& segment);

  std::vector<Ref<Collider>> _colliders;
  std::vector<Ref<Component>> _added;  ///< oldest first
};

}  // namespace velkor
