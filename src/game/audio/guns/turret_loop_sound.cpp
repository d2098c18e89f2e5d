#include "game/audio/guns/turret_loop_sound.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/audio/hearing.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

const RegisterTypes<TurretLoopSound> registered;

constexpr float INSTANT_RANGE = 50;            ///< metres
constexpr float NEAR_FAR_THRESHOLD = 150;      ///< metres
constexpr float SAMPLE_INTERVAL = 0.1f;        ///< seconds
constexpr float SPEED_FOR_DOUBLE_PITCH = 130;  ///< m/s
constexpr float MAX_PITCH_RATIO = 2;

}  // namespace

void TurretLoopSound::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, turret, config, volumeMultiplier, pitchMultiplier);
}

void TurretLoopSound::Validate() const {
  if (pitchMultiplier <= 0) throw FieldError("pitchMultiplier", "must be above 0");
}

void TurretLoopSound::Awake() {
  if (!turret) turret = Node().GetComponentInParent<Turret>();
  if (turret) Listen(turret->startedFiring, [this] { WakeUpdate(UpdateKind::Frame); });
  Listen(FloatingOrigin::Shifted(), &TurretLoopSound::OnOriginShift);
}

void TurretLoopSound::OnDisable() {
  DisableAllAudioSources();
  _fireInfos.clear();
  _isFiring = false;
}

void TurretLoopSound::OnOriginShift(Vec3 delta) {
  for (FireInfo& burst : _fireInfos) {
    for (Sample& sample : burst.samples) sample.position += delta;
  }
}

void TurretLoopSound::Update() {
  const bool firing = config && turret && turret->IsFiring();
  // Most guns are silent most of the time: one that is rests until its turret fires again.
  if (!firing && !_hearing && _fireInfos.empty()) return RestUpdate(UpdateKind::Frame);

  const Viewpoint view = Viewpoint::Current();
  FollowView(view);
  if (firing != std::exchange(_isFiring, firing)) firing ? StartBurst(view) : EndBurst(view);
  if (_fireInfos.empty()) {
    if (!_near.IsPlaying() && !_far.IsPlaying() && !_cockpit.IsPlaying()) DisableAllAudioSources();
    return;
  }
  for (FireInfo& burst : _fireInfos) burst.remainingDelay -= Time::Delta();
  auto& samples = _fireInfos.back().samples;
  if (firing && Time::Now() - samples.back().time >= SAMPLE_INTERVAL) samples.push_back(TakeSample());
  PlayOldestBurst(view);
}

TurretLoopSound::Hearing TurretLoopSound::Classify(const Viewpoint& view) const {
  if (!turret || !view.Follows(turret->Unit())) return Hearing::Bystander;
  return view.isInterior ? Hearing::Cockpit : Hearing::Followed;
}

void TurretLoopSound::ConfigureVoices(const Viewpoint& view) {
  // Many guns never fire, so the sources wait for the first burst.
  if (!_near.Sources().front()) {
    _near.Create(config->near, "Near", Node(), volumeMultiplier);
    _far.Create(config->far, "Far", Node(), volumeMultiplier);
    _cockpit.Create(config->cockpit, "Cockpit", Node(), volumeMultiplier);
  }
  _hearing = Classify(view);
  const bool bystander = _hearing == Hearing::Bystander;
  const bool far = bystander && Distance(view.position, Position()) >= NEAR_FAR_THRESHOLD;
  _near.SetOn(!far && _hearing != Hearing::Cockpit, bystander);
  _far.SetOn(far);
  _cockpit.SetOn(_hearing == Hearing::Cockpit, false);
}

void TurretLoopSound::FollowView(const Viewpoint& view) {
  if (!_hearing || _hearing == Classify(view)) return;
  ConfigureVoices(view);
  if (_fireInfos.empty() || !_fireInfos.front().soundStarted) return;
  for (GunVoice* voice : {&_near, &_far, &_cockpit}) {
    voice->PlayLoopOnly(pitchMultiplier * _fireInfos.front().randomPitch);
  }
}

