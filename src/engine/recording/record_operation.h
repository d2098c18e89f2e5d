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
  struct Feed {
    Channel* channel;
    bool interrupted = false;
  };
  struct Subject {
    RecordedObject object;
    std::vector<Feed> feeds;  ///< one for each recorder
  };
  struct Ended {
    double time;
    RecordId recorder;
  };

  void Note(const Recorder& recorder, Feed& feed, double time) const;
  void RetireEnded(double time);
  void Trim();

  double _window;
  Recording _recording;
  std::vector<Subject> _subjects;
  std::deque<Ended> _ended;
  RecordId _lastId = 0;
  bool _hasNewcomer = false;
  double _lastSampleTime = 0;
  double _trimmedTo = 0;
};

}  // namespace velkor
