/*
 * Plays clips through the node's audio source, with optional delay, random volume and pitch, timed
 * changes and fades. The overloads that choose a clip end in the plain `PlaySound`, which starts
 * the source and, with `changeClip`, sets the countdown to the next change. `Update` runs that
 * countdown and destroys the node at the end if asked to. `_defaultVolume` is the level that each
 * start returns to.
 */
#include "game/audio/ambience/sound_controller.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/audio/hearing.h"

namespace velkor {
namespace {

const RegisterTypes<SoundController> registered;

float Draw(Vec2 range) { return SoundRandom().Range(range.x, range.y); }

}  // namespace

void SoundController::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, clips, randomClip, loop, playOnAwake, playOnEnable, delayOnAwake, randDelayOnAwake);
  VELKOR_FIELDS(fields, randomVolume, volume, randomPitch, pitch, changeClip, clipChangeTimeRange, destroyOnEnd);
}

void SoundController::Awake() {
  _audio = Node().GetOrAddComponent<AudioSource>();
  _audio->loop = loop;
  if (!clips.empty()) _audio->clip = SoundRandom().Pick(clips);
  _defaultVolume = _audio->volume;
  DrawVolumeAndPitch();
  if (!playOnAwake) return;

  const float delay = randDelayOnAwake == Vec2{} ? delayOnAwake : Draw(randDelayOnAwake);
  if (delay <= 0) return PlayAsSet();
  // Keeps the source from sounding by itself before the delay is over.
  _audio->playOnAwake = false;
  _audio->Stop();
  StartTask(PlayAfter(delay));
}

void SoundController::OnEnable() {
  if (playOnEnable) PlayAsSet();
}

void SoundController::Update() {
  if (_untilChange && !_changingStopped && (*_untilChange -= Time::Delta()) <= 0) ChangeClip();
  // `_startedPlaying` keeps a node that still waits out its delay from being destroyed for its
  // silence; `Stop` clears it, so a sound stopped on purpose doesn't count as ended.
  if (destroyOnEnd && (!_audio->IsEnabled() || (_startedPlaying && !IsPlaying()))) Destroy(Node());
}

Task<> SoundController::PlayAfter(float seconds) {
  co_await Seconds(seconds);
  PlayAsSet();
}

void SoundController::DrawVolumeAndPitch() {
  // Kept in `_defaultVolume` too, since `PlaySound` would otherwise overwrite the draw.
  if (randomVolume) _audio->volume = _defaultVolume = Draw(volume);
  if (randomPitch) _audio->pitch = Draw(pitch);
}

void SoundController::PlaySound() {
  if (!Node().IsActive() || !_audio || !_audio->clip) return;
  _startedPlaying = true;
  // A fade down leaves the source at zero, so the level is restored at each start.
  _audio->volume = _defaultVolume;
  _audio->Play();
  // The countdown runs from the clip's start, hence its length is added: a 20 s clip and a draw of
  // 5 give 25 s.
  if (changeClip) _untilChange = Draw(clipChangeTimeRange) + _audio->clip->Length();
}

void SoundController::PlaySound(int index) {
  if (index >= 0 && index < std::ssize(clips)) PlaySound(clips[index]);
}

void SoundController::PlaySound(Ref<AudioClip> clip) {
  if (_audio) _audio->clip = clip;
  PlaySound();
}

void SoundController::PlayRandomSound() { clips.empty() ? PlaySound() : PlaySound(SoundRandom().Pick(clips)); }

void SoundController::PlayRandomSound(int start, int end) { PlaySound(SoundRandom().RangeInt(start, end)); }

void SoundController::Stop() {
  _startedPlaying = false;
  if (_audio) _audio->Stop();
}

bool SoundController::IsPlaying() const { return _audio && _audio->IsPlaying(); }

void SoundController::SetLoop(bool looping) {
  loop = looping;
  if (_audio) _audio->loop = looping;
}

void SoundController::ChangeClip() {
  // Cleared first, so that a change that plays nothing isn't tried again on each frame;
  // `PlaySound` sets it anew.
  _untilChange.reset();
  const int count = static_cast<int>(clips.size());
  // In order and without `loop`, the changes end when the index reaches the count: of 3 clips,
  // index 2 is the last. With `loop`, the remainder below turns 3 into 0.
  if (!_audio || count == 0 || (!randomClip && !loop && _currentClipIndex == count)) return;
  DrawVolumeAndPitch();
  randomClip ? PlayRandomSound() : PlaySound(_currentClipIndex++ % count);
}

Task<> SoundController::FadeUpVolume(float seconds) {
  // Playing comes first because it sets the volume that the fade then takes as its goal.
  PlaySound();
  if (_audio) co_await Fade(0, _audio->volume, seconds);
}

Task<> SoundController::FadeDownVolume(float seconds) {
  if (_audio) co_await Fade(_audio->volume, 0, seconds);
  Stop();
}

Task<> SoundController::Fade(float from, float to, float seconds) {
  for (float elapsed = 0; elapsed < seconds; elapsed += Time::Delta()) {
    _audio->volume = Lerp(from, to, elapsed / seconds);
    co_await NextFrame();
  }
  // The loop stops short of the goal, so it is set exactly here. With zero seconds the loop is
  // skipped and nothing is divided by zero.
  _audio->volume = to;
}

}  // namespace velkor
