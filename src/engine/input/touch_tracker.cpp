/*
 * Keeps the frame's list of touches: `BeginFrame` drops the ended ones and resets the rest, then
 * `Apply` folds events in, with `_lateEnds` kept parallel to `_touches`.
 */
#include "engine/input/touch_tracker.h"

namespace velkor {
namespace {

bool IsEnd(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

}  // namespace

void TouchTracker::BeginFrame() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _touches.size(); ++i) {
    if (IsEnd(_touches[i].phase)) continue;
    // A touch that begins and ends in frame 1 shows as `Began` in 1, as ended in 2, and is gone in
    // 3.
    _touches[kept++] = {_touches[i].finger, _lateEnds[i].value_or(TouchPhase::Stationary), _touches[i].position};
  }
  _touches.resize(kept);
  _lateEnds.assign(kept, std::nullopt);
}

bool TouchTracker::Apply(const TouchEvent& event) {
  const auto index = FindDown(event.finger);
  if (event.phase == TouchPhase::Began) {
    if (index) return false;
    _touches.push_back({event.finger, TouchPhase::Began, event.position});
    _lateEnds.emplace_back();
    return true;
  }
  if (!index) return false;

  Touch& touch = _touches[*index];
  // Needs the old position, so it comes first: 10 to 15 to 12 gives 5 - 3 = 2.
  touch.delta += event.position - touch.position;
  touch.position = event.position;
  // `Began` stands for its whole frame; an end in that frame is put off to the next.
  if (touch.phase != TouchPhase::Began) {
    touch.phase = event.phase;
  } else if (IsEnd(event.phase)) {
    _lateEnds[*index] = event.phase;
  }
  return true;
}

std::vector<Touch> TouchTracker::StillDown() const {
  std::vector<Touch> down;
  for (std::size_t i = 0; i < _touches.size(); ++i) {
    if (IsDown(i)) down.push_back(_touches[i]);
  }
  return down;
}

std::optional<std::size_t> TouchTracker::FindDown(int finger) const {
  for (std::size_t i = 0; i < _touches.size(); ++i) {
    if (_touches[i].finger == finger && IsDown(i)) return i;
  }
  return std::nullopt;
}

bool TouchTracker::IsDown(std::size_t index) const { return !IsEnd(_touches[index].phase) && !_lateEnds[index]; }

}  // namespace velkor
