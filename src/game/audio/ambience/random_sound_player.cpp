/*
 * Crossfades ambient clips between two sources, and chooses which ambience may go on. While a
 * player's `keepLoop` is set and its current source is silent, `Update` lets chance decide between
 * a new clip and a wait. A new clip starts on the idle source, and `StepFade` then swaps the two.
 * The manager steers the players through `keepLoop` alone, so a clip that has begun still plays
 * out.
 */
#include "game/audio/ambience/random_sound_player.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/audio/hearing.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {
const RegisterTypes<RandomSoundPlayer, RandomEnviromentalSoundManager> registered;
}  // namespace

void RandomSoundPlayer::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, audioClips, audioSource1, audioSource2, crossFadeDuration, keepLoop);
}

void RandomSoundPlayer::Start() {
  if (!audioSource1 || !audioSource2 || audioClips.empty()) return SetEnabled(false);
  _current = audioSource1;
  _next = audioSource2;
  _current->volume = MAX_VOLUME;
  _next->volume = 0;
}

void RandomSoundPlayer::Update() {
  _skipWaitTimer -= Time::Delta();
  if (_isFading) {
    StepFade();
  } else if (keepLoop && _skipWaitTimer <= 0 && _current && !_current->IsPlaying()) {
    TryPlay();
  }
}

void RandomSoundPlayer::TryPlay() {
  // A failed draw costs ten seconds, and at one chance in four three fail on average, so about
  // half a minute of silence parts the clips.
  if (SoundRandom().Chance(PLAY_CHANCE)) return PlayNextClip();
  _skipWaitTimer = SKIP_WAIT_SECONDS;
}

void RandomSoundPlayer::PlayNextClip() {
  const int count = static_cast<int>(audioClips.size());
  const int choices = _lastClipIndex < 0 ? count : count - 1;
  // Stepping on by at least one keeps the last clip out: after index 2 of 4, draws of 0, 1 and 2
  // give 3, 0 and 1. At first the index is -1, so the draw itself is the choice.
  _lastClipIndex = (_lastClipIndex + 1 + SoundRandom().RangeInt(0, choices)) % count;
  const auto clip = audioClips[_lastClipIndex];
  if (!clip) return;
  crossFadeDuration = Min(crossFadeDuration, clip->Length() / 2);
  _next->clip = clip;
  _next->Play();
  _next->SetScheduledEnd(Audio::Clock() + clip->Length() - END_TRIM);
  _isFading = true;
  _fadeProgress = 0;
}

void RandomSoundPlayer::StepFade() {
  _fadeProgress += Time::Delta();
  _isFading = _fadeProgress < crossFadeDuration;
  _next->volume = MAX_VOLUME * (_isFading ? _fadeProgress / crossFadeDuration : 1);
  // The two volumes add up to `MAX_VOLUME`: halfway through, each is at 0.125.
  _current->volume = MAX_VOLUME - _next->volume;
  // Only now, with the old source at zero, do they change roles; the silent one is free for the
  // next clip.
  if (!_isFading) std::swap(_current, _next);
}

void RandomEnviromentalSoundManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, frameInterval, ambientForGround, ambientForAir, ambientForHeli, ambientForNavy,
                ambientForCharacter);
}

Ref<RandomSoundPlayer> RandomEnviromentalSoundManager::GetAmbientForPlayer() const {
  const auto unit = Player::CurrentUnit();
  switch (unit ? unit->GetUnitType() : UnitType::Undefined) {
    case UnitType::Navy: return ambientForNavy;
    case UnitType::Air: return ambientForAir;
    case UnitType::Heli: return ambientForHeli;
    case UnitType::FPVDrone:
    case UnitType::Character: return ambientForCharacter;
    default: return ambientForGround;
  }
}

void RandomEnviromentalSoundManager::Update() {
  if (frameInterval > 1 && Time::FrameCount() % frameInterval != 0) return;
  const auto chosen = GetAmbientForPlayer();
  for (const auto player : {ambientForGround, ambientForAir, ambientForHeli, ambientForNavy, ambientForCharacter}) {
    // Compared by player and not by slot, so one that fills several slots gets the same answer in
    // each.
    if (player) player->keepLoop = player == chosen;
  }
}

}  // namespace velkor
