/*
 * Turns stamped poses into a queue with rising stamps, an estimated clock offset and a smoothed
 * interval. At combines the three to find the delayed moment and blends the poses around it. Clear
 * resets them together, since stamps of two clocks cannot be mixed.
 */
#include "game/multiplayer/service/mp_pose_track.h"

#include <algorithm>

namespace velkor {

void MpPoseTrack::Push(double stamp, Vec3 position, Quat rotation, double now, bool resting) {
  if (!_poses.empty() && stamp < _poses.back().stamp - RESTART_SECONDS) Clear();  // the owner's clock started again
  if (!_poses.empty() && stamp <= _poses.back().stamp) return;
  const double offset = now - stamp;
  if (!_offset || offset < *_offset) {
    _offset = offset;
  } else {
    // From 10.00, a packet half a second later with offset 10.20 raises the estimate only to
    // 10.01.
    _offset = std::min(offset, *_offset + CLOCK_RELAX * std::max(0.0, now - _lastPushAt));
  }
  _lastPushAt = now;
  if (!_poses.empty()) _interval += (std::min(stamp - _poses.back().stamp, MAX_DELAY) - _interval) * 0.2;
  _poses.push_back({stamp, position, rotation, resting});
  while (_poses.size() > MAX_POSES) _poses.pop_front();
}

std::optional<MpPoseTrack::Sample> MpPoseTrack::At(double now) const {
  if (_poses.empty() || !_offset) return std::nullopt;
  const double at = now - *_offset - Delay();
  if (at <= _poses.front().stamp || _poses.size() == 1) {
    return at <= _poses.front().stamp ? _poses.front() : _poses.back();
  }
  const auto later = std::ranges::find_if(_poses, [at](const Sample& s) { return s.stamp >= at; });
  if (later == _poses.end() && _poses.back().resting) return _poses.back();
  const Sample& a = later == _poses.end() ? _poses[_poses.size() - 2] : *(later - 1);
  const Sample& b = later == _poses.end() ? _poses.back() : *later;
  const double span = b.stamp - a.stamp;
  // With an interval of 0.05 motion runs on for 0.25 s; with 0.2, for 0.3 s.
  const double ahead = std::min(at, b.stamp + std::max(MAX_EXTRAPOLATION, 1.5 * _interval));
  const float t = span > 0 ? static_cast<float>((ahead - a.stamp) / span) : 1.0f;
  return Sample{ahead, LerpUnclamped(a.position, b.position, t), SlerpUnclamped(a.rotation, b.rotation, t)};
}

double MpPoseTrack::Delay() const { return std::clamp(2 * _interval, DELAY, MAX_DELAY); }

void MpPoseTrack::Clear() {
  _poses.clear();
  _offset.reset();
  _interval = 0.05;
}

}  // namespace velkor
