/*
 * Gives birth to particles, drops the dead, and computes where a living one is from its birth
 * values and the system's clock. Advance moves the clock, removes the dead and lets EmitOver turn
 * elapsed time and travel into births, which end in Spawn. Restart begins a run, and the public
 * orders reach the systems below through ForEach. _nextDeath is never later than the first death
 * due, so the list is scanned only when one may have fallen due.
 */
#include "engine/render/effects/particle_system.h"

#include "engine/render/effects/effect_world.h"
#include "engine/render/environment/sky.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<ParticleSystem> registered;

constexpr float EARTH_GRAVITY = 9.81f;
// Below this MotionOf leaves drag out, as its other formula divides by it.
constexpr float NEGLIGIBLE_DRAG = 0.01f;
constexpr float SIMULATE_STEP = 1 / 20.0f;

/// An emitter that seems to move faster than this, in m/s, was put somewhere else and leaves nothing on the way.
constexpr float TELEPORT_SPEED = 6000;

}  // namespace

void ParticleSystem::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, playOnEnable, looping, duration, delay, rateOverTime, rateOverDistance, bursts, maxParticles);
  VELKOR_FIELDS(fields, shape, space, lifetime, speed, size, angle, spin, inheritVelocity, gravity, drag, wind);
  VELKOR_FIELDS(fields, material, flipbook, facing, stretch, color, otherColor, colorOverLife, sizeOverLife, glow);
  VELKOR_FIELDS(fields, additive, minPixels, light, lightIntensity);
}

void ParticleSystem::Validate() const {
  if (duration <= 0) throw FieldError("duration", "must be above 0");
  // The ends of a range may come in either order, so the smaller is tested. ShineLight divides by
  // the lifetime.
  if (Min(lifetime.min, lifetime.max) <= 0) throw FieldError("lifetime", "must be above 0");
  if (flipbook.columns < 1 || flipbook.count < 1 || flipbook.first < 0 ||
      flipbook.first + flipbook.count > flipbook.columns * flipbook.rows) {
    throw FieldError("flipbook", "its cells must lie on the sheet");
  }
}

void ParticleSystem::OnEnable() {
  EffectWorld& effects = EffectWorld::Get();
  effects.particleSystems.push_back(this);
  _random = RandomStream(effects.NextSeed());
  if (playOnEnable) Restart();
}

void ParticleSystem::OnDisable() {
  std::erase(EffectWorld::Get().particleSystems, this);
  Stop(StopMode::Clear, Reach::SelfOnly);
  // The list is empty by now, so this switches the light off.
  ShineLight();
}

template <class Action>
void ParticleSystem::ForEach(Reach reach, Action action) {
  if (reach == Reach::SelfOnly || Node().ChildCount() == 0) return action(*this);
  for (const Ref<ParticleSystem>& system : Node().GetComponentsInChildren<ParticleSystem>()) action(*system);
}

void ParticleSystem::Play(Reach reach) {
  ForEach(reach, [](ParticleSystem& system) {
    // A paused system with births to come or particles left goes on where it stood; one with
    // neither starts afresh.
    const bool resumes = system._paused && system.IsAlive(Reach::SelfOnly);
    if (!resumes && !system._emitting && system.IsActiveAndEnabled()) system.Restart();
    // Forgetting the last position keeps the way moved during the pause from counting as travel.
    // After a Restart the flag is already down and nothing happens here.
    if (std::exchange(system._paused, false)) system._lastPosition.reset();
  });
}

void ParticleSystem::Stop(StopMode mode, Reach reach) {
  ForEach(reach, [mode](ParticleSystem& system) {
    // The pause is lifted too, so a system left to fade counts as playing until its last particle
    // is gone.
    system._emitting = system._paused = false;
    if (mode == StopMode::Clear) system._particles.clear();
  });
}

void ParticleSystem::Pause(Reach reach) {
  ForEach(reach, [](ParticleSystem& system) { system._paused = true; });
}

void ParticleSystem::Clear(Reach reach) {
  ForEach(reach, [](ParticleSystem& system) { system._particles.clear(); });
}

