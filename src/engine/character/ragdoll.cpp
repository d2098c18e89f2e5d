/*
 * Swaps a figure between its own posing and a set of jointed bodies. Starting disables the
 * character and the figure, gives each listed bone a body and a capsule, joins them in the rest
 * pose, and then puts them back as they were with the velocity they had. Recovering destroys what
 * was added and hands the bones back to the figure. The list of colliders doubles as the flag for
 * which state it is in.
 */
#include "engine/character/ragdoll.h"

#include "engine/character/character.h"
#include "engine/character/figure.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"

namespace velkor {

// One body of the ragdoll. The root names itself as its parent, by which `AddJoint` knows to leave
// it without a joint.
struct Ragdoll::Segment {
  Bone bone;
  Bone parent;
  float massShare;
  float length;  ///< metres up from its joint; a limb hangs down
  float radius;
  float swing;  ///< degrees; of a hinge, to one side only
  bool hinged = false;
};

namespace {

const RegisterTypes<Ragdoll> registered;

constexpr float TWIST_LIMIT = 30;      // degrees
constexpr float LIMPNESS_DAMPING = 3;  // per second
constexpr float FRICTION = 1;

}  // namespace

void Ragdoll::Describe(Fields& fields) { VELKOR_FIELDS(fields, mass); }

void Ragdoll::StartRagdoll(Vec3 shove) {
  using enum Bone;
  // The mass shares add up to 1, so the bodies together weigh `mass`.
  static constexpr Segment SEGMENTS[] = {
      {Hips, Hips, 0.2f, 0, 0.14f, 0},
      {Chest, Hips, 0.26f, 0.42f, 0.16f, 30},
      {Head, Chest, 0.08f, 0.26f, 0.12f, 35},
      // An arm swings on over the head to the ground: stopped short of that, one flung up stays propped on its limit.
      {ArmL, Chest, 0.04f, -0.3f, 0.05f, 170},
      {ArmR, Chest, 0.04f, -0.3f, 0.05f, 170},
      {ForearmL, ArmL, 0.03f, -0.34f, 0.045f, -130, true},
      {ForearmR, ArmR, 0.03f, -0.34f, 0.045f, -130, true},
      {ThighL, Hips, 0.1f, -0.43f, 0.08f, 70},
      {ThighR, Hips, 0.1f, -0.43f, 0.08f, 70},
      {ShinL, ThighL, 0.06f, -0.48f, 0.065f, 110, true},
      {ShinR, ThighR, 0.06f, -0.48f, 0.065f, 110, true},
  };
  if (IsRagdoll()) return;
  Figure& figure = *GetComponent<Figure>();
  const auto character = GetComponent<Character>();
  // Read before the character is disabled, so that the fall carries on its movement.
  const Vec3 velocity = character->GroundVelocity();
  character->SetEnabled(false);
  figure.SetEnabled(false);

  // A joint's limits count from the pose in which it is made.
  std::array<Pose, BONE_COUNT> poses;
  // The current poses are set aside while the joints are made at rest, and put back afterwards;
  // otherwise the limits would count from whatever pose the figure fell in.
  for (int bone = 0; bone < BONE_COUNT; ++bone) poses[bone] = figure.Joint(static_cast<Bone>(bone)).GetPose();
  figure.TakeRestPose();
  // All bodies come before any joint, since a joint looks up the body of its parent.
  for (const Segment& segment : SEGMENTS) AddBody(figure, segment);
  for (const Segment& segment : SEGMENTS) AddJoint(figure, segment);
  for (int bone = 0; bone < BONE_COUNT; ++bone) figure.Joint(static_cast<Bone>(bone)).SetPose(poses[bone]);

  for (const Segment& segment : SEGMENTS) {
    const bool shoved = segment.bone == Chest || segment.bone == Head;
    figure.Joint(segment.bone).GetComponent<Rigidbody>()->SetVelocity(shoved ? velocity + shove : velocity);
  }
}

void Ragdoll::AddBody(const Figure& figure, const Segment& segment) {
  SceneObject& bone = figure.Joint(segment.bone);
  // The bones become siblings, so that no body is carried along by the transform of another.
  bone.SetParent(Node());

  const auto body = bone.AddComponent<Rigidbody>();
  body->SetMass(mass * segment.massShare);
  body->SetAngularDamping(LIMPNESS_DAMPING);
  body->SetInterpolate(true);
  const auto capsule = bone.AddComponent<CapsuleCollider>();
  // The capsule is centred halfway along the bone and is never shorter than it is wide: the hips,
  // of length 0, get a ball 0.28 m across.
  capsule->SetShape(Vec3::UP * (segment.length / 2), segment.radius, Max(std::abs(segment.length), 2 * segment.radius));
  capsule->SetSurface(FRICTION, 0);

  _colliders.push_back(capsule);
  _added.insert(_added.end(), {body, capsule});
}

void Ragdoll::AddJoint(const Figure& figure, const Segment& segment) {
  if (segment.bone == segment.parent) return;
  SceneObject& bone = figure.Joint(segment.bone);
  Ref<Joint> joint;
  if (segment.hinged) {
    const auto hinge = bone.AddComponent<HingeJoint>();
    // The sign picks the side: -130 allows -130..0 for an elbow, and 110 allows 0..110 for a knee.
    hinge->SetLimits(Min(segment.swing, 0), Max(segment.swing, 0));
    joint = hinge;
  } else {
    const auto ball = bone.AddComponent<BallJoint>();
    ball->swingLimit = segment.swing;
    ball->twistLimit = TWIST_LIMIT;
    ball->SetAxis(Vec3::UP);
    joint = ball;
  }
  joint->SetConnectedBody(figure.Joint(segment.parent).GetComponent<Rigidbody>());
  _added.push_back(joint);
}

void Ragdoll::StartRecover() {
  if (!IsRagdoll()) return;
  // Newest first, so the joints go before the bodies that they connect.
  for (; !_added.empty(); _added.pop_back()) DestroyImmediate(_added.back());
  _colliders.clear();

  const auto figure = GetComponent<Figure>();
  figure->Reassemble();
  figure->SetEnabled(true);
  GetComponent<Character>()->SetEnabled(true);
}

}  // namespace velkor
