/*
 * Runs the balloons, the two aircraft cameras and the ambience of the island, each polling its own
 * state every frame. A popped balloon is destroyed, and the counter learns of it only through its
 * reference turning null, so neither needs to know the other. The cameras place themselves in
 * LateUpdate, and each keeps its own toggle for the C key.
 */
#include "game/devtools/demos/arcade/arcade_scenery.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "game/devtools/demos/arcade/arcade_input.h"

namespace velkor::Arcade {
namespace {

const RegisterTypes<TargetBalloon, BalloonMinigame, JetCamera, OrbitCamera, IslandAudio> registered;

}  // namespace

void TargetBalloon::Describe(Fields& fields) { VELKOR_FIELDS(fields, balloon, balloonString, explosion); }

void TargetBalloon::Damage(float) { Pop(); }

void TargetBalloon::OnTriggerEnter(Collider& other) {
  // A missile answers this message by blowing up, so both it and the balloon go.
  other.Node().SendMessage("Hit");
  Pop();
}

void TargetBalloon::Pop() {
  // Damage and the trigger can both arrive for one balloon; the flag lets only the first spawn an
  // effect. It is set before the balloon is checked, so the string falls even if no balloon was
  // assigned.
  if (exploded) return;
  exploded = true;
  if (!balloon) return;
  SpawnEffect(explosion, balloon->Position(), balloon->Rotation());
  Destroy(balloon);
}

void TargetBalloon::Update() {
  if (exploded && balloonString) balloonString->Move(Vec3::DOWN * (STRING_FALL_SPEED * Time::Delta()));
}

void BalloonMinigame::Describe(Fields& fields) { VELKOR_FIELDS(fields, balloons, win, txt); }

int BalloonMinigame::Popped() const {
  // Destroyed entries stay in the list as null references, which keeps the total unchanged. An
  // entry that was never set counts as popped too.
  return static_cast<int>(std::ranges::count_if(balloons, [](Ref<SceneObject> body) { return !body; }));
}

void BalloonMinigame::Update() {
  const int popped = Popped();
  const auto count = static_cast<int>(balloons.size());
  if (txt) txt->SetText(fmt::format("{}/{}\n<size=12> Balloons Popped </size>", popped, count));
  if (popped == count && win) win->SetActive(true);
}

void JetCamera::Describe(Fields& fields) { VELKOR_FIELDS(fields, target, head, isHeadPosition); }

void JetCamera::LateUpdate() {
  if (Input::WasPressed(Key::C)) isHeadPosition = !isHeadPosition;
  const auto point = isHeadPosition ? head : target;
  if (point) Node().SetPosition(point->Position());
}

void OrbitCamera::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, target, headTarget, rotateSpeed, minZoomDistance, maxZoomDistance, zoomSpeed, distanceAbove,
                thisCam, xRot, yRot);
}

void OrbitCamera::Awake() {
  if (!thisCam) thisCam = GetComponent<Camera>();
  distance = (minZoomDistance + maxZoomDistance) / 2;
}

void OrbitCamera::LateUpdate() {
  if (Input::WasPressed(Key::C)) isHeadTarget = !isHeadTarget;
  if (!target || !headTarget) return;
  const float dt = Time::Delta();
  const float mouseX = Axis("Mouse X"), mouseY = Axis("Mouse Y");

  // Starting from 0, this drops below zero on the first frame that takes time, which is what lets
  // "Horizontal" turn the view before the mouse has moved.
  timeOut -= dt;
  if (mouseX != 0 || mouseY != 0) timeOut = MOUSE_HOLD_SECONDS;
  distance = Clamp(distance - Axis("Mouse ScrollWheel") * zoomSpeed * dt, minZoomDistance, maxZoomDistance);

  // The rotation is reset and rebuilt each frame: heading first, then elevation about the right
  // axis that the heading has already turned. That order keeps the horizon level.
  Node().SetPose((isHeadTarget ? headTarget : target)->Position(), {});
  xRot = Clamp(xRot - rotateSpeed * mouseY * dt, MIN_ELEVATION, MAX_ELEVATION);
  Node().RotateLocal(Quat::AngleAxis(yRot, Vec3::UP));
  Node().RotateWorld(Quat::AngleAxis(xRot, Right()));
  TranslateCamera(CAST_RADIUS, Vec3::UP * distanceAbove - Forward() * distance);

  // The pose is already set, so a new heading shows on the next frame, while the elevation above
  // acts in this one.
  yRot += mouseX * rotateSpeed * dt;
  if (timeOut < 0) yRot += Axis("Horizontal") * 0.5f * rotateSpeed * dt;
  yRot = std::fmod(yRot, 360.0f);
}

void OrbitCamera::TranslateCamera(float radius, Vec3 offset) {
  if (isHeadTarget) return;
  // A zero offset would otherwise divide by zero; it gives no direction and no move.
  const float length = offset.Length();
  const Vec3 direction = length > 0 ? offset / length : Vec3{};
  // Sweeps from the target outwards, so the camera stops short of anything on the default layer
  // instead of ending behind it.
  const auto hit =
      Physics::SphereCast({Position(), direction}, radius, length, {.layers = LayerMask::Of(DEFAULT_LAYER)});
  Node().Move(direction * (hit ? hit->distance : length));
  Node().Move(Up() * distanceAbove);
}

void IslandAudio::Describe(Fields& fields) { VELKOR_FIELDS(fields, altitude, lowAltitude, highAltitude); }

void IslandAudio::Update() {
  const auto view = SceneObject::FindWithTag("MainCamera");
  if (!view) return;
  // At height 25 with altitude 100 the low sound plays at 0.75 and the high one at 0.25; beyond
  // either end one of them is silent.
  const float h = Clamp01(view->Position().y / altitude);
  if (lowAltitude) lowAltitude->volume = 1 - h;
  if (highAltitude) highAltitude->volume = h;
}

}  // namespace velkor::Arcade
