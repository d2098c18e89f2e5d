#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

/// Where an arm of two bones bends to bring its hand from the shoulder to `target`, with its elbow toward `bend`: the
/// elbow, and the point the hand reaches, which is the target unless that lies beyond the arm's reach or within its
/// fold.
struct ArmBend {
  Vec3 elbow;
  Vec3 hand;
};
ArmBend BendArm(Vec3 shoulder, Vec3 target, float upperLength, float forearmLength, Vec3 bend);

/// Keeps a figure's hands on the grips of a gun that turns and elevates under him. The figure is this object; each
/// arm bends at the elbow to reach its grip, and where the grips go past the arms' reach, as when the gun looks high,
/// the figure leans in after them.
class ArmsOnGrips final : public Component {
 public:
  /// One arm, a bone at the shoulder and one at the elbow: each is turned so that the joint below it lies where the
  /// bend puts it.
  struct Arm {
    Ref<SceneObject> upperArm;  ///< under the figure
    Ref<SceneObject> forearm;   ///< under the upper arm
    Ref<SceneObject> hand;      ///< under the forearm
    Ref<SceneObject> grip;

    void Describe(Fields& fields);
  };

  std::vector<Arm> arms;
  Vec3 elbowBend{1, -1, 0};  ///< the way a right elbow points, in the figure's axes; a left one's is mirrored
  float maxLean = 0.4f;      ///< metres the figure may move toward the grips

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void LateUpdate() override;

  void LeanToward();
  void Lay(const Arm& arm) const;

  Vec3 _restPosition;  ///< of the figure, in its parent's space
};

}  // namespace velkor
