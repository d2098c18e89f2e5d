/*
 * Poses a jointed body in code each frame: joint poses are worked out in the object's space, and
 * Apply then turns them into local ones and writes them to the joints. The order of Bone carries
 * the scheme, since parents come before children and the three joints of a limb follow one
 * another. Without a Character on the object, LateUpdate leaves the joints alone.
 */
#include "engine/character/figure.h"

#include "engine/character/character.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<Figure> registered;

using enum Bone;
// Indexed by Bone. The hips name themselves as parent, so the loops treat bone 0 apart or start at
// 1.
constexpr Bone PARENTS[BONE_COUNT] = {Hips,     Hips, Chest,  Chest, ArmL, ForearmL, Chest, ArmR,
                                      ForearmR, Hips, ThighL, ShinL, Hips, ThighR,   ShinR};
constexpr float GETTING_UP_SECONDS = 0.5f;

constexpr Bone ParentOf(int bone) { return PARENTS[bone]; }

}  // namespace

void Figure::Describe(Fields& fields) { VELKOR_FIELDS(fields, stepSource, stepSounds); }

void Figure::Validate() const {
  for (int bone = 0; bone < BONE_COUNT; ++bone) {
    const std::string_view name = EnumName(static_cast<Bone>(bone));
    if (!Node().FindDescendant(name)) throw FieldError(name, "is a joint that the model lacks");
  }
}

void Figure::Awake() {
  _character = GetComponent<Character>();
  for (int bone = 0; bone < BONE_COUNT; ++bone) {
    _joints[bone] = Node().FindDescendant(EnumName(static_cast<Bone>(bone)));
    // Read just once, so the joints must still be at rest, each under its parent, when this runs.
    _restOffsets[bone] = _joints[bone]->LocalPosition();
  }
}

void Figure::TakeRestPose() {
  for (int bone = 0; bone < BONE_COUNT; ++bone) {
    const SceneObject& parent = bone == 0 ? Node() : Joint(ParentOf(bone));
    // The parent has already been put back by an earlier pass, so its children land in the right
    // place.
    _joints[bone]->SetPose(parent.TransformPoint(_restOffsets[bone]), Rotation());
  }
}

void Figure::Reassemble() {
  for (int bone = 1; bone < BONE_COUNT; ++bone) _joints[bone]->SetParent(Joint(ParentOf(bone)));
  // Makes Apply ease from where the joints lie instead of setting them at once.
  _fallen = 1;
}

Ref<SceneObject> Figure::AttachProp(Ref<SceneObject> prefab, Bone bone, const Pose& local) {
  const Pose pose = Joint(bone).GetPose() * local;
  const auto prop = Instantiate(prefab, pose.position, pose.rotation, Joint(bone));
  if (!prop) return {};
  _props.push_back(prop);
  if (const auto grip = prop->GetComponent<Grip>()) {
    _grip = grip;
    _stowed = 1;
  }
  return prop;
}

void Figure::RemoveProp(Ref<SceneObject> prefab) {
  // Props destroyed elsewhere leave empty references in the list, which are passed over.
  const auto found = std::ranges::find_if(_props, [&](auto prop) { return prop && prop->SourceTemplate() == prefab; });
  if (found == _props.end()) return;
  // The grip may belong to another prop, so it is let go only when it sits under this one.
  // LateUpdate then goes back to swinging the arms.
  if (_grip && _grip->Node().IsUnder(**found)) _grip = {};
  (*found)->SetActive(false);
  Destroy(*found);
  _props.erase(found);
}

void Figure::LateUpdate() {
  if (!_character) return;
  Advance(Time::Delta());
  PoseTrunk();
  PoseLeg(ThighL, -1);
  PoseLeg(ThighR, 1);
  if (_grip) {
    PoseGrippingArms(*_grip);
  } else {
    SwingArm(ArmL, -1);
    SwingArm(ArmR, 1);
  }
  Apply();
}

/// Its parent has been posed.
void Figure::Turn(Bone bone, Quat rotation) {
  // The position comes from the parent's pose of this frame, so a limb has to be turned from root
  // to tip.
  PoseOf(bone) = {PoseOf(ParentOf(static_cast<int>(bone))) * RestOffset(bone), rotation};
}

void Figure::Reach(Limb limb, Bone root, const Pose& end, Vec3 bend) {
  // Relies on the numbering of Bone: from ArmL, 3, the forearm is 4 and the hand 5.
  const auto middle = static_cast<Bone>(static_cast<int>(root) + 1),
             tip = static_cast<Bone>(static_cast<int>(root) + 2);
  // Only places the root, whose position the solver needs; its rotation is replaced once the limb
  // is solved.
  Turn(root, {});
  const LimbPose solved = SolveLimb(limb, RestOffset(middle).Length(), RestOffset(tip).Length(),
                                    end.position - PoseOf(root).position, bend);
  Turn(root, solved.upper);
  Turn(middle, solved.lower);
  // The tip takes the rotation of the end, but its position follows from the two bones above it.
  Turn(tip, end.rotation);
}

void Figure::Apply() {
  // Getting up, each frame closes its share of the way that is left.
  const float step = Time::Delta() / GETTING_UP_SECONDS;
  // With steps of 0.1 the shares run 1/10, 1/9, 1/8 and so on up to 1, which makes the approach
  // even and ends it exactly on the pose. Once _fallen is 0, the share stays 1.
  const float share = _fallen > step ? step / _fallen : 1;
  _fallen = Max(_fallen - step, 0);

  for (int bone = 0; bone < BONE_COUNT; ++bone) {
    SceneObject& joint = *_joints[bone];
    const Pose local = bone == 0 ? _poses[0] : PoseOf(ParentOf(bone)).Inverse() * _poses[bone];
    joint.SetLocalPosition(Lerp(joint.LocalPosition(), local.position, share));
    joint.SetLocalRotation(Lerp(joint.LocalRotation(), local.rotation, share));
  }
}

}  // namespace velkor
