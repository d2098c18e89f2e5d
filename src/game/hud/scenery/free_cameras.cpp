// Two cameras for looking round a scene that has no vehicle.

#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

float KeyAxis(Key positive, Key negative) {
  return static_cast<float>(Input::IsDown(positive) - Input::IsDown(negative));
}
void ToggleCursorLock() { Input::SetCursorLocked(!Input::IsCursorLocked()); }

}  // namespace

/// Flies: W and S pitch, A and D roll, Q and E yaw, R and F lift; Shift boosts, Ctrl brakes, Alt hovers; comma and
/// period set the thrust; T and Space straighten up; Tab gives it the mouse and Y mutes it.
class CameraAircraft final : public Component {
 public:
  bool cursorStartLocked = false;
  bool turbulence = true;
  Vec3 turnFactors = Vec3::ONE;  ///< pitch, yaw and roll
  float thrust = 1;
  float lift = 1;
  float boostFactor = 1;
  float brakeFactor = 1;
  Ref<AudioSource> audioSource;
  Ref<AudioClip> audioClip;  ///< the click of a switch
  float audioPitch = 1;

  void Describe(Fields& fields) {
    VELKOR_FIELDS(fields, cursorStartLocked, turbulence, turnFactors, thrust, lift, boostFactor, brakeFactor,
                  audioSource, audioClip, audioPitch);
  }

 private:
  static constexpr float SPEED = 5;                       // m/s at a thrust of 1
  static constexpr float TURN_RATE = 100;                 // degrees a second
  static constexpr Vec3 TURBULENCE{0.05f, 0.1f, 0.125f};  // of full stick

  void Start() override { Input::SetCursorLocked(cursorStartLocked); }

  void Update() override {
    if (Input::WasPressed(Key::Tab)) ToggleCursorLock();
    if (Input::WasPressed(Key::LeftAlt)) _hovering = !_hovering;
    thrust += static_cast<float>(Input::WasPressed(Key::Period) - Input::WasPressed(Key::Comma));
    if (!audioSource) return;
    if (Input::WasPressed(Key::Y)) std::swap(audioSource->volume, _otherVolume);
    if (Input::WasPressed(Key::Y) || Input::WasPressed(Key::Tab)) audioSource->PlayOneShot(audioClip);
    audioSource->pitch =
        audioPitch + (Input::IsDown(Key::LeftShift) ? 0.5f : 0) - (Input::IsDown(Key::LeftCtrl) ? audioPitch / 2 : 0);
  }

  void FixedUpdate() override {
    if (Input::IsDown(Key::T) || Input::IsDown(MouseButton::Middle)) Node().SetLocalRotation({});
    if (Input::IsDown(Key::Space) || Input::IsDown(MouseButton::Right))
      Node().SetRotation(Quat::Euler(0, Rotation().EulerAngles().y, 0));
    const float pace =
        Time::Delta() * (Input::IsDown(Key::LeftShift) ? 2 : 1) * (Input::IsDown(Key::LeftCtrl) ? 0.25f : 1);
    const Vec3 push{0, KeyAxis(Key::R, Key::F) * lift, _hovering ? 0 : thrust};
    Node().Move(Rotation() * push * (SPEED * pace * boostFactor * brakeFactor));
    Node().RotateLocal(Quat::Euler(Scale(Stick(), turnFactors) * (TURN_RATE * pace)));
  }

  Vec3 Stick() {
    Vec3 stick{KeyAxis(Key::W, Key::S), KeyAxis(Key::E, Key::Q), KeyAxis(Key::A, Key::D)};
    if (Input::IsCursorLocked()) stick += Vec3{0.2f * Input::MouseDelta().y, 0, -0.05f * Input::MouseDelta().x};
    if (turbulence && !_hovering)
      stick += Scale(TURBULENCE, {_random.Range(-1, 1), _random.Range(-1, 1), _random.Range(-1, 1)});
    return stick;
  }

  RandomStream _random;
  bool _hovering = false;
  float _otherVolume = 0;
};

/// Walks with W, A, S and D, looks with the mouse once Tab has locked it, and keeps its height above the ground.
class WalkingCamera final : public Component {
 public:
  bool allowCursor = true;
  std::optional<bool> startLocked;
  float mouseSens = 100;
  float walkSpeed = 3;  ///< m/s
  bool followGround = true;
  float height = 1;
  Key resetKey = Key::Space;  ///< held, it looks straight ahead

  void Describe(Fields& fields) {
    VELKOR_FIELDS(fields, allowCursor, startLocked, mouseSens, walkSpeed, followGround, height, resetKey);
  }

 private:
  static constexpr float PITCH_LIMIT = 70;  // degrees
  static constexpr float AXIS_PER_PIXEL = 0.1f;

  void Start() override {
    if (startLocked) Input::SetCursorLocked(*startLocked);
  }

  void Update() override {
    if (allowCursor && Input::WasPressed(Key::Tab)) ToggleCursorLock();
    const auto ground = followGround ? Physics::Raycast({Position(), Vec3::DOWN}) : std::nullopt;
    if (ground && &ground->collider->Node() != &Node()) Node().SetPosition(Position().WithY(ground->point.y + height));

    const Vec2 look =
        Input::IsCursorLocked() ? Input::MouseDelta() * (AXIS_PER_PIXEL * mouseSens * Time::Delta()) : Vec2{};
    const Vec3 angles = Rotation().EulerAngles();
    const Quat facing =
        Quat::Euler(Clamp(WrapAngle(angles.x) - look.y, -PITCH_LIMIT, PITCH_LIMIT), angles.y + look.x, 0);
    Node().SetRotation(Input::IsDown(resetKey) ? Quat{} : facing);
    Node().Move(Rotation() * Vec3{KeyAxis(Key::D, Key::A), 0, KeyAxis(Key::W, Key::S)} * (walkSpeed * Time::Delta()));
  }
};

namespace {
const RegisterTypes<CameraAircraft, WalkingCamera> registered;
}  // namespace

}  // namespace velkor
