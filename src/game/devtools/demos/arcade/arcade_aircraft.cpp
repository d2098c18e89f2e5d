/*
 * Switches a demo scene between a helicopter and a jet, and flies the helicopter. Its Update only
 * writes height and speed to the screen, while FixedUpdate reads the controls and applies forces
 * and rotations to the rigidbody. Within a fixed step the horizontal view direction is found
 * first, because both steering and levelling use it; levelling is left out on the ground, and the
 * sound follows last.
 */
#include "game/devtools/demos/arcade/arcade_aircraft.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/screen.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "game/devtools/demos/arcade/arcade_input.h"

namespace velkor::Arcade {
namespace {

const RegisterTypes<SceneUtilities, Helicopter> registered;

constexpr float MIN_FLAT_LENGTH = 1e-5f;

// Not in the middle of a frame whose objects it destroys.
Task<> ReloadAfterFrame(std::string path) {
  co_await EndOfFrame();
  Scenes::Load(path);
}

// Volume and pitch at rest, and what full activity adds.
constexpr float REST_VOLUME = 0.5f, ACTIVE_VOLUME = 0.6f;
constexpr float REST_PITCH = 0.9f, ACTIVE_PITCH = 0.2f;

}  // namespace

void SceneUtilities::Describe(Fields& fields) { VELKOR_FIELDS(fields, helicopter, jet); }

void SceneUtilities::Awake() { Choose(true); }

void SceneUtilities::Update() {
  if (Input::WasPressed(Key::R)) {
    // Started on the world, not on this component, which the reload destroys.
    if (const auto scene = Node().GetScene()) StartWorldTask(ReloadAfterFrame(scene->Path()));
    return;
  }
  if (Input::WasPressed(Key::Digit1)) Choose(true);
  if (Input::WasPressed(Key::Digit2)) Choose(false);
}

void SceneUtilities::Choose(bool helicopterActive) const {
  if (helicopter) helicopter->SetActive(helicopterActive);
  if (jet) jet->SetActive(!helicopterActive);
}

void Helicopter::Describe(Fields& fields) {
  IUnit::Describe(fields);
  VELKOR_FIELDS(fields, playerCanControlNow, liftForce, speed, pitchAngle, maxTurningAngle, camera, groundSpeed,
                heightAGL, audio);
}

void Helicopter::Awake() {
  IUnit::Awake();
  if (!audio) audio = GetComponent<AudioSource>();
}

// Its own start stands in for a unit's: it joins no match.
void Helicopter::Start() {}

void Helicopter::Update() {
  const auto below = Physics::Raycast({Position(), Vec3::DOWN});
  const int height = below ? static_cast<int>(below->distance) : NOTHING_BELOW;
  if (heightAGL) heightAGL->SetText(fmt::format("<size=50>{}</size> <i>m AGL</i>", height));
  const Vec3 velocity = rigidbody ? rigidbody->Velocity() : Vec3{};
  if (groundSpeed) {
    groundSpeed->SetText(fmt::format("<size=50>{}</size> <i>m/s</i>", static_cast<int>(velocity.XZ().Length())));
  }
}

void Helicopter::FixedUpdate() {
  // Steer and Level use the rigidbody unchecked and rely on this return.
  if (!rigidbody) return;
  const float step = Time::Delta();
  const Vec3 flatForward = FlatForward();
  Steer(ReadControls(), flatForward, step);
  if (!grounded) Level(flatForward, step);
  UpdateSound(step);
}

Vec3 Helicopter::FlatForward() const {
  if (!camera) return {};
  const Vec3 flat = camera->Forward().Horizontal();
  // Near zero when the camera looks straight up or down. A zero result takes the forward push out
  // of Steer.
  return flat.Length() < MIN_FLAT_LENGTH ? Vec3{} : flat.Normalized();
}

Helicopter::Controls Helicopter::ReadControls() const {
  if (!playerCanControlNow) return {};
  if (Device::IsTouch()) return {.h = TouchStickX()};
  Controls controls{Axis("Horizontal"), Axis("Vertical"), Axis("Jump"), Axis("Fire3")};
  // Keeps a diagonal no stronger than a single axis: (1, 1) becomes about (0.71, 0.71).
  const Vec2 stick = ClampLength(Vec2{controls.h, controls.v}, 1);
  controls.h = stick.x;
  controls.v = stick.y;
  return controls;
}

void Helicopter::Steer(const Controls& controls, Vec3 flatForward, float step) {
  const float g = Physics::Gravity().y;
  // Gravity's y is negative when it points down, so the second term lifts without any input: at
  // -10 it adds 10 * HOVER_SHARE per unit of mass. The force follows the helicopter's own up axis,
  // so a tilt turns part of it sideways.
  rigidbody->AddForce(Up() * (rigidbody->Mass() * (liftForce * (controls.climb - controls.descend) - HOVER_SHARE * g)));

  const Vec3 right = camera ? camera->Right() : Right();
  const Vec3 ahead = camera ? camera->Forward() : Forward();
  Quat rotation = rigidbody->BodyRotation();
  // Multiplied from the left, the turn is about an axis given in world space, not in the body's
  // own.
  rotation = (Quat::AngleAxis(controls.v * step * pitchAngle, right) * rotation).Normalized();
  rotation = (Quat::AngleAxis(-controls.h * step * pitchAngle, ahead) * rotation).Normalized();
  rigidbody->SetRotation(rotation);

  rigidbody->AddForce(flatForward * (controls.v * speed));
  rigidbody->AddForce(right * (controls.h * speed));
}

void Helicopter::Level(Vec3 flatForward, float step) {
  const Quat present = rigidbody->BodyRotation();
  const Quat level = Quat::LookRotation(flatForward, Vec3::UP);
  // The turn is first capped at maxTurningAngle, and Slerp then takes only the share
  // LEVELLING_RATE * step of it, so a tilt fades over many steps.
  const Quat toward = RotateTowards(present, level, maxTurningAngle);
  rigidbody->SetRotation(Slerp(present, toward, LEVELLING_RATE * step));
}

void Helicopter::UpdateSound(float step) {
  if (!audio) return;
  const float activity = Min(1.0f, std::abs(Axis("Horizontal")) + std::abs(Axis("Vertical")) + std::abs(Axis("Jump")) +
                                       std::abs(Axis("Fire3")));
  // Eases towards the activity: with steps of 0.02 and full activity it goes from 0 to 0.02 in one
  // step and to about 0.64 in fifty, which gives a volume of about 0.88.
  audioIntensity = Lerp(audioIntensity, activity, Min(step, 1));
  const float intensity = Clamp01(audioIntensity);
  audio->volume = REST_VOLUME + ACTIVE_VOLUME * intensity;
  audio->pitch = REST_PITCH + ACTIVE_PITCH * intensity;
}

}  // namespace velkor::Arcade
