/*
 * Plays a gun's burst as a start clip, a loop and an end clip, joined by scheduling them on the
 * audio clock. `Create` builds the three sources and `SetOn` enables them. `Play` notes when the
 * loop begins, and `Stop` counts shots from that time to find where to cut.
 */
#include "game/audio/guns/gun_voice.h"

#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<GunSoundConfig> registered;
}  // namespace

void BurstClips::Describe(Fields& fields) { VELKOR_FIELDS(fields, startClip, loopClip, endClip, source); }

void GunSoundConfig::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, near, far, cockpit, loopShotInterval, loopFirstShotOffset, endClipShotOffset);
}

// With the loop started at 10, shots every 0.1, the end clip's shot at 0.02, no first-shot offset
// and pitches of 1, an `earliest` of 10.25 gives a cut at 10.3 and an end clip from 10.28. Offsets
// are divided by pitch because faster playback shortens them.
BurstStop QuantizedStopTimes(const GunSoundConfig& config, double earliest, double loopStart, float loopPitch,
                             float endPitch) {
  if (config.loopShotInterval <= 0 || loopPitch <= 0 || endPitch <= 0) return {earliest, earliest};
  const double firstShot = loopStart + config.loopFirstShotOffset / loopPitch;
  const double endOffset = config.endClipShotOffset / endPitch;
  const double period = config.loopShotInterval / loopPitch;
  // Rounding up keeps the end clip from starting before `earliest`; the floor of 0 keeps the cut
  // from falling before the first shot.
  const double cut = firstShot + period * std::max(std::ceil((earliest + endOffset - firstShot) / period), 0.0);
  return {cut, cut - endOffset};
}

void GunVoice::Create(const BurstClips& clips, std::string_view name, SceneObject& parent, float volumeMultiplier) {
  const auto create = [&](std::string_view piece, Ref<AudioClip> clip, bool loop) {
    const auto source = SceneObject::Create(fmt::format("{}Src_{}", piece, name), parent)->AddComponent<AudioSource>();
    // Copied first, so that the clip, loop, volume and Doppler set below are not overwritten.
    if (clips.source) source->CopySettings(*clips.source);
    source->clip = clip;
    source->loop = loop;
    source->volume *= volumeMultiplier;
    source->dopplerLevel = 0;  // it is in the pitch already
    return source;
  };
  _start = create("Start", clips.startClip, false);
  _loop = create("Loop", clips.loopClip, true);
  _end = create("End", clips.endClip, false);
  // Kept from before any burst changes it, so that pitch factors do not build up from one burst to
  // the next.
  _basePitch = _loop->pitch;
}

void GunVoice::SetOn(bool on, bool spatial) {
  // The voice cannot be turned on before `Create`, which lets the other methods test `_on` alone
  // and then use the sources.
  if (!_start) return;
  _on = on;
  for (const auto source : Sources()) {
    source->spatialBlend = spatial ? 1 : 0;
    if (!on) source->Stop();
  }
}

void GunVoice::Play(float pitch) {
  if (!_on) return;
  for (const auto source : Sources()) source->Stop();
  _start->pitch = _loop->pitch = _basePitch * pitch;
  const double begin = Audio::Clock() + DSP_LEAD;
  // A start clip of 0.5 seconds at pitch 1.25 lasts 0.4, so the loop follows 0.43 after the call.
  // Without a start clip it begins at `begin`.
  _loopStart = begin + (_start->clip ? _start->clip->PreciseLength() / _start->pitch : 0);
  _start->PlayScheduled(begin);
  _loop->PlayScheduled(_loopStart);
}

void GunVoice::PlayLoopOnly(float pitch) {
  if (!_on) return;
  _loop->pitch = _basePitch * pitch;
  _loop->Play();
  // `Stop` needs this time to find the shots in a loop played without a start clip.
  _loopStart = Audio::Clock();
}

void GunVoice::SetLoopPitch(float pitch) const {
  if (_on) _loop->pitch = _basePitch * Max(pitch, MIN_PITCH_RATIO);
}

void GunVoice::Stop(const GunSoundConfig& config, float endPitch) const {
  if (!_on || !_loop->IsPlaying()) return;
  _end->pitch = _basePitch * endPitch;
  const double now = Audio::Clock();
  // If the start clip is still playing, the loop is cut at the moment it would begin, so the end
  // clip follows the start clip directly.
  const BurstStop stop = now < _loopStart
                             ? BurstStop{_loopStart, _loopStart}
                             : QuantizedStopTimes(config, now + DSP_LEAD, _loopStart, _loop->pitch, _end->pitch);
  _loop->SetScheduledEnd(stop.cut);
  _end->PlayScheduled(stop.endStart);
}

bool GunVoice::IsPlaying() const { return _on && (_start->IsPlaying() || _loop->IsPlaying() || _end->IsPlaying()); }

}  // namespace velkor
