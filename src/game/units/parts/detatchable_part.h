#pragma once

#include <span>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class IUnit;
class Rigidbody;

enum class DetachablePartType { Generic, Aileron };

/// A piece of an aircraft that can break off and tumble away, trailing smoke. It leaves a dead weight behind that drags
/// at the airframe, and pulls it into a roll if it was an aileron.
class SimpleDetatchablePart final : public Component {
 public:
  Ref<IUnit> parent;                                         ///< the nearest above it unless set
  std::vector<Ref<SceneObject>> attatchedPartsButSeperated;  ///< not below it, but falling with it
  bool bigFire = false;                                      ///< it burns, where others only smoke
  Ref<SceneObject> smokePoint;                               ///< its own object unless set
  DetachablePartType partType = DetachablePartType::Generic;

  void Describe(Fields& fields);

  /// The first of equals; none of an empty list.
  static Ref<SimpleDetatchablePart> Nearest(std::span<const Ref<SimpleDetatchablePart>> parts, Vec3 point);

  bool IsDetached() const { return _detached; }
  void Detatch(Vec3 velocity);

  /// Puts everything back as it was built.
  void ResetForReplay();

 private:
  struct Place {
    Ref<SceneObject> piece;
    Ref<SceneObject> parent;
    Pose local;
  };

  void Awake() override;
  void LeavePayload();
  Ref<SceneObject> SpawnSmoke(bool fire) const;

  bool _detached = false;
  std::vector<Place> _places;  ///< its own, and those of the separate pieces
  Ref<SceneObject> _payloadObject;
  Ref<SceneObject> _smoke;
};

/// Marks a collider as a piece that comes loose when the killing round strikes it.
class DetatchablePart final : public Component {
 public:
  Ref<SceneObject> attatchedPartButSeperated;

  void Describe(Fields& fields);

  void Detatch(Vec3 velocity, Vec3 hitPoint = {}, Vec3 impulse = {});
};

}  // namespace velkor
