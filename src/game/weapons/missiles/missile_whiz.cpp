/*
 * Turns a missile's sightings, one a frame, into at most one whiz request for each arming. Tick
 * differences successive offsets into a relative velocity, Foresee extends it in a straight line
 * to the closest approach, and Play raises the request. Whoever handles that signal fills in the
 * source and the remaining duration. Play stores both, so later panning and stopping reach the
 * source only until the clip's end.
 */
#include "game/weapons/missiles/missile_whiz.h"

#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/scene/clock.h"
#include "game/weapons/munition_events.h"

namespace velkor {

void MissileWhiz::Arm() {
  *this = {};
  _armed = true;
}

void MissileWhiz::Disarm() {
  if (const auto source = OwnSource(); source && Time::RealNow() < _passTime + WHIZ_HIT_MARGIN) source->Stop();
  *this = {};
}

void MissileWhiz::RearmForReplay() {
  if (const auto source = OwnSource()) source->Stop();
  Arm();
}

void MissileWhiz::Tick(const Sighting& sighting) {
  if (!_armed) return;
  const float pan = Dot(sighting.offset.Normalized(), sighting.cameraRight) * WHIZ_PAN_WIDTH;
  if (_played) {
    if (const auto source = OwnSource()) source->pan = pan;
    return;
  }
  _wasFar |= sighting.offset.Length() >= WHIZ_ARRIVAL_DISTANCE;
  if (sighting.cameraRides) {
    _lastOffset.reset();
    _pending = false;
    return;
  }
  if (sighting.simulatedTime <= 0 || sighting.realTime <= 0) return;

  const bool wasPending = std::exchange(_pending, false);
  const auto lastOffset = std::exchange(_lastOffset, sighting.offset);
  // A whiz takes at least four usable sightings in a row: the first gives an offset, the second a
  // velocity, the third a steady velocity and a first pass, and the fourth confirms that pass.
  if (!lastOffset || sighting.simulatedTime > WHIZ_MAX_TICK) return _lastVelocity.reset();
  const Vec3 velocity = (sighting.offset - *lastOffset) / sighting.simulatedTime;
  const auto lastVelocity = std::exchange(_lastVelocity, velocity);
  if (!lastVelocity) return;
  if (Distance(velocity, *lastVelocity) > WHIZ_CUT_DELTA_V) return _lastVelocity.reset();

  const auto pass = _wasFar ? Foresee(sighting, velocity) : std::nullopt;
  _pending = pass.has_value();
  if (pass && wasPending) Play(*pass, pan);
}

std::optional<MissileWhiz::Pass> MissileWhiz::Foresee(const Sighting& sighting, Vec3 velocity) {
  const float speed = velocity.Length();
  if (speed < WHIZ_MIN_REL_SPEED || speed > WHIZ_MAX_REL_SPEED) return {};
  // Time to the closest point of a straight course: 100 m dead ahead, closing at 500 m/s, gives
  // 0.2 s. That is 0.4 real seconds when time runs at half speed.
  const float seconds = -Dot(sighting.offset, velocity) / Square(speed);
  const Pass pass{seconds * sighting.realTime / sighting.simulatedTime,
                  (sighting.offset + velocity * seconds).Length()};
  if (seconds <= 0 || pass.realSeconds > WHIZ_LEAD || pass.missDistance > WHIZ_RADIUS) return {};
  return pass;
}

/// The source is shared: once the clip is over it may be playing another missile's.
Ref<AudioSource> MissileWhiz::OwnSource() const { return Time::RealNow() < _endTime ? _source : Ref<AudioSource>(); }

void MissileWhiz::Play(const Pass& pass, float pan) {
  WhizRequest request;
  // A pass 0.1 real seconds away starts the clip 0.3 s in.
  request.startOffset = WHIZ_LEAD - pass.realSeconds;
  request.volume = Lerp(1, WHIZ_EDGE_VOLUME, InverseLerp(WHIZ_FULL_VOLUME_MISS, WHIZ_RADIUS, pass.missDistance));
  request.pan = pan;
  MunitionEvents::Get().missileWhizzed(request);
  _played = true;
  _source = request.source;
  _passTime = Time::RealNow() + pass.realSeconds;
  _endTime = Time::RealNow() + request.duration;
}

}  // namespace velkor
