#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/audio/hearing.h"

namespace velkor {

/// The sound of an effect that comes in swarms, such as a bullet's strike. Of all that appear together, only the first
/// is heard.
class EnableAudioSourceAndPlayWithRandomPitch final : public Component {
 public:
  static constexpr float GLOBAL_COOLDOWN = 0.1f;  ///< seconds

  Ref<AudioSource> audioSource;  ///< disabled, and set to play on waking
  std::vector<Ref<AudioClip>> clips;
  float minPitch = 0.8f;
  float maxPitch = 1.2f;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, audioSource, clips, minPitch, maxPitch); }

 private:
  void OnEnable() override {
    static WorldLocal<float> nextPlayTime;
    if (!audioSource || Time::Now() < *nextPlayTime) return;
    // What is too far off to be heard must not use up the turn of what is near.
    if (audioSource->RolloffAt(Distance(Viewpoint::Current().position, Position())) <= 0) return;
    *nextPlayTime = Time::Now() + GLOBAL_COOLDOWN;
    if (!clips.empty()) audioSource->clip = SoundRandom().Pick(clips);
    audioSource->pitch = SoundRandom().Range(minPitch, maxPitch);
    audioSource->SetEnabled(true);
  }

  void OnDisable() override {
    if (audioSource) audioSource->SetEnabled(false);
  }
};

namespace {
const RegisterTypes<EnableAudioSourceAndPlayWithRandomPitch> registered;
}  // namespace

}  // namespace velkor
