/*
 * Carries out the demo's shooting and explosions. A gun spawns rounds that move themselves by ray
 * casts and pass damage up the hierarchy of what they strike. The button picks a missile and a
 * target and hands them to Launch; from then on timed tasks, physics steps and triggers drive the
 * missile to its end. Several events can end the same aircraft or missile, so a flag on each lets
 * the ending run once.
 */
#include "game/devtools/demos/arcade/arcade_weapons.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/effects/particle_system.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/devtools/demos/arcade/arcade_input.h"

namespace velkor::Arcade {
namespace {

const RegisterTypes<Explode, Missile, Bullet, MachineGun, MissileButton> registered;

constexpr float EFFECT_SECONDS = 10;  // long enough for the smoke of any explosion to clear

/// The body of the nearest object above this one that has a body: what carries it.
Ref<Rigidbody> CarrierBody(const SceneObject& object) {
  const auto parent = object.Parent();
  // The search begins at the parent, because the object's own body would otherwise be the nearest
  // one found.
  return parent ? parent->GetComponentInParent<Rigidbody>() : nullptr;
}

}  // namespace

void SendDamage(SceneObject& object, float amount) {
  for (const auto& component : object.Components()) {
    // Damageable is no base of Component, so the cast has to look across the object at run time;
    // components without it give null and are passed over.
    if (auto* target = dynamic_cast<Damageable*>(component.Get())) target->Damage(amount);
  }
}

void SpawnEffect(Ref<SceneObject> effect, Vec3 position, Quat rotation) {
  if (effect) Destroy(Instantiate(effect, position, rotation), EFFECT_SECONDS);
}

void Explode::Describe(Fields& fields) { VELKOR_FIELDS(fields, rb, collideVelocity, explosion, waterLevel); }

void Explode::Awake() {
  if (!rb) rb = GetComponent<Rigidbody>();
}

// The speed that it struck with: after the contact has been solved the body has already lost most of it.
void Explode::OnContactEnter(const Collision& collision) {
  if (collision.relativeVelocity.Length() > collideVelocity) BlowUp();
}

void Explode::Update() {
  if (Position().y < waterLevel) BlowUp();
}

void Explode::BlowUp() {
  // A knock and the water line can both call this. The exchange sets the flag and returns its old
  // value, so a second call stops here.
  if (std::exchange(_blown, true)) return;
  // Children are destroyed with their object, so the camera has to be detached first or the view
  // would go too.
  if (const auto view = Node().GetComponentInChildren<Camera>(Search::IncludeInactive)) view->Node().SetParent({});
  SpawnEffect(explosion, Position(), Rotation());
  Destroy(Node());
}

void Missile::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, timer, trackingAccuracy, speed, drag, explosion, rigidbody, target);
}

void Missile::Awake() {
  if (!rigidbody) rigidbody = GetComponent<Rigidbody>();
}

void Missile::Launch(Ref<SceneObject> newTarget) {
  // Covers a launch that comes before Awake. Without a body the missile is not marked as launched,
  // so it can be tried again.
  if (!rigidbody) rigidbody = GetComponent<Rigidbody>();
  if (_launched || !rigidbody) return;
  _launched = true;
  rigidbody->SetKinematic(false);
  // It leaves with its carrier's motion; its own body, still riding the carrier, would give it none.
  if (const auto carrier = CarrierBody(Node())) rigidbody->SetVelocity(carrier->Velocity());
  // Only now, since CarrierBody finds the carrier through the parent.
  Node().SetParent({});
  target = newTarget;
  // Both timers count from the launch. Whichever step comes after a hit finds the flag set and
  // does nothing.
  StartTask(After(timer, &Missile::Light));
  StartTask(After(LIFETIME, &Missile::Hit));
  if (const auto audio = GetComponent<AudioSource>()) audio->Play();
}

Task<> Missile::After(float seconds, void (Missile::*step)()) {
  // The missile may be destroyed during the wait; the reference then tests as null and the step is
  // not called on a dead object.
  const Ref self(this);
  co_await Seconds(seconds);
  if (self) (self.Get()->*step)();
}

void Missile::Light() {
  if (_hit) return;
  lit = true;
  for (const auto& particles : Node().GetComponentsInChildren<ParticleSystem>()) particles->Play();
  if (!rigidbody) return;
  rigidbody->SetUseGravity(false);
  rigidbody->SetLinearDamping(drag);
}

void Missile::FixedUpdate() {
  if (!lit || _hit) return;
  // A missile launched without a target also ends here, on its first physics step after ignition.
  if (!target || !target->IsActive()) return Hit();
  const Quat aim = Quat::LookRotation(target->Position() - Position(), Vec3::UP);
  // Turns by a share of the angle that is left: 5 at a step of 0.02 s closes a tenth of it, so the
  // turn eases off as the missile lines up.
  rigidbody->SetRotation(Slerp(rigidbody->BodyRotation(), aim, trackingAccuracy * Time::Delta()));
  rigidbody->AddForce(rigidbody->BodyRotation().Forward() * speed);
}

