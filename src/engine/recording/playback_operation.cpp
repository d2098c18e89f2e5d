/*
 * Moves a playhead along a recording and at each move gives the recorders the samples on either
 * side of the new time. Advance reports how far it moved, Seek that it jumped.
 */
#include "engine/recording/playback_operation.h"

#include <algorithm>

namespace velkor {

void PlaybackOperation::Advance(double realSeconds) {
  const double time = std::clamp(_playhead.time + (paused ? 0 : realSeconds * speed), 0.0, _recording.duration);
  // The step is taken after the clamp: 0.5 s on from 9.8 in a recording of 10 s is a step of 0.2,
  // and then 0.
  _playhead = {.time = time, .step = time - _playhead.time};
  Show();
}

void PlaybackOperation::Seek(double time) {
  _playhead = {.time = std::clamp(time, 0.0, _recording.duration), .jumped = true};
  Show();
}

void PlaybackOperation::Show() {
  for (const RecordedObject& object : _objects) {
    for (const auto& recorder : object.recorders) {
      const auto found = _recording.channels.find(recorder->id);
      if (!object.node || found == _recording.channels.end() || found->second.Size() == 0) continue;
      recorder->Apply(found->second.At(_playhead.time), _playhead);
    }
  }
}

}  // namespace velkor
