#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/character/gait.h"
#include "engine/character/grip.h"

namespace velkor {

class Character;

/// The joints of a person, parents first. A model has a node of each name, unturned, with its limbs hanging down.
enum class Bone {
  Hips,
  Chest,
  Head,
  ArmL,
  ForearmL,
  HandL,
  ArmR,
  ForearmR,
  HandR,
  ThighL,
  ShinL,
  FootL,
  ThighR,
  ShinR,
  FootR
};
inline constexpr int BONE_COUNT = 15;

/// Poses the jointed model below its object, without any recorded animation: the legs follow from how the `Character`
/// moves, and the arms from what is in the hand and where that is aimed.
class Figure final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -50;

  Ref<AudioSource> stepSource;
  std::vector<Ref<AudioClip>> stepSounds;  ///< taken in turn

  void Describe(Fields& fields);

  /// A heel lands, as loud as the step is (0..1): louder the faster he goes, and half as loud crouched.
  Signal<float> footfall;
  static float StepLoudness(float speed, float crouching);

  /// What the hands are doing with the prop that has a `Grip`. Whoever works it writes this every frame.
  struct Handling {
    std::optional<Grip::Hold> sight;  ///< none while it is only carried
    Vec3 aimPoint;
    float recoil = 0;  ///< metres
    float reload = 0;  ///< 0..1 of the way through
    bool stowing = false;
  };
  Handling handling;

  void Validate() const override;

  SceneObject& Joint(Bone bone) const { return *_joints[static_cast<int>(bone)]; }
  /// From its parent joint, at rest.
  Vec3 RestOffset(Bone bone) const { return _restOffsets[static_cast<int>(bone)]; }
  void TakeRestPose();
  /// Joins up the bones again where they lie, and eases from there into the usual pose.
  void Reassemble();

  /// Returns the copy of `prefab` that now hangs on the bone.
  Ref<SceneObject> AttachProp(Ref<SceneObject> prefab, Bone bone, const Pose& local);
  void RemoveProp(Ref<SceneObject> prefab);
  Ref<Grip> HeldGrip() const { return _grip; }

 private:
  void Awake() override;
  void LateUpdate() override;

  void Advance(float dt);
  void Step();
  void PoseTrunk();
  void PoseLeg(Bone thigh, float side);
  void SwingArm(Bone arm, float side);
  void PoseGrippingArms(const Grip& grip);
  void Reach(Limb limb, Bone root, const Pose& end, Vec3 bend);
  void Turn(Bone bone, Quat rotation);
  Pose& PoseOf(Bone bone) { return _poses[static_cast<int>(bone)]; }
  void Apply();

  Ref<Character> _character;
  std::array<Ref<SceneObject>, BONE_COUNT> _joints;
  std::array<Vec3, BONE_COUNT> _restOffsets;
  std::vector<Ref<SceneObject>> _props;
  Ref<Grip> _grip;

  // All in this object's space.
  std::array<Pose, BONE_COUNT> _poses;
  Gait _gait;
  Vec3 _velocity;
  float _phase = 0;
  int _nextStepSound = 0;
  float _hipsYaw = 0;
  Vec2 _aimAngles;  ///< pitch and yaw
  Grip::Hold _sight;

  // How far it is in each posture, 0..1.
  float _striding = 0;
  float _crouching = 0;
  float _airborne = 0;
  float _aiming = 0;
  float _stowed = 0;
  float _fallen = 0;
};

}  // namespace velkor
