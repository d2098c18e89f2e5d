#pragma once

#include <deque>
#include <vector>

#include "engine/scene/component.h"
#include "game/audio/hearing.h"
#include "game/audio/seeker_tone.h"

namespace velkor {

class AudioGroup;
class MissileSoundConfig;
struct ExplosionSound;
struct WhizRequest;

/// Plays whatever sounds once: cues and clicks, the whiz of a missile, and bangs, which arrive late from afar and in
/// layers that depend on where they are heard from. It also keeps the seeker's tone going.
class SoundManager final : public Component {
 public:
  static constexpr int MAX_CONCURRENT_EXPLOSION_SOUNDS = 10;  ///< layers
  static constexpr int MAX_WHIZ_BURST = 2;
  static constexpr float WHIZ_BURST_WINDOW = 0.6f;  ///< seconds

  static inline Ref<SoundManager> Instance;

  Ref<AudioGroup> gunBombExplosionGroup;  ///< of the cockpit and tail layers
  Ref<AudioGroup> playerOnlySFXGroup;
  Ref<AudioSource> explosionNearSourceTemplate;
  Ref<AudioSource> explosionFarSourceTemplate;
  Ref<AudioSource> explosionCockpitSourceTemplate;
  Ref<AudioSource> explosionTailSourceTemplate;
  Ref<AudioSource> soundObjectPrefab;  ///< of the pooled sources
  Ref<AudioSource> missileLockAudioSource;
  Ref<AudioSource> menuClickSource;
  std::vector<Ref<AudioClip>> missileWhizClips;
  bool initializeSelf = false;  ///< it fills its pool without waiting for the game to load
  int poolSize = 40;
  float soundSpeed = SOUND_SPEED;

  void Describe(Fields& fields);
  void Validate() const override;

  void RegisterExplosionSound(const ExplosionSound& sound);
  void Play2DSFX(Ref<AudioClip> clip);
  /// Leaves the request without a source when too many have just begun.
  void PlayMissileWhiz(WhizRequest& request);
  void StopMissileLockSound();

  int ActiveExplosionSounds() const { return static_cast<int>(_explosionLayers.size()); }

 private:
  /// A bang on its way to the camera.
  struct ExplosionData {
    Ref<IUnit> parent;
    Ref<AudioClip> nearClip, farClip, cockpitClip, tailClip;
    Vec3 position;
    float distanceToCamera = 0;  ///< when it went off
    float remainingDelay = 0;
    float pitchMultiplier = 1;
    float volumeMultiplier = 1;
  };

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnOriginShift(Vec3 delta);
  void OnStageClosing();

  void InitializePool();
  void CreateNewSoundObject();
  Ref<AudioSource> GetPooledSoundObject(const AudioSource& settings, Ref<AudioClip> clip);
  void ReturnSoundObjectToPool(Ref<AudioSource> source);
  Task<> ReturnAfterDuration(Ref<AudioSource> source, float seconds);
  Task<> ReturnWhizAfter(Ref<AudioSource> source, float realSeconds);

  void UpdateExplosions();
  void PlaySoundNow(const ExplosionData& explosion);

  std::deque<Ref<AudioSource>> _soundObjectPool;
  std::vector<ExplosionData> _explosions;
  std::vector<Ref<AudioSource>> _explosionLayers;
  std::deque<double> _recentWhizStarts;  ///< real seconds
  SeekerTone _seekerTone;
};

}  // namespace velkor
