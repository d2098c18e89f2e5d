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
  Subject& subject = _subjects.emplace_back(Subject{std::move(object), {}});
  subject.object.id = ++_lastId;
  for (const auto& recorder : subject.object.recorders) {
    recorder->id = ++_lastId;
    subject.feeds.push_back({&_recording.channels.emplace(recorder->id, recorder->Resolutions()).first->second});
  }
  _hasNewcomer = true;
  return subject.object;
}

void RecordOperation::Replace(RecordId id, RecordedObject object) {
  for (Subject& subject : _subjects) {
    if (subject.object.id != id || subject.feeds.size() != object.recorders.size()) continue;
    object.id = id;
    for (std::size_t i = 0; i < subject.feeds.size(); ++i) object.recorders[i]->id = subject.object.recorders[i]->id;
    subject.object = std::move(object);
    return;
  }
}

void RecordOperation::Update(double time) {
  if (!std::exchange(_hasNewcomer, false) && time < _lastSampleTime + SAMPLE_INTERVAL - FRAME_SLACK) return;
  // Each subject, its recorders and their channels lie apart on the heap: ask for a subject's lists a few subjects
  // ahead, and for its recorders once the lists are in.
  constexpr std::size_t LISTS_AHEAD = 4, RECORDERS_AHEAD = 2;
  for (std::size_t index = 0; index < _subjects.size(); ++index) {
    if (index + LISTS_AHEAD < _subjects.size()) {
      const Subject& later = _subjects[index + LISTS_AHEAD];
      __builtin_prefetch(later.object.recorders.data());
      __builtin_prefetch(later.feeds.data());
    }
    if (index + RECORDERS_AHEAD < _subjects.size()) {
      const Subject& later = _subjects[index + RECORDERS_AHEAD];
      for (const auto& recorder : later.object.recorders) __builtin_prefetch(recorder.get());
      for (const Feed& feed : later.feeds) {
        __builtin_prefetch(feed.channel);
        __builtin_prefetch(reinterpret_cast<const char*>(feed.channel) + 64);  // it spans two lines
      }
    }
    auto& [object, feeds] = _subjects[index];
    for (std::size_t i = 0; i < feeds.size(); ++i) Note(*object.recorders[i], feeds[i], time);
  }
  _lastSampleTime = time;
  RetireEnded(time);
  if (WindowStart() > _trimmedTo + TRIM_INTERVAL) Trim();
}

/// What stays the same is not stored again. When it does change, it has held until the sample before.
void RecordOperation::Note(const Recorder& recorder, Feed& feed, double time) const {
  const std::optional<Sample> sample = recorder.Capture();
  const bool resumed = std::exchange(feed.interrupted, !sample);
  if (!sample || feed.channel->Matches(*sample)) return;
  feed.channel->HoldUntil(resumed ? time - INSTANT : _lastSampleTime);
  feed.channel->Append(time, *sample);
}

void RecordOperation::RetireEnded(double time) {
  std::erase_if(_subjects, [&](const Subject& subject) {
    const RecordedObject& object = subject.object;
    if (object.node && (!object.transient || object.node->IsActive())) return false;
    for (const auto& recorder : object.recorders) _ended.push_back({time, recorder->id});
    return true;
  });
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
  return std::move(_recording);
}

}  // namespace velkor
