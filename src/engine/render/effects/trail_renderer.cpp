#include "engine/render/effects/trail_renderer.h"

#include "engine/render/effects/effect_world.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<TrailRenderer> registered;
}  // namespace

void TrailRenderer::Describe(Fields& fields) {
  Ribbon::Describe(fields);
  VELKOR_FIELDS(fields, time, minVertexDistance, emitting);
}

void TrailRenderer::Validate() const {
  if (time <= 0) throw FieldError("time", "must be above 0");
}

void TrailRenderer::Clear() {
  _points.clear();
  _clock = 0;
  _attached = false;
}

void TrailRenderer::OnEnable() { EffectWorld::Get().trails.push_back(this); }

void TrailRenderer::OnDisable() {
  std::erase(EffectWorld::Get().trails, this);
  Clear();
}

void TrailRenderer::Advance(float dt) {
  _clock += dt;
  if (emitting) Extend(Position());
  _attached = emitting;
  RemoveExpired();
}

void TrailRenderer::Extend(Vec3 position) {
  if (!_attached) {
    _points.push_back({position, _clock, 0, false});
    return;
  }
  // The head slides along with the object, and is left behind once it is far enough from the point before it.
  const Point head = _points.back();
  const Point next{position, _clock, head.distance + Distance(head.position, position), true};
  const bool slides = head.joined && head.distance - _points[_points.size() - 2].distance < minVertexDistance;
  if (slides) _points.pop_back();
  _points.push_back(next);
}

void TrailRenderer::RemoveExpired() {
  const auto living = std::ranges::find_if(_points, [this](const Point& point) { return AgeOf(point) <= time; });
  // One expired point stays, for the tail to run out toward.
  const bool keepOne = living != _points.begin() && living != _points.end() && living->joined;
  _points.erase(_points.begin(), keepOne ? living - 1 : living);
  if (_points.empty()) return Clear();
  _points.front().joined = false;
}

void TrailRenderer::Shift(Vec3 delta) {
  for (Point& point : _points) point.position += delta;
}

}  // namespace velkor
