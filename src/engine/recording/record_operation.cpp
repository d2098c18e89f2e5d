#include "engine/recording/record_operation.h"

#include <algorithm>
#include <utility>

namespace velkor {
namespace {

constexpr double FRAME_SLACK = 0.002;  // seconds by which a frame may come early and still be sampled
constexpr double TRIM_INTERVAL = 10;
constexpr double INSTANT = 1e-4;

}  // namespace

const RecordedObject& RecordOperation::Add(RecordedObject object) {
  RecordedObject& subject = _subjects.emplace_back(std::move(object));
  subject.id = ++_lastId;
  for (const auto& recorder : subject.recorders) {
    recorder->id = ++_lastId;
    _feeds.push_back(
        FeedOf(*recorder, _recording.channels.emplace(recorder->id, recorder->Resolutions()).first->second));
  }
  _hasNewcomer = true;
  return subject;
}

void RecordOperation::Replace(RecordId id, RecordedObject object) {
  std::size_t first = 0;
  for (RecordedObject& subject : _subjects) {
    const std::size_t count = subject.recorders.size();
    if (subject.id != id || count != object.recorders.size()) {
      first += count;
      continue;
    }
    object.id = id;
    for (std::size_t i = 0; i < count; ++i) {
      Recorder& recorder = *object.recorders[i];
      recorder.id = subject.recorders[i]->id;
      _feeds[first + i].recorder = &recorder;
    }
    subject = std::move(object);
    return;
  }
}

RecordOperation::Feed RecordOperation::FeedOf(Recorder& recorder, Channel& channel) {
  const std::span<const int> own = channel.Resolutions();
  auto kind = std::ranges::find_if(_resolutions, [&](const auto& known) { return std::ranges::equal(known, own); });
  if (kind == _resolutions.end()) kind = _resolutions.emplace(kind, own.begin(), own.end());
  return {.recorder = &recorder,
          .channel = &channel,
          .resolutions = static_cast<std::uint16_t>(kind - _resolutions.begin()),
          .width = static_cast<std::uint8_t>(channel.Width())};
}

bool RecordOperation::Matches(const Feed& feed, const Sample& sample) const {
  return feed.hasRow && WithinAStep(sample, _resolutions[feed.resolutions], std::span(feed.last).first(feed.width));
}

void RecordOperation::Update(double time) {
  if (!std::exchange(_hasNewcomer, false) && time < _lastSampleTime + SAMPLE_INTERVAL - FRAME_SLACK) return;
  // Ask for each recorder a few feeds ahead, and for the channel of one that grew in the last sample, as what moves
  // goes on moving.
  constexpr std::size_t AHEAD = 6;
  for (std::size_t index = 0; index < _feeds.size(); ++index) {
    if (index + AHEAD < _feeds.size()) {
      const Feed& later = _feeds[index + AHEAD];
      __builtin_prefetch(later.recorder);
      if (later.grew) {
        __builtin_prefetch(later.channel);
        __builtin_prefetch(reinterpret_cast<const char*>(later.channel) + 64);  // it spans two lines
      }
    }
    Note(_feeds[index], time);
  }
  _lastSampleTime = time;
  RetireEnded(time);
  if (WindowStart() > _trimmedTo + TRIM_INTERVAL) Trim();
}

/// What stays the same is not stored again. When it does change, it has held until the sample before.
void RecordOperation::Note(Feed& feed, double time) const {
  const std::optional<Sample> sample = feed.recorder->Capture();
  const bool resumed = std::exchange(feed.interrupted, !sample);
  feed.grew = false;
  if (!sample || Matches(feed, *sample)) return;
  const double heldUntil = resumed ? time - INSTANT : _lastSampleTime;
  if (feed.hasRow && feed.lastTime < heldUntil) feed.channel->HoldUntil(heldUntil);
  feed.channel->Append(time, *sample);
  std::ranges::copy(feed.channel->LastRow(), feed.last.begin());
  feed.lastTime = time;
  feed.hasRow = feed.grew = true;
}

void RecordOperation::RetireEnded(double time) {
  // The subjects and their feeds close up together, in their order.
  std::size_t keptSubjects = 0, keptFeeds = 0, feed = 0;
  for (RecordedObject& subject : _subjects) {
    const std::size_t count = subject.recorders.size();
    if (subject.node && (!subject.transient || subject.node->IsActive())) {
      if (keptFeeds != feed) {
        std::move(_feeds.begin() + feed, _feeds.begin() + feed + count, _feeds.begin() + keptFeeds);
      }
      if (&_subjects[keptSubjects] != &subject) _subjects[keptSubjects] = std::move(subject);
      ++keptSubjects;
      keptFeeds += count;
    } else {
      for (const auto& recorder : subject.recorders) _ended.push_back({time, recorder->id});
    }
    feed += count;
  }
  _subjects.erase(_subjects.begin() + keptSubjects, _subjects.end());
  _feeds.erase(_feeds.begin() + keptFeeds, _feeds.end());
}

void RecordOperation::Trim() {
  _trimmedTo = WindowStart();
  for (; !_ended.empty() && _ended.front().time < _trimmedTo; _ended.pop_front()) {
    _recording.channels.erase(_ended.front().recorder);
  }
  for (auto& [id, channel] : _recording.channels) channel.DropBefore(_trimmedTo);
}

Recording RecordOperation::Finish() && {
  Trim();
  for (auto& [id, channel] : _recording.channels) channel.Shift(-WindowStart());
  _recording.duration = _lastSampleTime - WindowStart();
  _subjects.clear();
  _feeds.clear();
  return std::move(_recording);
}

}  // namespace velkor