void Missile::OnMessage(std::string_view message) {
  if (message == "Hit") Hit();
  if (message == "Light") Light();
}

void Missile::Hit() {
  // While still carried, triggers and messages cannot set it off.
  if (!_launched || std::exchange(_hit, true)) return;
  SpawnEffect(explosion, Position(), Rotation());
  Destroy(Node());
}

void Bullet::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, speed, deviance, gravity, gravityadd, dir, damageAmount, remnant, hitMatrix, lifetime);
}

void Bullet::Start() {
  auto& random = Random();
  const Vec3 spread{random.Range(-1, 1), random.Range(-1, 1), random.Range(-1, 1)};
  // Added rather than assigned, so velocity given through AddVelocity or InheritVelocity before
  // Start is kept.
  dir += spread * deviance + Forward() * speed;
}

void Bullet::Update() {
  const float dt = Time::Delta();
  _age += dt;
  if (_age > lifetime) return Destroy(Node());
  gravity += gravityadd * dt;
  dir.y -= gravity * dt;
  // A zero velocity has no direction to look along, so the last rotation stays.
  if (dir.Length() > 0) Node().SetRotation(Quat::LookRotation(dir));

  const auto hit = Physics::Raycast({Position(), dir.Normalized()}, dir.Length() * dt, {.layers = hitMatrix});
  if (!hit) return Node().Move(dir * dt);
  // The amount is not shared out: with a damageable component on both the struck object and its
  // parent, each receives all of damageAmount.
  for (Ref<SceneObject> struck = &hit->collider->Node(); struck; struck = struck->Parent()) {
    SendDamage(*struck, damageAmount);
  }
  SpawnEffect(remnant, hit->point, {});
  Destroy(Node());
}

void MachineGun::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, ammo, fireRate, bulletPrefab, bulletsAmountUI, camera, aims, maxAimAngle, audio);
}

void MachineGun::Awake() {
  if (!audio) audio = GetComponent<AudioSource>();
  originalGunAngle = Node().LocalRotation().EulerAngles();
  ShowAmmo();
}

void MachineGun::Update() {
  // Fires at most one round a frame. With a fireRate of 0.5, a shot at 10 s holds the next until
  // the clock has passed 10.5 s.
  if (FireHeld() && Time::Now() > nextFire && ammo > 0) Fire();
  if (FireReleased() && audio && audio->IsPlaying()) audio->Stop();
  if (aims) Aim();
}

void MachineGun::Fire() {
  if (audio && !audio->IsPlaying()) audio->Play();
  --ammo;
  nextFire = Time::Now() + fireRate;
  ShowAmmo();
  if (bulletPrefab) Instantiate(bulletPrefab, Position(), Rotation());
}

void MachineGun::Aim() {
  // Going back to rest first makes the limit count from there each frame. With a limit of 10
  // degrees and a point 30 degrees off, the gun stays at 10; without the reset it would reach 20
  // on the second frame.
  Node().SetLocalRotation(Quat::Euler(originalGunAngle));
  if (!camera) return;
  // A point far along the view, so that a gun mounted beside the camera converges on what it looks
  // at.
  const Vec3 point = camera->Position() + camera->Forward() * AIM_DISTANCE;
  const Quat rest = Rotation();
  Node().SetRotation(RotateTowards(rest, Quat::LookRotation(point - Position(), Vec3::UP), maxAimAngle));
}

void MachineGun::ShowAmmo() const {
  if (bulletsAmountUI) bulletsAmountUI->SetText(fmt::format("{}", ammo));
}

void MissileButton::Describe(Fields& fields) { VELKOR_FIELDS(fields, button, missiles, targets); }

void MissileButton::Awake() {
  if (!button) button = GetComponent<Button>();
  if (button) Listen(button->clicked, &MissileButton::LaunchNext);
}

void MissileButton::LaunchNext() {
  // Takes the first in list order; destroyed, inactive and already launched missiles are skipped.
  const auto carried = std::ranges::find_if(
      missiles, [](Ref<Missile> missile) { return missile && missile->Node().IsActive() && !missile->IsLaunched(); });
  if (carried == missiles.end()) return;
  const Vec3 from = (*carried)->Position();
  Ref<SceneObject> nearest;
  // Squared distances give the same order without a root. If no target is left, nearest stays null
  // and the missile is launched all the same.
  for (const auto& target : targets) {
    if (target && (!nearest || DistanceSquared(target->Position(), from) < DistanceSquared(nearest->Position(), from)))
      nearest = target;
  }
  (*carried)->Launch(nearest);
}

}  // namespace velkor::Arcade
