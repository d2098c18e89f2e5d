/*
 * Samples live objects into channels at a steady rate and forgets what has left the window. Update
 * notes every feed, then retires the subjects that have ended, and trims from time to time; the
 * channel of a retired recorder stays until its end has left the window too. Subjects and feeds
 * run in parallel, with one feed for each recorder in the same order, and whatever changes one
 * list must keep the other in step.
 */
#include "engine/recording/record_operation.h"

#include <algorithm>
#include <utility>

namespace velkor {
namespace {

// At 60 frames a second, a second frame at 0.0325 s is still sampled, as it is past 0.0313;
// without the slack the sample would wait for the third, at 0.05.
constexpr double FRAME_SLACK = 0.002;  // seconds by which a frame may come early and still be sampled
constexpr double TRIM_INTERVAL = 10;
constexpr double INSTANT = 1e-4;

}  // namespace

const RecordedObject& RecordOperation::Add(RecordedObject object) {
  RecordedObject& subject = _subjects.emplace_back(std::move(object));
  subject.id = ++_lastId;
  for (const auto& recorder : subject.recorders) {
    recorder->id = ++_lastId;
    // A map never moves its elements, so the feed's pointer to its channel holds while other
    // channels come and go.
    _feeds.push_back(
        FeedOf(*recorder, _recording.channels.emplace(recorder->id, recorder->Resolutions()).first->second));
  }
  _hasNewcomer = true;
  return subject;
}

// Nothing happens unless both the identity and the number of recorders match. The feed keeps its
// channel and last row, so the new object continues the old one's samples.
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
      _feeds[first + i].resolutions = recorder.Resolutions().data();
    }
    subject = std::move(object);
    return;
  }
}

RecordOperation::Feed RecordOperation::FeedOf(Recorder& recorder, Channel& channel) {
  return {.recorder = &recorder,
          .channel = &channel,
          .resolutions = recorder.Resolutions().data(),
          .width = static_cast<std::uint8_t>(channel.Width())};
}

void RecordOperation::Update(double time) {
  if (!std::exchange(_hasNewcomer, false) && time < _lastSampleTime + SAMPLE_INTERVAL - FRAME_SLACK) return;
  // The recorders lie apart on the heap: ask for each a few feeds ahead.
  constexpr std::size_t RECORDER_AHEAD = 6;
  for (std::size_t index = 0; index < _feeds.size(); ++index) {
    if (index + RECORDER_AHEAD < _feeds.size()) __builtin_prefetch(_feeds[index + RECORDER_AHEAD].recorder);
    Note(_feeds[index], time);
  }
  // Only now, as Note needs the time of the sample before.
  _lastSampleTime = time;
  // After the notes, so that a destroyed object can still record that it is inactive.
  RetireEnded(time);
  if (WindowStart() > _trimmedTo + TRIM_INTERVAL) Trim();
}

/// What stays the same is not stored again. When it does change, it has held until the sample before.
void RecordOperation::Note(Feed& feed, double time) const {
  const std::optional<Sample> sample = feed.recorder->Capture();
  const bool resumed = std::exchange(feed.interrupted, !sample);
  if (!sample || feed.Matches(*sample)) return;
  // A change is blended over one interval, from the sample before. After a gap the old value holds
  // until 0.1 ms before the new one, so that a playback jumps instead of gliding across.
  feed.channel->HoldUntil(resumed ? time - INSTANT : _lastSampleTime);
  feed.channel->Append(time, *sample);
  std::ranges::copy(feed.channel->LastRow(), feed.last.begin());
  feed.hasRow = true;
}

// With 2, 1 and 3 recorders, if the second subject ends, feeds 3 to 5 move to 2 to 4.
void RecordOperation::RetireEnded(double time) {
  // The subjects and their feeds close up together, in their order.
  std::size_t keptSubjects = 0, keptFeeds = 0, feed = 0;
  for (RecordedObject& subject : _subjects) {
    const std::size_t count = subject.recorders.size();
    if (subject.node && (!subject.transient || subject.node->IsActive())) {
      if (keptFeeds != feed) {
        std::move(_feeds.begin() + feed, _feeds.begin() + feed + count, _feeds.begin() + keptFeeds);
      }
      // A subject must not be moved onto itself, which could empty its list of recorders.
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
  // Regardless of the interval, since up to 10 s too much may have gathered.
  Trim();
  for (auto& [id, channel] : _recording.channels) channel.Shift(-WindowStart());
  // With a window of 30 s and the last sample at 100, 70 becomes 0 and the duration is 30; with
  // the last at 20, nothing shifts and it is 20.
  _recording.duration = _lastSampleTime - WindowStart();
  _subjects.clear();
  _feeds.clear();
  return std::move(_recording);
}

}  // namespace velkor
