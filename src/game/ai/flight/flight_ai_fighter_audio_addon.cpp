#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/scene/register.h"
#include "game/ai/flight/flight_ai_fighter.h"

namespace velkor {

/// Lets an AI fighter be heard as it rolls in with its gun, and as it pulls away. It lies on or below the fighter's
/// object, beside a sound source.
class FlightAIFighterAudioAddon final : public Component {
 public:
  std::vector<Ref<AudioClip>> attackAudioClips;
  std::vector<Ref<AudioClip>> runAudioClips;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, attackAudioClips, runAudioClips); }

 private:
  void Awake() override {
    _fighter = Node().GetComponentInParent<FlightAIFighter>();
    _source = GetComponent<AudioSource>();
    if (_fighter) _previousState = _fighter->state;
  }

  void Update() override {
    if (!_fighter || !_source || std::exchange(_previousState, _fighter->state) == _fighter->state) return;
    if (_previousState == FighterState::Attatk) PlayOneOf(attackAudioClips);
    if (_previousState == FighterState::Reposition) PlayOneOf(runAudioClips);
  }

  void PlayOneOf(const std::vector<Ref<AudioClip>>& clips) {
    if (const auto clip = _random.Pick(clips)) _source->PlayOneShot(clip);
  }

  Ref<FlightAIFighter> _fighter;
  Ref<AudioSource> _source;
  FighterState _previousState = FighterState::None;
  RandomStream _random;
};

namespace {
const RegisterTypes<FlightAIFighterAudioAddon> registered;
}  // namespace

}  // namespace velkor