void TurretLoopSound::DisableAllAudioSources() {
  for (GunVoice* voice : {&_near, &_far, &_cockpit}) voice->SetOn(false);
  _hearing.reset();
}

void TurretLoopSound::StartBurst(const Viewpoint& view) {
  const float delay = view.DelayFrom(Position(), INSTANT_RANGE);
  if (delay == 0 && !_fireInfos.empty()) {
    StopSound();
    _fireInfos.clear();
  }
  _fireInfos.push_back({.fireStartTime = Time::Now(),
                        .originalDelay = delay,
                        .remainingDelay = delay,
                        .randomPitch = SoundRandom().Range(0.97f, 1.03f),
                        .samples = {TakeSample()}});
}

/// The last shot has its own way to travel, which stretches or squeezes what is left by no more than the pitch can.
void TurretLoopSound::EndBurst(const Viewpoint& view) {
  FireInfo& burst = _fireInfos.back();
  const float now = Time::Now();
  const float heardFrom = burst.fireStartTime + burst.originalDelay;
  const float untilLastShot = now + view.DelayFrom(Position(), INSTANT_RANGE) - Max(now, heardFrom);
  const float unheard = Min(now - burst.fireStartTime, burst.originalDelay);
  burst.remainingTime = Clamp(untilLastShot, unheard / MAX_PITCH_RATIO, unheard / GunVoice::MIN_PITCH_RATIO);
  burst.fireEnded = true;
}

TurretLoopSound::Sample TurretLoopSound::TakeSample() const {
  const auto unit = turret->Unit();
  return unit ? Sample{Time::Now(), unit->Position(), unit->Velocity()} : Sample{Time::Now(), Position(), {}};
}

TurretLoopSound::Sample TurretLoopSound::FireInfo::AdvanceTo(float time) {
  while (samples.size() > 1 && samples[1].time <= time) samples.pop_front();
  if (samples.size() == 1) return samples[0];
  const float share = InverseLerp(samples[0].time, samples[1].time, time);
  return {time, Lerp(samples[0].position, samples[1].position, share),
          Lerp(samples[0].velocity, samples[1].velocity, share)};
}

float TurretLoopSound::Doppler(const Viewpoint& view, const Sample& source) const {
  if (Classify(view) != Hearing::Bystander) return 1;
  const auto listener = view.FollowedUnit();
  const Vec3 toListener = ((listener ? listener->Position() : view.position) - source.position).Normalized();
  const float closing = Dot(toListener, source.velocity - (listener ? listener->Velocity() : Vec3{}));
  return Clamp(std::exp2(closing / SPEED_FOR_DOUBLE_PITCH), GunVoice::MIN_PITCH_RATIO, MAX_PITCH_RATIO);
}

void TurretLoopSound::PlayOldestBurst(const Viewpoint& view) {
  FireInfo& burst = _fireInfos.front();
  if (burst.remainingDelay > 0) return;
  const float doppler = Doppler(view, burst.AdvanceTo(Time::Now() - burst.originalDelay));
  _pitchAtStop = pitchMultiplier * burst.randomPitch * doppler;

  if (std::exchange(burst.soundStarted, true)) {
    burst.remainingTime -= Time::Delta();
    for (GunVoice* voice : {&_near, &_far, &_cockpit}) voice->SetLoopPitch(_pitchAtStop);
  } else {
    ConfigureVoices(view);
    for (GunVoice* voice : {&_near, &_far, &_cockpit}) voice->Play(_pitchAtStop);
  }
  if (burst.fireEnded && burst.remainingTime <= 0) {
    StopSound();
    _fireInfos.erase(_fireInfos.begin());
  }
}

void TurretLoopSound::StopSound() const {
  for (const GunVoice* voice : {&_near, &_far, &_cockpit}) voice->Stop(*config, _pitchAtStop);
}

}  // namespace velkor
