/*
 * Once a frame, RunFrame works out how many output frames are due, and Gather either moves a
 * source's voices on unheard or lists them as candidates, which MixBlock sorts, mixes, limits and
 * writes. Without outputs nothing is mixed, but voices still advance, so that they end in time.
 * Candidates point straight into the sources, so no voice may be added or removed between
 * gathering and mixing.
 */
#include "engine/audio/mixer.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/clock.h"
#include "engine/scene/world.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

constexpr float INAUDIBLE = 1e-4f;
constexpr float RELEASE_DECAY = 0.99f;  ///< per sample
constexpr double MAX_SCHEDULE_SECONDS = 1e9;

constexpr float DOPPLER_SMOOTHING = 0.06f;  ///< seconds; hides the steps of what physics moves
constexpr float TELEPORT_SPEED = 1500;      ///< metres per second
constexpr float MIN_DOPPLER = 0.4f, MAX_DOPPLER = 2.5f;

constexpr float STEREO_WIDTH = 0.8f;  ///< a sound at one side still reaches the other ear
constexpr float HEAD_RADIUS = 1;      ///< metres; within it a sound has less and less of a direction

WorldLocal<Mixer> mixer;

// NaN becomes the low bound, so that one bad field cannot spread through the mix.
float Finite(float value, float low, float high) { return std::isnan(value) ? low : Clamp(value, low, high); }

/// Of equal power all the way round.
StereoSample Panned(float side) {
  // Maps -1..1 to 0..90 degrees. In the middle both sides get 0.707, whose squares add up to 1.
  const float angle = (side + 1) * PI / 4;
  return {std::cos(angle), std::sin(angle)};
}

}  // namespace

Mixer::Mixer()
    : _running(World::On(Phase::Audio).Connect(this, &Mixer::RunFrame)),
      _returningMemory(World::ReturningFreeMemory().Connect(this, &Mixer::ForgetUnplayedClips)) {}

Mixer& Mixer::Get() { return *mixer; }

void Mixer::Add(AudioSource& source) {
  // The flag keeps a source from being listed, and so advanced, twice.
  if (!std::exchange(source._inMixer, true)) _sources.push_back(source);
}

void Mixer::Release(const Voice& voice) {
  // Added rather than set, so that several voices cut at once fade together.
  _released.left += voice.LastOutput().left;
  _released.right += voice.LastOutput().right;
}

void Mixer::ForgetMotion() {
  for (const auto source : _sources) {
    if (source) source->_lastDistance.reset();
  }
}

std::int64_t Mixer::FramesUntil(double clockTime) const {
  // Put this way round, the test also counts NaN as past.
  if (!(clockTime > Clock())) return 0;
  // The cap keeps an infinite time within what llround can return.
  return std::llround(std::min(clockTime, MAX_SCHEDULE_SECONDS) * Audio::SAMPLE_RATE) - _clockFrames;
}

void Mixer::RunFrame() {
  const int frames = FramesDue();
  const Pose ears = listeners.empty() ? Pose{} : listeners.back()->Node().GetPose();
  _candidates.clear();
  for (const auto source : _sources) {
    if (source) Gather(*source, ears, frames);
  }
  if (!outputs.empty() && frames > 0) MixBlock(frames);
  DropSilentSources();
  // Comes after the mixing, so that a wait counted between frames starts at the first sample of
  // the next block.
  if (!paused) _clockFrames += frames;
}

int Mixer::FramesDue() {
  for (const auto& output : outputs) {
    // The first output that names a number sets the pace, and the others get the same block.
    if (const auto wanted = output->FramesWanted()) return *wanted;
  }
  // The fraction is carried over: 800.4 owed gives 800 frames and leaves 0.4. Rounding up leaves a
  // negative rest, so the count does not drift from real time.
  _framesOwed += static_cast<double>(Time::UnscaledDelta()) * Audio::SAMPLE_RATE;
  const auto frames = static_cast<int>(std::lround(_framesOwed));
  _framesOwed -= frames;
  return frames;
}

void Mixer::Gather(AudioSource& source, const Pose& ears, int frames) {
  const bool held = source._paused || (paused && !source.ignoreListenerPause);
  const VoiceSettings shared = held ? VoiceSettings{} : SettingsOf(source, ears);
  const auto gather = [&](Voice& voice, bool loop) {
    if (!voice.clip) return;
    VoiceSettings settings = shared;
    settings.loop = loop;
    if (held) {
      // The last output is handed over once: Skip then clears it, and later held frames add zero.
      Release(voice);
      voice.Skip(0, settings);
    } else if (outputs.empty() || voice.startsIn >= frames) {
      voice.Skip(frames, settings);
    } else if (frames > 0) {
      settings.gain = {shared.gain.left * voice.volume, shared.gain.right * voice.volume};
      _candidates.push_back({&voice, settings, source.priority, Max(settings.gain.left, settings.gain.right)});
    }
  };
  // Otherwise all the movement during a pause would count as that of one frame.
  if (held) source._lastDistance.reset();
  // Held sources go on even with no frames due, so that their sound is released at once.
  if (!held && frames == 0) return;
  gather(source._voice, source.loop);
  for (Voice& shot : source._oneShots) gather(shot, false);
}

