/*
 * Start reads the angle at which the object stands round its target, and Update turns that angle
 * on and eases the object toward the matching point of the circle.
 */
#include "game/devtools/utilities/orbit_around_object.h"

#include <cmath>

#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor::Drelloc::Utilities {
namespace {

const RegisterTypes<OrbitAroundObject> registered;

}  // namespace

void OrbitAroundObject::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, target, orbitSpeed, orbitSmoothness, orbitDistance);
}

void OrbitAroundObject::Start() {
  if (!target) return;
  const Vec3 from = Position() - target->Position();
  currentAngle = std::atan2(from.z, from.x) * RAD_TO_DEG;
}

void OrbitAroundObject::Update() {
  if (!target) return;
  currentAngle += orbitSpeed * Time::Delta();
  const float radians = currentAngle * DEG_TO_RAD;
  const Vec3 goal = target->Position() + Vec3{std::cos(radians), 0, std::sin(radians)} * orbitDistance;
  // Min holds the share at 1, so a long frame cannot carry the object past its goal: at smoothness
  // 5, a frame of 0.1 s covers half the way and one of 0.5 s all of it.
  Node().SetPosition(Lerp(Position(), goal, Min(1.0f, Time::Delta() * orbitSmoothness)));
}

}  // namespace velkor::Drelloc::Utilities
