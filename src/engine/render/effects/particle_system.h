#pragma once

#include <span>
#include <vector>

#include "engine/render/effects/particle_settings.h"
#include "engine/scene/component.h"

namespace velkor {

class Light;
class Material;

/// What becomes of the living particles when a system stops.
enum class StopMode { LetFade, Clear };

/// Whether an order also reaches the systems on the objects below.
enum class Reach { WithChildren, SelfOnly };

/// Smoke, fire, sparks and spray. A particle's path follows from its birth alone, so nothing is moved from frame to
/// frame and a system that nobody sees costs only its births. Sizes and speeds grow with the object's scale. Particles
/// keep their place when the world is shifted, and all systems of one material are drawn together.
class ParticleSystem final : public Component {
 public:
  struct Particle {
    Vec3 origin;    ///< in the system's `space`
    Vec3 velocity;  ///< at birth
    float birth;    ///< on the system's clock
    float lifetime;
    float size;
    float angle;
    float spin;
    float shade;    ///< 0..1, from `color` to `otherColor`
    float variant;  ///< 0..1, picks the flipbook's cell
  };

  // When particles are born.
  bool playOnEnable = true;  ///< starts afresh whenever it is enabled, as a pooled effect must
  bool looping = true;
  float duration = 1;          ///< s, of one cycle
  float delay = 0;             ///< s before the first cycle
  float rateOverTime = 0;      ///< a second
  float rateOverDistance = 0;  ///< a metre that the emitter moves
  std::vector<ParticleBurst> bursts;
  int maxParticles = 500;

  // How they start.
  ParticleShape shape;
  ParticleSpace space = ParticleSpace::World;
  FloatRange lifetime = 1;    ///< s
  FloatRange speed = 0;       ///< m/s
  FloatRange size = 1;        ///< m across
  FloatRange angle{0, 360};   ///< degrees
  FloatRange spin = 0;        ///< degrees a second
  float inheritVelocity = 0;  ///< share of the emitter's

  // How they move.
  float gravity = 0;  ///< share of the earth's; below 0 they rise
  float drag = 0;     ///< a second
  float wind = 0;     ///< share of the weather's wind that carries them

  // How they look. Curves and gradients run over a lifetime, 0..1.
  Ref<Material> material;  ///< none: the sheet that all the usual effects share
  Flipbook flipbook;
  ParticleFacing facing = ParticleFacing::Camera;
  float stretch = 0.03f;  ///< s of motion that a stretched particle covers
  Color color;
  std::optional<Color> otherColor;  ///< each particle lies somewhere between the two
  Gradient colorOverLife;
  Curve sizeOverLife = Curve::Constant(1);
  Curve glow;           ///< light of its own, 1 being a sunlit white; where 0, sun and sky light it
  float additive = 0;   ///< 0 hides what is behind it, 1 only adds to it
  float minPixels = 0;  ///< it never looks smaller than this

  Ref<Light> light;  ///< shines as long as the youngest particle lives, and fades with it
  float lightIntensity = 1;

  void Describe(Fields& fields);
  void Validate() const override;

  /// Starts a cycle, unless it is emitting already; resumes after `Pause` and `Simulate`.
  void Play(Reach reach = Reach::WithChildren);
  void Stop(StopMode mode = StopMode::LetFade, Reach reach = Reach::WithChildren);
  void Pause(Reach reach = Reach::WithChildren);
  void Clear(Reach reach = Reach::WithChildren);

  /// Shows the effect as it is `seconds` after its start, and leaves it paused there.
  void Simulate(float seconds, Reach reach = Reach::WithChildren);

  /// Gives birth at once, whether it is playing or not.
  void Emit(int count);
  void Emit(int count, const Pose& from);

  bool IsEmitting() const { return _emitting; }
  bool IsPaused() const { return _paused; }
  bool IsPlaying() const { return !_paused && IsAlive(Reach::SelfOnly); }

  /// It is emitting, or some of its particles still live.
  bool IsAlive(Reach reach = Reach::WithChildren) const;

  /// Seconds since `Play`.
  float PlayTime() const { return _clock - _startedAt; }

  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  /// Once none of its particles lives, frees the room that they had at the busiest moment so far.
  void ReturnRoom() {
    if (_particles.empty()) _particles.shrink_to_fit();
  }
  std::span<const Particle> Particles() const { return _particles; }
  float AgeOf(const Particle& particle) const { return _clock - particle.birth; }

  /// Where a particle is now and how it moves, in the scene.
  struct Motion {
    Vec3 position;
    Vec3 velocity;
  };
  Motion MotionOf(const Particle& particle) const;

 private:
  friend class EffectWorld;

  void OnEnable() override;
  void OnDisable() override;

  template <class Action>
  void ForEach(Reach reach, Action action);
  void Restart();
  void Advance(float dt);
  void ReadSurroundings();
  void EmitOver(float dt);
  void EmitBursts(float from, float to, const Pose& pose, Vec3 velocity);
  void Spawn(const Pose& from, Vec3 emitterVelocity, float age);
  void RemoveDead();
  void ShineLight();
  void Shift(Vec3 delta);

  /// Asks for what a frame's advance reads, ahead of it.
  void Prefetch() const {
    __builtin_prefetch(this);
    __builtin_prefetch(&light);
    __builtin_prefetch(&_paused);
  }
  /// Then, a little later, where an emitting one stands and its particles, once its own fields have come.
  void PrefetchSurroundings() const {
    if (_paused) return;
    if (_emitting) Node().FetchPlacement();
    if (!_particles.empty()) __builtin_prefetch(_particles.data());
  }

  std::vector<Particle> _particles;
  RandomStream _random;
  float _clock = 0;
  float _startedAt = 0;
  float _cycleTime = 0;  ///< below 0 during the delay
  float _nextDeath = INF;
  float _owed = 0;  ///< the part of a particle that the rates have earned so far
  float _scale = 1;
  Vec3 _wind;
  std::optional<Vec3> _lastPosition;
  bool _emitting = false;
  bool _paused = false;
};

}  // namespace velkor
