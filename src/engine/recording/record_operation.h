#pragma once

#include <deque>

#include "engine/recording/recorder.h"

namespace velkor {

/// Samples a changing set of objects into a recording, of which it keeps only the latest stretch. Times are seconds
/// since it began.
class RecordOperation {
 public:
  static constexpr double SAMPLE_INTERVAL = 1.0 / 30;

  explicit RecordOperation(double window) : _window(window) {}

  /// Gives the object and its recorders fresh identities. The reference is good until the next call.
  const RecordedObject& Add(RecordedObject object);

  /// Another object, with recorders of the same kinds, carries on under that identity.
  void Replace(RecordId id, RecordedObject object);

  /// Call it once a frame, when everything is in its place.
  void Update(double time);

  /// False for a recorder whose object ended before the window.
  bool Keeps(RecordId recorder) const { return _recording.channels.contains(recorder); }
  std::size_t Bytes() const { return _recording.Bytes(); }

  /// The time that is 0 in the finished recording.
  double WindowStart() const { return std::max(_lastSampleTime - _window, 0.0); }
  Recording Finish() &&;

 private:
  /// What a sample reads for one recorder, besides the recorder itself: the feeds lie in a row in the order in which
  /// they are visited, each with its channel's last row, so that a sample streams through them and touches a channel
  /// only to add to it.
  struct alignas(64) Feed {
    Recorder* recorder;
    Channel* channel;
    const int* resolutions;  ///< the channel's, as the recorder gives them
    std::array<std::int32_t, std::tuple_size_v<Sample>> last{};
    std::uint8_t width = 0;
    bool hasRow = false;
    bool interrupted = false;

    bool Matches(const Sample& sample) const {
      return hasRow && WithinAStep(sample, {resolutions, width}, std::span(last).first(width));
    }
  };
  struct Ended {
    double time;
    RecordId recorder;
  };

  static Feed FeedOf(Recorder& recorder, Channel& channel);
  void Note(Feed& feed, double time) const;
  void RetireEnded(double time);
  void Trim();

  double _window;
  Recording _recording;
  std::vector<RecordedObject> _subjects;
  std::vector<Feed> _feeds;  ///< a subject's follow those of the one before
  std::deque<Ended> _ended;
  RecordId _lastId = 0;
  bool _hasNewcomer = false;
  double _lastSampleTime = 0;
  double _trimmedTo = 0;
};

}  // namespace velkor