void ParticleSystem::Simulate(float seconds, Reach reach) {
  ForEach(reach, [seconds](ParticleSystem& system) {
    system._particles.clear();
    system.Restart();
    // A step of no length gives no births, but takes in the emitter's position, scale and wind.
    system.Advance(0);
    // 0.12 s is run as steps of 0.05, 0.05 and 0.02, and a system that dies on the way ends the
    // loop early.
    for (float left = seconds; left > 0 && system.IsAlive(Reach::SelfOnly); left -= SIMULATE_STEP) {
      system.Advance(Min(left, SIMULATE_STEP));
    }
    system._paused = true;
  });
}

void ParticleSystem::Emit(int count) { Emit(count, Node().GetPose()); }

void ParticleSystem::Emit(int count, const Pose& from) {
  if (!IsActiveAndEnabled()) return;
  // These births may come without any Advance before them, so scale and wind are read here as
  // well.
  ReadSurroundings();
  for (int i = 0; i < count; ++i) Spawn(from, {}, 0);
}

bool ParticleSystem::IsAlive(Reach reach) const {
  if (_emitting || !_particles.empty()) return true;
  if (reach == Reach::SelfOnly) return false;
  return std::ranges::any_of(Node().GetComponentsInChildren<ParticleSystem>(),
                             [](const Ref<ParticleSystem>& system) { return system->IsAlive(Reach::SelfOnly); });
}

ParticleSystem::Motion ParticleSystem::MotionOf(const Particle& particle) const {
  Motion start{particle.origin, particle.velocity};
  if (space == ParticleSpace::Local) {
    const Pose pose = Node().GetPose();
    // The present pose is applied to the birth values, so local particles turn and travel with the
    // object, while gravity and wind keep to the scene's axes.
    start = {pose * particle.origin, pose.rotation * particle.velocity};
  }
  const float age = AgeOf(particle);
  const Vec3 pull = Vec3::DOWN * (gravity * EARTH_GRAVITY);
  if (drag < NEGLIGIBLE_DRAG) {
    const Vec3 velocity = start.velocity + _wind;
    return {start.position + velocity * age + pull * (age * age / 2), velocity + pull * age};
  }
  // With drag the velocity settles at this value: gravity 1 and drag 2 give a fall of 4.905 m/s,
  // plus the wind.
  const Vec3 terminal = pull / drag + _wind;
  const Vec3 excess = start.velocity - terminal;
  const float remaining = std::exp(-drag * age);
  // What the birth velocity has beyond the terminal one decays exponentially, and the factor on
  // excess is that decay summed over the age. At age 0 this gives back the start.
  return {start.position + terminal * age + excess * ((1 - remaining) / drag), terminal + excess * remaining};
}

void ParticleSystem::Restart() {
  // Living particles date their births by this clock, so it goes back to 0 only when there are
  // none; otherwise _startedAt keeps PlayTime right.
  if (_particles.empty()) {
    _clock = 0;
    _nextDeath = INF;
  }
  _startedAt = _clock;
  _cycleTime = -delay;
  _owed = 0;
  _lastPosition.reset();
  _emitting = true;
  _paused = false;
}

void ParticleSystem::Advance(float dt) {
  if (!IsAlive(Reach::SelfOnly)) return;
  _clock += dt;
  // The dead go before new births, which frees their places under maxParticles in the same step.
  if (_clock >= _nextDeath) RemoveDead();
  if (_emitting) EmitOver(dt);
}

void ParticleSystem::ReadSurroundings() {
  // The x scale stands for all axes, and its absolute value keeps sizes positive on a mirrored
  // object.
  _scale = std::abs(Node().WorldScale().x);
  // Paths are reckoned from birth, so a change of wind under living particles would throw them sideways.
  if (_particles.empty()) _wind = wind != 0 && Sky::Instance ? Sky::Instance->Wind() * wind : Vec3{};
}

