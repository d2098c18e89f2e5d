#include "game/audio/sound_manager.h"

#include <ranges>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_group.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/ui.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/effects/sound_set.h"
#include "game/weapons/missiles/missile_whiz.h"
#include "game/weapons/munition_events.h"

namespace velkor {
namespace {

const RegisterTypes<SoundManager> registered;

// Metres from the camera.
constexpr float INSTANT_RANGE = 300;
constexpr float COCKPIT_LAYER_RANGE = 10;
constexpr float NEAR_LAYER_RANGE = 200;
constexpr float FAR_LAYER_START = 100;

constexpr float CUE_VOLUME = 0.4f;
constexpr float RETURN_MARGIN = 0.05f;  ///< seconds

}  // namespace

void SoundManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, gunBombExplosionGroup, playerOnlySFXGroup, explosionNearSourceTemplate,
                explosionFarSourceTemplate, explosionCockpitSourceTemplate, explosionTailSourceTemplate,
                soundObjectPrefab, missileLockAudioSource, menuClickSource, missileWhizClips, initializeSelf, poolSize,
                soundSpeed);
}

void SoundManager::Validate() const {
  if (soundSpeed <= 0) throw FieldError("soundSpeed", "must be above 0");
  if (!soundObjectPrefab || !explosionNearSourceTemplate || !explosionFarSourceTemplate ||
      !explosionCockpitSourceTemplate || !explosionTailSourceTemplate) {
    throw FieldError("soundObjectPrefab", "must be set, as must the four explosion templates");
  }
}

void SoundManager::Awake() {
  Instance = this;
  MatchEvents& match = MatchEvents::Get();
  Listen(match.gameLoaded, &SoundManager::InitializePool);
  Listen(match.stageClosing, &SoundManager::OnStageClosing);
  Listen(match.explosionHeard, &SoundManager::RegisterExplosionSound);
  Listen(match.cueHeard, &SoundManager::Play2DSFX);
  Listen(MunitionEvents::Get().missileWhizzed, &SoundManager::PlayMissileWhiz);
  Listen(FloatingOrigin::Shifted(), &SoundManager::OnOriginShift);
  Listen(Ui::Activated(), [this] {
    if (menuClickSource) menuClickSource->Play();
  });
}

void SoundManager::Start() {
  if (initializeSelf) InitializePool();
}

void SoundManager::Update() {
  UpdateExplosions();
  if (missileLockAudioSource) _seekerTone.Update(*missileLockAudioSource);
}

void SoundManager::StopMissileLockSound() {
  if (missileLockAudioSource) _seekerTone.Stop(*missileLockAudioSource);
}

void SoundManager::OnOriginShift(Vec3 delta) {
  for (ExplosionData& explosion : _explosions) explosion.position += delta;
}

/// What is still on its way must not arrive in the menu, or in the next match.
void SoundManager::OnStageClosing() { _explosions.clear(); }

void SoundManager::InitializePool() {
  for (int i = 0; i < poolSize; ++i) CreateNewSoundObject();
}

void SoundManager::CreateNewSoundObject() {
  _soundObjectPool.push_back(InstantiateInactive(soundObjectPrefab->Node(), Node())->GetComponent<AudioSource>());
}

Ref<AudioSource> SoundManager::GetPooledSoundObject(const AudioSource& settings, Ref<AudioClip> clip) {
  if (_soundObjectPool.empty()) CreateNewSoundObject();
  const auto source = _soundObjectPool.front();
  _soundObjectPool.pop_front();
  source->CopySettings(settings);
  source->playOnAwake = source->loop = false;
  source->clip = clip;
  source->Node().SetActive(true);
  return source;
}

void SoundManager::ReturnSoundObjectToPool(Ref<AudioSource> source) {
  source->Node().SetActive(false);
  source->clip = {};
  _soundObjectPool.push_back(source);
}

Task<> SoundManager::ReturnAfterDuration(Ref<AudioSource> source, float seconds) {
  co_await Seconds(seconds + RETURN_MARGIN);
  ReturnSoundObjectToPool(source);
}

Task<> SoundManager::ReturnWhizAfter(Ref<AudioSource> source, float realSeconds) {
  co_await RealSeconds(realSeconds + RETURN_MARGIN);
  ReturnSoundObjectToPool(source);
}

void SoundManager::Play2DSFX(Ref<AudioClip> clip) {
  if (!clip) return;
  const auto source = GetPooledSoundObject(*soundObjectPrefab, clip);
  source->group = playerOnlySFXGroup;
  source->volume = CUE_VOLUME;
  source->Play();
  StartTask(ReturnAfterDuration(source, clip->Length()));
}