VoiceSettings Mixer::SettingsOf(AudioSource& source, const Pose& ears) const {
  VoiceSettings settings{.pitch = Finite(source.pitch, 0, AudioSource::MAX_PITCH)};

  // Unheard, the only thing that matters is when a clip will end.
  const bool heard = !outputs.empty();
  if (!heard && source.loop) return settings;

  const float blend = Finite(source.spatialBlend, 0, 1);
  // Turned into the listener's axes, where a positive x lies to the right.
  const Vec3 place = blend > 0 ? ears.rotation.Inverse() * (source.Position() - ears.position) : Vec3{};
  // The gain is still zero here, so a source at a broken position advances in silence.
  if (!place.IsFinite()) return settings;
  const float distance = place.Length();
  // Comes before the return for unheard sources, because the pitch decides when the clip ends.
  if (blend > 0) settings.pitch *= Lerp(1, DopplerRatio(source, distance), blend);
  if (!heard) return settings;

  const AudioGroup::Effect effect = source.group ? source.group->TotalEffect() : AudioGroup::Effect{};
  const float level = Finite(source.volume, 0, 1) * Finite(effect.gain * volume, 0, 100);
  const float pan = Finite(source.pan, -1, 1), spatial = Finite(source.RolloffAt(distance), 0, 1);
  // At 0.25 metres to the right the side is 0.2, not 0.8, so a sound passing through the head does
  // not flip ears.
  const StereoSample placed = Panned(STEREO_WIDTH * place.x / Max(distance, HEAD_RADIUS));
  // A pan of 0.5 halves the left and leaves the right whole; blend then moves from this to the
  // placed gains.
  settings.gain = {level * Lerp(Min(1 - pan, 1), placed.left * spatial, blend),
                   level * Lerp(Min(1 + pan, 1), placed.right * spatial, blend)};
  settings.lowPass = Min(source.lowPass, effect.lowPass);
  settings.mono = blend;
  return settings;
}

// It goes by the change of distance alone, which a shift of the world leaves as it is.
float Mixer::DopplerRatio(AudioSource& source, float distance) const {
  const auto last = std::exchange(source._lastDistance, distance);
  if (const float dt = Time::Delta(); last && dt > 0) {
    const float speed = (distance - *last) / dt;
    // A faster change counts as a jump, and the former speed stays.
    if (std::abs(speed) < TELEPORT_SPEED) {
      // The exponential makes the smoothing independent of the frame rate: about 63% of a change
      // is taken up in 0.06 seconds.
      source._recedingSpeed = Lerp(source._recedingSpeed.value_or(speed), speed, 1 - std::exp(-dt / DOPPLER_SMOOTHING));
    }
  }
  const float receding = source._recedingSpeed.value_or(0) * source.dopplerLevel;
  // Receding at a tenth of the speed of sound gives 1 / 1.1, or 0.91. The limits are inverted
  // because they bound the divisor, which thus stays above zero.
  return 1 / Finite(1 + receding / Audio::SPEED_OF_SOUND, 1 / MAX_DOPPLER, 1 / MIN_DOPPLER);
}

void Mixer::MixBlock(int frames) {
  _block.assign(frames, {});
  // Lowest priority number first and, among equals, the loudest.
  std::ranges::sort(_candidates, {}, [](const Candidate& c) { return std::pair(c.priority, -c.loudness); });
  int heard = 0;
  for (Candidate& candidate : _candidates) {
    const bool wanted = candidate.loudness > INAUDIBLE && heard < Audio::MAX_HEARD_VOICES;
    heard += wanted;
    // A voice that loses its place is mixed once more, down to zero, and skipped from the next
    // block on.
    if (!wanted) candidate.settings.gain = {};
    if (wanted || candidate.voice->IsSounding()) {
      candidate.voice->Mix(_block, candidate.settings);
    } else {
      candidate.voice->Skip(frames, candidate.settings);
    }
  }
  AddReleases();
  _limiter.Process(_block);
  for (const auto& output : outputs) output->Write(_block);
}

void Mixer::AddReleases() {
  for (StereoSample& sample : _block) {
    if (std::abs(_released.left) + std::abs(_released.right) < INAUDIBLE) return;
    // What is left carries over to the next block; a sum of 0.5 takes about 850 samples to fade.
    _released = {_released.left * RELEASE_DECAY, _released.right * RELEASE_DECAY};
    sample = {sample.left + _released.left, sample.right + _released.right};
  }
}

void Mixer::DropSilentSources() {
  std::erase_if(_sources, [](Ref<AudioSource> source) {
    if (!source) return true;
    std::erase_if(source->_oneShots, [](const Voice& shot) { return !shot.clip; });
    // Must follow the removal of ended one-shots. If the flag stayed set, Add would ignore the
    // source when it next plays.
    source->_inMixer = source->HasVoices();
    return !source->_inMixer;
  });
}

void Mixer::ForgetUnplayedClips() {
  std::vector<Ref<AudioClip>> playing;
  for (const auto source : _sources) {
    if (!source) continue;
    // Goes by the voice, since the source's own clip may have been changed during play.
    playing.push_back(source->_voice.clip);
    for (const Voice& shot : source->_oneShots) playing.push_back(shot.clip);
  }
  AudioClip::ForgetSamplesExcept(playing);
}

}  // namespace velkor
