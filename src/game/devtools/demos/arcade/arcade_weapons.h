#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class AudioSource;
class Button;
class Camera;
class Rigidbody;
class Text;

namespace Arcade {

/// What a bullet of the demo tells an object that it hits, and each of that object's ancestors.
class Damageable {
 public:
  virtual void Damage(float amount) = 0;

 protected:
  ~Damageable() = default;
};

/// Sends "Damage" to every component of the object that can take it.
void SendDamage(SceneObject& object, float amount);

/// Puts an effect in the scene, and takes it away once it has played.
void SpawnEffect(Ref<SceneObject> effect, Vec3 position, Quat rotation);

/// Blows its object up on a hard knock, or once it is below the water line. A camera on it is left in the scene.
class Explode final : public Component {
 public:
  Ref<Rigidbody> rb;          ///< the one on its object unless set
  float collideVelocity = 0;  ///< m/s of impact above which it blows up
  Ref<SceneObject> explosion;
  float waterLevel = 13;  ///< metres

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;
  void OnContactEnter(const Collision& collision) override;

  void BlowUp();

  bool _blown = false;
};

/// A homing missile carried by an aircraft. Launched, it falls away with its carrier's motion, lights its motor after
/// `timer` and steers for its target; it blows up on the first trigger that it enters, when it loses its target, or
/// 30 s after launch.
class Missile final : public Component {
 public:
  static constexpr float LIFETIME = 30;  ///< seconds from launch

  float timer = 1.5f;          ///< seconds from launch to ignition
  float trackingAccuracy = 5;  ///< turn rate factor
  float speed = 200;           ///< newtons of thrust
  float drag = 2;              ///< linear damping with the motor lit
  Ref<SceneObject> explosion;
  Ref<Rigidbody> rigidbody;  ///< the one on its object unless set
  bool lit = false;
  Ref<SceneObject> target;

  void Describe(Fields& fields);

  void Launch(Ref<SceneObject> target);
  bool IsLaunched() const { return _launched; }

  void Light();
  void Hit();

 private:
  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider&) override { Hit(); }
  void OnMessage(std::string_view message) override;

  Task<> After(float seconds, void (Missile::*step)());

  bool _launched = false;
  bool _hit = false;
};

/// A round that flies under growing gravity. Each frame it casts ahead as far as it moves, so a fast one cannot
/// pass through something thin between two frames.
class Bullet final : public Component {
 public:
  float speed = 0;       ///< m/s at the muzzle
  float deviance = 0;    ///< m/s of random spread on each axis
  float gravity = 0;     ///< m/s² downwards, now
  float gravityadd = 0;  ///< m/s³: how fast that grows
  Vec3 dir;              ///< m/s: its velocity
  float damageAmount = 0;
  Ref<SceneObject> remnant;
  LayerMask hitMatrix;
  float lifetime = 10;  ///< seconds after which a round that has hit nothing is taken away

  void Describe(Fields& fields);

  void AddVelocity(Vec3 v) { dir += v; }
  void InheritVelocity(Vec3 v) { dir += v; }

 private:
  void Start() override;
  void Update() override;

  float _age = 0;
};

/// A machine gun fired by "Fire1": a round every `fireRate` seconds while the trigger is held and it has ammunition,
/// turned toward what the camera looks at when it aims.
class MachineGun final : public Component {
 public:
  static constexpr float AIM_DISTANCE = 300;  ///< metres ahead of the camera

  float nextFire = 0;  ///< game time of the next shot allowed
  Vec3 originalGunAngle;
  int ammo = 1200;
  float fireRate = 0.5f;  ///< seconds between shots
  Ref<SceneObject> bulletPrefab;
  Ref<Text> bulletsAmountUI;
  Ref<Camera> camera;
  bool aims = false;
  float maxAimAngle = 0;   ///< degrees from its rest angle
  Ref<AudioSource> audio;  ///< the firing loop; the one on its object unless set

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;

  void Fire();
  void Aim();
  void ShowAmmo() const;
};

/// A button that launches the next missile still carried at the nearest of its targets that is left.
class MissileButton final : public Component {
 public:
  Ref<Button> button;  ///< the one on its object unless set
  std::vector<Ref<Missile>> missiles;
  std::vector<Ref<SceneObject>> targets;

  void Describe(Fields& fields);

  void LaunchNext();

 private:
  void Awake() override;
};

}  // namespace Arcade
}  // namespace velkor
