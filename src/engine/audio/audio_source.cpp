/*
 * Turns requests to play into voices that the mixer then moves on: one main voice, which each new
 * Play replaces, and one-shots that overlap it. Play and PlayDelayed end in PlayScheduled, and
 * every start passes through Wake, which enters the source in the mixer. A voice without a clip
 * counts as ended.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/mixer.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<AudioSource> registered;

bool IsPlayable(Ref<AudioClip> clip) { return clip && clip->Frames() > 0; }

double FrameAt(const AudioClip& clip, float seconds) {
  // A time past the end gives the clip's length, where a voice ends at once unless it loops.
  return std::clamp<double>(static_cast<double>(seconds) * clip.SampleRate(), 0, clip.Frames());
}

}  // namespace

void AudioSource::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, clip, group, volume, pitch, loop, playOnAwake, priority, pan, spatialBlend, dopplerLevel,
                rolloff, minDistance, maxDistance, rolloffCurve, lowPass, ignoreListenerPause);
}

void AudioSource::CopySettings(const AudioSource& other) {
  const auto settings = [](auto& s) {
    return std::tie(s.clip, s.group, s.volume, s.pitch, s.loop, s.playOnAwake, s.priority, s.pan, s.spatialBlend,
                    s.dopplerLevel, s.rolloff, s.minDistance, s.maxDistance, s.rolloffCurve, s.lowPass,
                    s.ignoreListenerPause);
  };
  // Both sides are tuples of references, so this assigns field by field and leaves the voices
  // alone.
  settings(*this) = settings(other);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::Play() { PlayDelayed(0); }

void AudioSource::PlayDelayed(float seconds) { PlayScheduled(Audio::Clock() + seconds); }

void AudioSource::PlayScheduled(double clockTime) {
  if (!IsActiveAndEnabled()) return;
  // The old voice is cut even if the new clip proves unplayable; the mixer fades out its last
  // output.
  Mixer::Get().Release(std::exchange(_voice, {}));
  if (!IsPlayable(clip)) return;
  Wake();
  _voice.clip = clip;
  // A time set in advance serves one start only.
  _voice.position = FrameAt(*clip, std::exchange(_startTime, 0));
  _voice.startsIn = Mixer::Get().FramesUntil(clockTime);
}

void AudioSource::SetScheduledEnd(double clockTime) {
  // Needs a voice that already exists, so it has to follow the call that plays.
  if (_voice.clip) _voice.endsIn = Mixer::Get().FramesUntil(clockTime);
}

void AudioSource::PlayOneShot(Ref<AudioClip> shot, float volumeScale) {
  if (!IsActiveAndEnabled() || !IsPlayable(shot)) return;
  Wake();
  Voice& voice = _oneShots.emplace_back();
  voice.clip = shot;
  // NaN compares false and so becomes 0 as well.
  voice.volume = volumeScale > 0 ? volumeScale : 0;
}

void AudioSource::Wake() {
  // A silent source is not measured, so an old distance would pass for sudden speed. Callers
  // therefore wake it before they fill the new voice.
  if (!HasVoices()) _lastDistance = _recedingSpeed = std::nullopt;
  // A one-shot thus also resumes a main voice that was paused.
  _paused = false;
  Mixer::Get().Add(*this);
}

void AudioSource::Stop() {
  if (!HasVoices()) return;
  Mixer::Get().Release(std::exchange(_voice, {}));
  for (const Voice& shot : _oneShots) Mixer::Get().Release(shot);
  _oneShots.clear();
}

float AudioSource::PlaybackTime() const {
  return _voice.clip ? static_cast<float>(_voice.position / _voice.clip->SampleRate()) : _startTime;
}

void AudioSource::SetPlaybackTime(float seconds) {
  if (std::isnan(seconds)) return;
  if (_voice.clip) {
    _voice.position = FrameAt(*_voice.clip, seconds);
  } else {
    _startTime = seconds;
  }
}

float AudioSource::RolloffAt(float distance) const {
  switch (rolloff) {
    // With a minDistance of 2, a sound 8 away keeps a quarter. The first test also spares a
    // division of 0 by 0.
    case Rolloff::Logarithmic: return distance <= minDistance ? 1 : Clamp01(minDistance / Min(distance, maxDistance));
    case Rolloff::Linear: return distance >= maxDistance ? 0 : 1 - InverseLerp(minDistance, maxDistance, distance);
    case Rolloff::Custom: return Clamp01(rolloffCurve.Evaluate(InverseLerp(0, maxDistance, distance)));
  }
  return 1;
}

}  // namespace velkor