void SoundManager::PlayMissileWhiz(WhizRequest& request) {
  const double now = Time::RealNow();
  std::erase_if(_recentWhizStarts, [now](double start) { return now - start > WHIZ_BURST_WINDOW; });
  if (std::ssize(_recentWhizStarts) >= MAX_WHIZ_BURST || missileWhizClips.empty()) return;
  _recentWhizStarts.push_back(now);

  const auto source = GetPooledSoundObject(*soundObjectPrefab, SoundRandom().Pick(missileWhizClips));
  source->group = explosionNearSourceTemplate->group;
  source->volume = request.volume;
  source->pitch = SoundRandom().Range(0.95f, 1.05f);
  source->pan = request.pan;
  source->SetPlaybackTime(request.startOffset);
  source->Play();
  request.source = source;
  request.duration = (source->clip->Length() - request.startOffset) / source->pitch;
  StartTask(ReturnWhizAfter(source, request.duration));
}

void SoundManager::RegisterExplosionSound(const ExplosionSound& sound) {
  if (!sound.sounds) return;
  const Viewpoint view = Viewpoint::Current();
  RandomStream& random = SoundRandom();
  _explosions.push_back({.parent = sound.unit,
                         .nearClip = random.Pick(sound.sounds->nearSounds),
                         .farClip = random.Pick(sound.sounds->farSounds),
                         .cockpitClip = random.Pick(sound.sounds->cockpitSounds),
                         .tailClip = random.Pick(sound.sounds->tailSounds),
                         .position = sound.position,
                         .distanceToCamera = Distance(view.position, sound.position),
                         .remainingDelay = view.DelayFrom(sound.position, INSTANT_RANGE, soundSpeed),
                         .pitchMultiplier = sound.pitch,
                         .volumeMultiplier = sound.volume});
}

void SoundManager::UpdateExplosions() {
  std::erase_if(_explosionLayers, [this](Ref<AudioSource> source) {
    if (source->IsPlaying()) return false;
    ReturnSoundObjectToPool(source);
    return true;
  });
  // The latest go first, so it is the older ones that the limit drops.
  for (ExplosionData& explosion : std::views::reverse(_explosions)) {
    explosion.remainingDelay -= Time::Delta();
    if (explosion.remainingDelay <= 0) PlaySoundNow(explosion);
  }
  std::erase_if(_explosions, [](const ExplosionData& explosion) { return explosion.remainingDelay <= 0; });
}

void SoundManager::PlaySoundNow(const ExplosionData& explosion) {
  const Viewpoint view = Viewpoint::Current();
  const float distance = explosion.distanceToCamera;
  const bool isOwn = explosion.parent && explosion.parent == view.selectedUnit;
  // However loud the battle, the player's own gun is heard.
  const bool isOwnAndNear = isOwn && distance <= FAR_LAYER_START;
  if (ActiveExplosionSounds() >= MAX_CONCURRENT_EXPLOSION_SOUNDS && !isOwnAndNear) return;

  const float pitch = SoundRandom().Range(0.97f, 1.03f) * explosion.pitchMultiplier;
  const auto play = [&](const AudioSource& settings, Ref<AudioClip> clip, Ref<AudioGroup> group, float volume) {
    if (!clip) return;
    const auto source = GetPooledSoundObject(settings, clip);
    source->group = group;
    source->volume *= volume;
    source->pitch *= pitch;
    source->Node().SetPosition(explosion.position);
    source->Play();
    _explosionLayers.push_back(source);
  };

  const AudioSource& near = *explosionNearSourceTemplate;
  const AudioSource& far = *explosionFarSourceTemplate;
  const bool inOwnCockpit = isOwn && view.isInterior;
  if (inOwnCockpit && distance <= COCKPIT_LAYER_RANGE && explosion.cockpitClip) {
    play(*explosionCockpitSourceTemplate, explosion.cockpitClip, gunBombExplosionGroup, 1);
  } else if (distance <= NEAR_LAYER_RANGE) {
    play(near, explosion.nearClip, near.group, explosion.volumeMultiplier);
  }
  if (distance > FAR_LAYER_START) play(far, explosion.farClip, far.group, explosion.volumeMultiplier);
  if (!inOwnCockpit) play(*explosionTailSourceTemplate, explosion.tailClip, gunBombExplosionGroup, 1);
}

}  // namespace velkor
