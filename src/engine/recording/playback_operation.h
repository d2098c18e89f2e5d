#pragma once

#include "engine/recording/recorder.h"

namespace velkor {

/// Plays a recording, which must outlive it, onto objects that carry the recorded identities. At its end it holds.
class PlaybackOperation {
 public:
  explicit PlaybackOperation(const Recording& recording) : _recording(recording) {}

  float speed = 1;
  bool paused = false;

  /// Objects are shown in the order of adding. A recorder that the recording does not know is left alone.
  void Add(RecordedObject object) { _objects.push_back(std::move(object)); }

  const Playhead& GetPlayhead() const { return _playhead; }

  // Both show the new time at once.
  void Advance(double realSeconds);
  void Seek(double time);

 private:
  void Show();

  const Recording& _recording;
  std::vector<RecordedObject> _objects;
  Playhead _playhead;
};

}  // namespace velkor