void ParticleSystem::EmitOver(float dt) {
  ReadSurroundings();
  const Pose pose = Node().GetPose();
  // Without a last position, as after Restart, the travel is zero and distance earns nothing.
  Vec3 travel = pose.position - _lastPosition.value_or(pose.position);
  // At a step of 0.02 s the limit is 120 m. With a step of 0 any movement is dropped.
  if (travel.Length() > TELEPORT_SPEED * dt) travel = {};
  _lastPosition = pose.position;
  const Vec3 velocity = dt > 0 ? travel / dt : Vec3{};

  const float from = _cycleTime;
  _cycleTime += dt;
  if (_cycleTime < 0) return;
  EmitBursts(from, _cycleTime, pose, velocity);

  // Each is born at its own moment in the frame, where the emitter then was, so that a fast one leaves no clumps.
  const float span = (looping ? _cycleTime : Min(_cycleTime, duration)) - Max(from, 0);
  // Distance counts in units of the object's scale, so an emitter of scale 2 leaves half as many
  // particles a metre. The floor prevents a division by zero.
  const float earned = rateOverTime * span + rateOverDistance * travel.Length() / Max(_scale, 0.01f);
  // The cap also bounds the loop below after a long step.
  _owed = Min(_owed + earned, static_cast<float>(maxParticles));
  while (_owed >= 1 && earned > 0) {
    _owed -= 1;
    // With 0.4 owed and 2 earned, births fall at 0.7 and 0.2 of the step ago, and 0.4 is carried
    // over. The test for earned above 0 guards this division.
    const float ago = Clamp01(_owed / earned);
    Spawn({pose.position - travel * ago, pose.rotation}, velocity, dt * ago);
  }

  if (_cycleTime < duration) return;
  _emitting = looping;
  // With a duration of 1, a step from 0.98 to 1.03 goes on at 0.03, and a looping system then
  // fires the bursts that lie between 0 and 0.03.
  _cycleTime = std::fmod(_cycleTime, duration);
  if (looping) EmitBursts(0, _cycleTime, pose, velocity);
}

void ParticleSystem::EmitBursts(float from, float to, const Pose& pose, Vec3 velocity) {
  for (const ParticleBurst& burst : bursts) {
    // The start is included and the end is not, so a burst on the border of two steps fires in the
    // second alone.
    if (burst.time < from || burst.time >= to) continue;
    for (int i = 0; i < burst.count; ++i) Spawn(pose, velocity, 0);
  }
}

void ParticleSystem::Spawn(const Pose& from, Vec3 emitterVelocity, float age) {
  if (ParticleCount() >= maxParticles) return;
  const Ray path = shape.Draw(_random);
  Particle particle{
      .origin = from * (path.origin * _scale),
      .velocity = from.rotation * path.direction * (speed.Draw(_random) * _scale),
      .birth = _clock - age,
      .lifetime = lifetime.Draw(_random),
      .size = size.Draw(_random) * _scale,
      .angle = angle.Draw(_random),
      .spin = spin.Draw(_random),
      .shade = _random.Value(),
      .variant = _random.Value(),
  };
  if (space == ParticleSpace::Local) {
    // It rides with the emitter, so the way that the emitter has come since its birth does not count.
    const Pose toLocal = Node().GetPose().Inverse();
    // EmitOver set the birth back by the travel since then; velocity times age is that same
    // stretch and cancels it.
    particle.origin = toLocal * (particle.origin + emitterVelocity * age);
    particle.velocity = toLocal.rotation * particle.velocity;
  } else {
    particle.velocity += emitterVelocity * inheritVelocity;
  }
  _nextDeath = Min(_nextDeath, particle.birth + particle.lifetime);
  _particles.push_back(particle);
}

void ParticleSystem::RemoveDead() {
  _nextDeath = INF;
  // Those that remain keep their order, so the last entry is still the one spawned last, which
  // ShineLight reads. The same pass finds the next death.
  std::erase_if(_particles, [this](const Particle& particle) {
    const float death = particle.birth + particle.lifetime;
    if (death > _clock) _nextDeath = Min(_nextDeath, death);
    return death <= _clock;
  });
}

void ParticleSystem::ShineLight() {
  if (!light) return;
  if (light->IsEnabled() == _particles.empty()) light->SetEnabled(!_particles.empty());
  if (_particles.empty()) return;
  const Particle& youngest = _particles.back();
  // The fade is quadratic: halfway through the life a quarter is left. The shade, fixed at birth,
  // varies it between 0.8 and 1.
  light->intensity = lightIntensity * Square(1 - AgeOf(youngest) / youngest.lifetime) * Lerp(0.8f, 1, youngest.shade);
}

void ParticleSystem::Shift(Vec3 delta) {
  // Otherwise the next step would take the shift for travel.
  if (_lastPosition) *_lastPosition += delta;
  if (space == ParticleSpace::Local) return;
  for (Particle& particle : _particles) particle.origin += delta;
}

}  // namespace velkor
