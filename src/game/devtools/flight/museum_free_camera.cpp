#include "game/devtools/flight/museum_free_camera.h"

#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/ai/flight/attitude.h"
#include "game/devtools/flight/flight_overlay.h"

namespace velkor {
namespace {

const RegisterTypes<MuseumFreeCamera> registered;

constexpr float MIN_PITCH = -30, MAX_PITCH = 60;        // degrees
constexpr float MIN_DISTANCE = 20, MAX_DISTANCE = 500;  // metres
constexpr float ZOOM_PER_NOTCH = 0.36f;                 // share of the distance
constexpr float STEEP_NOSE = 0.7f;                      // the sine of a pitch of 45 degrees
constexpr float MOVING = 20;                            // m/s over the ground

/// The heading of its nose. A nose that goes over the vertical, in a cobra or a loop, turns that about at once, so
/// that the camera would swing through the aircraft to its front: there the way that it moves is taken instead.
float HeadingToFollow(const SceneObject& target) {
  const auto body = target.GetComponent<Rigidbody>();
  if (std::abs(target.Forward().y) > STEEP_NOSE && body && body->Velocity().Horizontal().Length() > MOVING) {
    return HeadingOf(body->Velocity());
  }
  return target.Rotation().EulerAngles().y;
}

}  // namespace

void MuseumFreeCamera::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, followDistance, followHeight, smoothSpeed, sensitivity, orbitYaw, orbitPitch);
}

void MuseumFreeCamera::AddTarget(Ref<SceneObject> target, std::string name) {
  targets.push_back(target);
  targetNames.push_back(std::move(name));
}

void MuseumFreeCamera::Start() {
  Input::SetCursorLocked(false);
  Input::SetCursorVisible(true);
  Listen(DevOverlay::Drawing(), &MuseumFreeCamera::DrawOverlay);
}

void MuseumFreeCamera::LateUpdate() {
  if (targets.empty()) return;
  const int step = Input::WasPressed(Key::RightArrow) - Input::WasPressed(Key::LeftArrow);
  currentTarget = Modulo(currentTarget + step, static_cast<int>(targets.size()));
  const auto target = targets[currentTarget];
  if (!target) return;

  ReadMouse();
  const Quat orbit = Quat::Euler(orbitPitch, HeadingToFollow(*target) + orbitYaw, 0);
  const Vec3 wanted = target->Position() + orbit * Vec3{0, followHeight, -followDistance};
  Node().SetPosition(Lerp(Position(), wanted, smoothSpeed * Time::Delta()));
  Node().LookAt(target->Position());
}

void MuseumFreeCamera::ReadMouse() {
  if (Input::IsDown(MouseButton::Right)) {
    orbitYaw += Input::MouseDelta().x * sensitivity;
    orbitPitch = Clamp(orbitPitch - Input::MouseDelta().y * sensitivity, MIN_PITCH, MAX_PITCH);
  }
  if (const float notches = Input::Scroll().y; notches != 0) {
    followDistance = Clamp((1 - ZOOM_PER_NOTCH * notches) * followDistance, MIN_DISTANCE, MAX_DISTANCE);
  }
}

void MuseumFreeCamera::DrawOverlay() const {
  if (targets.empty()) return;
  const std::string name =
      currentTarget < std::ssize(targetNames) ? targetNames[currentTarget] : fmt::format("Aircraft {}", currentTarget);
  FlightOverlay::Write({10, 10}, "< > : Switch target  |  Mouse: Orbit  |  Scroll: Distance");
  FlightOverlay::Write({10, 28}, fmt::format("Target: [{}/{}] {}", currentTarget + 1, targets.size(), name), {}, 2);
}

}  // namespace velkor
