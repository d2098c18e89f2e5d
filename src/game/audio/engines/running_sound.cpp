#include "engine/audio/audio_source.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"

namespace velkor {

/// Makes the loop on its object follow its unit's speed until that dies: tracks, tyres, a ship's engines and wash.
class RunningSound final : public Component {
 public:
  float fullSpeed = 15;  ///< m/s
  Vec2 volume{0, 1};     ///< at rest, and at full speed
  Vec2 pitch{0.6f, 1.3f};
  float followRate = 3;  ///< per second

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, fullSpeed, volume, pitch, followRate); }

 private:
  void Start() override {
    _unit = Node().GetComponentInParent<IUnit>();
    _source = GetComponent<AudioSource>();
    if (_source) _source->volume = 0;
  }

  void Update() override {
    constexpr float INAUDIBLE = 0.002f;
    if (!_unit || !_source) return;
    AudioSource& source = *_source;
    const float speed = InverseLerp(0, fullSpeed, _unit->Velocity().Length());
    const float target = _unit->IsAlive() ? Lerp(volume.x, volume.y, speed) : 0;
    source.volume = Lerp(source.volume, target, followRate * Time::Delta());
    source.pitch = Lerp(pitch.x, pitch.y, speed);
    if (source.volume < INAUDIBLE && target < INAUDIBLE) {
      source.Stop();
    } else if (!source.IsPlaying()) {
      source.Play();
    }
  }

  Ref<IUnit> _unit;
  Ref<AudioSource> _source;
};

namespace {
const RegisterTypes<RunningSound> registered;
}  // namespace

}  // namespace velkor
