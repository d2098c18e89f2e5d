#include "game/audio/sonic_boom.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/audio/hearing.h"
#include "game/core/runtime/unit.h"

namespace velkor {
namespace {

const RegisterTypes<SonicBoom> registered;

constexpr float INSTANT_RANGE = 50;  ///< metres

/// True in the frame in which it runs out.
bool CountDown(std::optional<float>& seconds) {
  if (!seconds || (*seconds -= Time::Delta()) > 0) return false;
  seconds.reset();
  return true;
}

}  // namespace

void SonicBoom::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, targetSpeed, sonicBoomEffect, sonicBoomEffectDurationMin, sonicBoomEffectDurationMax,
                audioSource);
}

void SonicBoom::Awake() { _unit = Node().GetComponentInParent<IUnit>(); }

void SonicBoom::Update() {
  if (!_unit) return;
  const bool wasBooming = std::exchange(_isSonicBooming, _unit->Velocity().Length() >= targetSpeed);
  if (!_isSonicBooming) {
    _effectTimeLeft.reset();
  } else if (!wasBooming) {
    _effectTimeLeft = SoundRandom().Range(sonicBoomEffectDurationMin, sonicBoomEffectDurationMax);
  }
  if (CountDown(_effectTimeLeft)) _pendingSoundDelay = Viewpoint::Current().DelayFrom(Position(), INSTANT_RANGE);
  if (CountDown(_pendingSoundDelay) && audioSource) audioSource->Play();
  if (sonicBoomEffect) sonicBoomEffect->SetActive(_effectTimeLeft.has_value());
}

}  // namespace velkor
