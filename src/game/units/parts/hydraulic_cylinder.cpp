/*
 * Keeps a ram aimed at its anchor and stretches its rod to match. `Awake` measures the built pose,
 * and `LateUpdate` works each frame from those measures, so errors do not build up.
 */
#include "game/units/parts/hydraulic_cylinder.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/mesh.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<HydraulicCylinder> registered;

/// How far back along the axis the rod's mesh reaches, in its parent's space.
float TailOf(const SceneObject& rod, Vec3 axis) {
  const auto renderer = rod.GetComponent<MeshRenderer>();
  if (!renderer || !renderer->mesh) return 0;
  const Bounds& box = renderer->mesh->GetBounds();
  const Vec3 stretched = Scale(rod.LocalRotation().Inverse() * axis, rod.LocalScale());
  // Projects the mesh's box on the axis and takes its near end: origin at 2, box centre at -0.5
  // and half length 0.5 give 1.
  return Dot(rod.LocalPosition(), axis) + Dot(box.Center(), stretched) - Dot(box.Extents(), Abs(stretched));
}

}  // namespace

void HydraulicCylinder::Describe(Fields& fields) { VELKOR_FIELDS(fields, rod, anchor); }

void HydraulicCylinder::Awake() {
  if (!rod || !anchor) return;
  const Vec3 reach = Node().InverseTransformPoint(anchor->Position());
  _initialRotation = Node().LocalRotation();
  _axis = reach.Normalized();
  _head = reach.Length();
  _tail = TailOf(*rod, _axis);
  _rodInitialScaleY = rod->LocalScale().y;
}

void HydraulicCylinder::LateUpdate() {
  // A rod of no length would make the division below fail; this also covers an `Awake` that left
  // early.
  if (!rod || !anchor || !Node().Parent() || _head <= _tail) return;
  const Vec3 toAnchor = Node().Parent()->InverseTransformPoint(anchor->Position()) - Node().LocalPosition();
  Node().SetLocalRotation(Quat::FromTo(_initialRotation * _axis, toAnchor.Normalized()) * _initialRotation);

  const float length = Dot(Node().InverseTransformPoint(anchor->Position()), _axis);
  // With the tail at 1 and the head at 2, an anchor at 2.5 gives a stretch of 1.5. For an axis
  // along y, the tail then stays at 1.
  const float stretch = (length - _tail) / (_head - _tail);
  rod->SetLocalPosition(_axis * length);
  rod->SetLocalScale(rod->LocalScale().WithY(stretch * _rodInitialScaleY));
  // Scaling y alone tips a slanted axis: doubled, (0, 0.8, 0.6) points along (0, 1.6, 0.6). This
  // turns it back.
  rod->SetLocalRotation(Quat::FromTo(_axis.WithY(stretch * _axis.y).Normalized(), _axis));
}

}  // namespace velkor
