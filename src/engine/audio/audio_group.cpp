/*
 * Adds up levels in decibels along a chain of parent groups and takes the lowest filter frequency
 * found there, while snapshots glide a group's mix to new values. A transition is kept on the
 * group as two end mixes, a start and a length, which TransitionTo writes. SnapshotMix works out
 * the present mix from them when asked, so nothing here runs per frame.
 */
#include "engine/audio/audio_group.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<AudioGroup, AudioSnapshot> registered;

constexpr float SILENT_DECIBELS = -80;
constexpr int MAX_DEPTH = 16;  ///< also ends a ring of parents

}  // namespace

void AudioGroup::Describe(Fields& fields) { VELKOR_FIELDS(fields, parent, level, exposedAs); }

bool AudioGroup::SetExposedLevel(std::string_view name, float decibels) {
  AudioGroup* group = this;
  for (int depth = 0; group && depth < MAX_DEPTH; ++depth, group = group->parent.Get()) {
    if (group->exposedAs != name) continue;
    group->_exposedLevel = decibels;
    return true;
  }
  return false;
}

AudioGroup::Effect AudioGroup::TotalEffect() const {
  float decibels = 0, lowPass = LOW_PASS_OPEN;
  const AudioGroup* group = this;
  for (int depth = 0; group && depth < MAX_DEPTH; ++depth, group = group->parent.Get()) {
    const Mix mix = group->SnapshotMix();
    decibels += group->level + group->_exposedLevel + mix.level;
    lowPass = Min(lowPass, mix.lowPass);
  }
  // Twenty decibels are a factor of ten: -14 here under a parent at -6 gives a gain of 0.1.
  return {decibels <= SILENT_DECIBELS ? 0 : std::pow(10.0f, decibels / 20), lowPass};
}

AudioGroup::Mix AudioGroup::SnapshotMix() const {
  const auto elapsed = static_cast<float>(Time::RealNow() - _transitionStart);
  // Also catches a length of zero, which would otherwise divide by zero below.
  if (elapsed >= _transitionSeconds) return _to;
  const float t = elapsed / _transitionSeconds;
  // The filter moves by equal ratios: from 22000 to 220 Hz it passes 2200 halfway.
  return {Lerp(_from.level, _to.level, t), _from.lowPass * std::pow(_to.lowPass / _from.lowPass, t)};
}

void AudioSnapshot::Setting::Describe(Fields& fields) { VELKOR_FIELDS(fields, group, level, lowPass); }

void AudioSnapshot::Describe(Fields& fields) { VELKOR_FIELDS(fields, settings); }

void AudioSnapshot::TransitionTo(float seconds) const {
  for (const Setting& setting : settings) {
    AudioGroup* group = setting.group.Get();
    if (!group) continue;
    // Must precede the writes below, as it reads what they replace; a transition interrupted
    // halfway goes on from there.
    group->_from = group->SnapshotMix();
    // A floor of 1 Hz keeps the ratio in SnapshotMix from dividing by zero.
    group->_to = {setting.level, Max(setting.lowPass, 1)};
    group->_transitionStart = Time::RealNow();
    group->_transitionSeconds = seconds;
  }
}

}  // namespace velkor
