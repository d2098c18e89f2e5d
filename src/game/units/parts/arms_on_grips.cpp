#include "game/units/parts/arms_on_grips.h"

#include <cmath>

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<ArmsOnGrips> registered;

constexpr float REACH_SHARE = 0.97f;  ///< of a straight arm, that he reaches before he leans: his elbows stay soft
constexpr int LEAN_STEPS = 3;         ///< each closes most of what is left, the grips lying nearly one way

/// Any direction square to `along`, for an arm that points along its own bend.
Vec3 SquareTo(Vec3 along) {
  const Vec3 side = Cross(along, std::abs(along.y) < 0.9f ? Vec3::UP : Vec3::RIGHT);
  return side.Normalized();
}

/// Of the angle at the shoulder between the upper arm and the line to the hand, by the law of cosines.
float ShoulderCosine(float upperLength, float forearmLength, float reach) {
  if (!(reach > 0 && upperLength > 0)) return 1;
  return Clamp((Square(upperLength) + Square(reach) - Square(forearmLength)) / (2 * upperLength * reach), -1, 1);
}

bool IsWhole(const ArmsOnGrips::Arm& arm) { return arm.upperArm && arm.forearm && arm.hand && arm.grip; }

float UpperLength(const ArmsOnGrips::Arm& arm) { return arm.forearm->LocalPosition().Length(); }
float ForearmLength(const ArmsOnGrips::Arm& arm) { return arm.hand->LocalPosition().Length(); }

/// Axes with their z along `forward` and their y as near `up` as that allows.
Quat Facing(Vec3 forward, Vec3 up, Vec3 otherwise) {
  return Quat::LookRotation(forward, std::abs(Dot(forward.Normalized(), up)) < 0.99f ? up : otherwise);
}

/// Turns a bone so that its child, where it was built, lies along `way`, the bone kept upright.
void Point(SceneObject& bone, Vec3 childAt, Vec3 way, const SceneObject& figure) {
  const Quat built = Facing(childAt, Vec3::UP, Vec3::FORWARD);
  bone.SetRotation(Facing(way, figure.Up(), figure.Forward()) * built.Inverse());
}

}  // namespace

ArmBend BendArm(Vec3 shoulder, Vec3 target, float upperLength, float forearmLength, Vec3 bend) {
  const Vec3 toTarget = target - shoulder;
  const Vec3 along = toTarget.LengthSquared() > 1e-10f ? toTarget.Normalized() : Vec3::FORWARD;
  const float reach = Clamp(toTarget.Length(), std::abs(upperLength - forearmLength), upperLength + forearmLength);
  Vec3 side = bend - along * Dot(bend, along);
  side = side.LengthSquared() > 1e-10f ? side.Normalized() : SquareTo(along);
  const float cosine = ShoulderCosine(upperLength, forearmLength, reach);
  const float sine = std::sqrt(Max(0, 1 - Square(cosine)));
  return {.elbow = shoulder + (along * cosine + side * sine) * upperLength, .hand = shoulder + along * reach};
}

void ArmsOnGrips::Arm::Describe(Fields& fields) { VELKOR_FIELDS(fields, upperArm, forearm, hand, grip); }

void ArmsOnGrips::Describe(Fields& fields) { VELKOR_FIELDS(fields, arms, elbowBend, maxLean); }

void ArmsOnGrips::Awake() { _restPosition = Node().LocalPosition(); }

void ArmsOnGrips::LateUpdate() {
  LeanToward();
  for (const Arm& arm : arms) Lay(arm);
}

/// From where he stands, he moves toward the grips by as much as the farther of them lies past his reach.
void ArmsOnGrips::LeanToward() {
  Node().SetLocalPosition(_restPosition);
  const Vec3 standing = Node().Position();
  Vec3 lean;
  for (int step = 0; step < LEAN_STEPS; ++step) {
    float shortfall = 0;
    Vec3 toGrips;
    for (const Arm& arm : arms) {
      if (!IsWhole(arm)) continue;
      const Vec3 toGrip = arm.grip->Position() - arm.upperArm->Position();
      shortfall = Max(shortfall, toGrip.Length() - REACH_SHARE * (UpperLength(arm) + ForearmLength(arm)));
      toGrips += toGrip;
    }
    if (shortfall <= 0 || toGrips.LengthSquared() < 1e-10f) return;
    lean += toGrips.Normalized() * shortfall;
    if (lean.Length() > maxLean) lean = lean.Normalized() * maxLean;
    Node().SetPosition(standing + lean);
  }
}

void ArmsOnGrips::Lay(const Arm& arm) const {
  if (!IsWhole(arm)) return;
  const float side = arm.upperArm->LocalPosition().x < 0 ? -1 : 1;
  const Vec3 bend = Node().TransformDirection({elbowBend.x * side, elbowBend.y, elbowBend.z});
  const Vec3 shoulder = arm.upperArm->Position();
  const ArmBend laid = BendArm(shoulder, arm.grip->Position(), UpperLength(arm), ForearmLength(arm), bend);
  Point(*arm.upperArm, arm.forearm->LocalPosition(), laid.elbow - shoulder, Node());
  Point(*arm.forearm, arm.hand->LocalPosition(), laid.hand - laid.elbow, Node());
}

}  // namespace velkor
