#pragma once

#include <deque>
#include <optional>

#include "engine/scene/component.h"
#include "game/audio/guns/gun_voice.h"

namespace velkor {

class Turret;
struct Viewpoint;

/// The sound of an automatic gun. Each burst is heard once it has reached the camera, for about as long as it was
/// fired, and pitched by how the unit was moving at the time.
class TurretLoopSound final : public Component {
 public:
  Ref<Turret> turret;  ///< unless set, the nearest on or above its object
  Ref<GunSoundConfig> config;
  float volumeMultiplier = 1;
  float pitchMultiplier = 1;  ///< which also sets the rate of the shots

  void Describe(Fields& fields);
  void Validate() const override;

  bool IsFiring() const { return _isFiring; }
  const GunVoice& NearVoice() const { return _near; }
  const GunVoice& FarVoice() const { return _far; }
  const GunVoice& CockpitVoice() const { return _cockpit; }

 private:
  enum class Hearing { Bystander, Followed, Cockpit };

  struct Sample {
    float time = 0;
    Vec3 position;
    Vec3 velocity;
  };

  /// One burst.
  struct FireInfo {
    float fireStartTime = 0;
    float originalDelay = 0;
    float remainingDelay = 0;
    float remainingTime = 0;  ///< for which it is heard once it has ended
    float randomPitch = 1;
    bool fireEnded = false;
    bool soundStarted = false;
    std::deque<Sample> samples;  ///< never empty

    /// Forgets what lies before that time.
    Sample AdvanceTo(float time);
  };

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnOriginShift(Vec3 delta);

  Hearing Classify(const Viewpoint& view) const;
  void ConfigureVoices(const Viewpoint& view);
  void FollowView(const Viewpoint& view);
  void DisableAllAudioSources();

  void StartBurst(const Viewpoint& view);
  void EndBurst(const Viewpoint& view);
  Sample TakeSample() const;
  float Doppler(const Viewpoint& view, const Sample& source) const;
  void PlayOldestBurst(const Viewpoint& view);
  void StopSound() const;

  GunVoice _near, _far, _cockpit;
  std::optional<Hearing> _hearing;   ///< none while all voices are off
  std::vector<FireInfo> _fireInfos;  ///< oldest first; while it fires, the last is the one being fired
  bool _isFiring = false;
  float _pitchAtStop = 1;
};

}  // namespace velkor
