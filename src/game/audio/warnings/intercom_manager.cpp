/*
 * Picks which voice warning is heard next on each of two channels. PlayVWS looks the phrase up in
 * the caller's pool, refuses it if the voice is switched off or the phrase is cooling down or
 * already held, and otherwise queues it on a channel chosen by priority. Update then ends finished
 * phrases, drops stale ones and starts the next. Both channels share one table of start times, so
 * a phrase spoken on either cools down for both.
 */
#include "game/audio/warnings/intercom_manager.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/settings/game_settings.h"
#include "game/core/velkor.h"

namespace velkor {
namespace {

const RegisterTypes<IntercomManager> registered;

bool IsSwitchedOn() {
  const GameSettings& settings = GameSettings::Instance();
  return settings.optionVWSGeneral && (Velkor::CurrentState() != GameState::Replay || settings.optionReplayVWS);
}

}  // namespace

void IntercomManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, vwsMainSource, vwsAlertSource, alertChannelThreshold, allowInterrupt, maxQueueAgeSec);
}

void IntercomManager::Awake() {
  Instance = this;
  _main.source = vwsMainSource;
  _alert.source = vwsAlertSource;
  Listen(MatchEvents::Get().stageClosing, &IntercomManager::StopAll);
  Listen(GameSettings::Instance().optionReplayVWS.changed, [this] {
    // Turning replay warnings off silences nothing outside a replay, where only the general switch
    // counts.
    if (!IsSwitchedOn()) StopAll();
  });
}

void IntercomManager::Update() {
  Tick(_main);
  Tick(_alert);
}

bool IntercomManager::PlayVWS(VWSPhrase phrase, Ref<VWSClipPool> pool) {
  const auto* entry = pool && IsSwitchedOn() ? pool->Get(phrase) : nullptr;
  if (!entry || IsCoolingDown(*entry)) return false;
  Channel& channel = entry->priority >= alertChannelThreshold ? _alert : _main;
  if (channel.Holds(phrase)) return false;

  // An interrupted phrase is dropped rather than requeued, and its cooldown still runs from when
  // it began.
  if (allowInterrupt && channel.current && channel.current->priority < entry->priority) channel.Interrupt();
  channel.queue.push_back({*entry, Time::UnscaledNow()});
  TryStartNext(channel);
  return true;
}

void IntercomManager::StopAll() {
  for (Channel* channel : {&_main, &_alert}) {
    channel->queue.clear();
    channel->Interrupt();
  }
}

bool IntercomManager::IsCoolingDown(const VWSClipPool::PhraseClip& entry) const {
  const auto last = _lastPlayedTime.find(entry.phrase);
  return last != _lastPlayedTime.end() && Time::UnscaledNow() - last->second < entry.TotalCooldown();
}

void IntercomManager::Tick(Channel& channel) {
  const float now = Time::UnscaledNow();
  if (now >= channel.currentEndTime) channel.current.reset();
  // Only Info, Warning and Critical expire. Threat and Emergency wait however long the channel is
  // busy.
  std::erase_if(channel.queue, [&](const Pending& pending) {
    return pending.entry.priority <= VWSPriority::Critical && now - pending.enqueueTime > maxQueueAgeSec;
  });
  TryStartNext(channel);
}

void IntercomManager::TryStartNext(Channel& channel) {
  if (channel.current || !channel.source) return;
  // Priorities begin at 1, which leaves 0 to mean cooling down. On a tie max_element returns the
  // first, hence the oldest.
  const auto urgency = [this](const Pending& pending) {
    return IsCoolingDown(pending.entry) ? 0 : static_cast<int>(pending.entry.priority);
  };
  const auto next = std::ranges::max_element(channel.queue, {}, urgency);
  if (next == channel.queue.end() || urgency(*next) == 0) return;

  // The entry is copied out before erase invalidates `next`. Its clip isn't null, since
  // VWSClipPool::Get returns no entry without one.
  channel.current = next->entry;
  channel.queue.erase(next);
  channel.source->clip = channel.current->clip;
  channel.source->Play();
  channel.currentEndTime = Time::UnscaledNow() + channel.current->clip->Length();
  _lastPlayedTime[channel.current->phrase] = Time::UnscaledNow();
}

bool IntercomManager::Channel::Holds(VWSPhrase phrase) const {
  return (current && current->phrase == phrase) ||
         std::ranges::any_of(queue, [phrase](const Pending& pending) { return pending.entry.phrase == phrase; });
}

void IntercomManager::Channel::Interrupt() {
  if (source) source->Stop();
  current.reset();
}

}  // namespace velkor
