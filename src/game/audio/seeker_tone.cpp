#include "game/audio/seeker_tone.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/clock.h"
#include "game/audio/hearing.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"

namespace velkor {
namespace {

constexpr float FOUND_PHASE_MIN = 0.5f;  ///< seconds
constexpr float FOUND_PHASE_MAX = 1.2f;

Ref<MissileORVA> ReadyMissileOf(Ref<IUnit> unit) {
  const auto seat = unit && unit->seatSystem ? unit->seatSystem->GetPlayerSeat() : nullptr;
  if (!seat || !seat->argumentedWeaponSystem) return {};
  const auto holder = seat->argumentedWeaponSystem->CurrentWeapon().As<GuidedMissileHolder>();
  if (!holder || !holder->missileLauncher || !holder->missileLauncher->IsEnabled()) return {};
  return holder->missileLauncher->currentMissile;
}

void KeepLooping(AudioSource& source, Ref<AudioClip> clip) {
  if (!clip || (source.clip == clip && source.IsPlaying())) return;
  source.clip = clip;
  source.loop = true;
  source.Play();
}

}  // namespace

void SeekerTone::Update(AudioSource& source) {
  const auto missile = ReadyMissileOf(Viewpoint::Current().selectedUnit);
  if (!missile || !missile->missileSoundConfig) return Stop(source);
  if (missile != _missile) Stop(source);
  _missile = missile;

  const MissileSoundConfig& tones = *missile->missileSoundConfig;
  const bool hasTarget = static_cast<bool>(missile->actualTarget);
  const bool hadTarget = std::exchange(_hadTarget, hasTarget);
  if (hasTarget && !hadTarget) {
    _foundPhaseEndTime = Time::Now() + SoundRandom().Range(FOUND_PHASE_MIN, FOUND_PHASE_MAX);
    KeepLooping(source, tones.foundButNotLockedSound);
  } else if (_foundPhaseEndTime && Time::Now() < *_foundPhaseEndTime) {
    return;
  } else if (hasTarget || _foundPhaseEndTime) {
    _foundPhaseEndTime.reset();
    KeepLooping(source, tones.lockedOnSound);
  } else if (missile->isTracking && tones.readySound) {
    KeepLooping(source, tones.readySound);
  } else {
    Stop(source);
  }
}

void SeekerTone::Stop(AudioSource& source) {
  source.Stop();
  source.clip = {};
  *this = {};
}

}  // namespace velkor
