/*
 * Draws a curve through knots and answers queries by distance along it. Add and SetClosed rebuild
 * a table of arc lengths, sampled at even steps of the local parameter, and the queries read that
 * table. A query scales its parameter to a distance, Locate turns that into a segment and a local
 * parameter, and SegmentPoint computes the point. Whatever changes the knots or the closed flag
 * must rebuild or empty the table, or distances would belong to an older curve.
 */
#include "game/placement/grid/free_object_spline.h"

#include <algorithm>

namespace velkor {

void FreeObjectSpline::Add(Vec3 position, SplineTangetMode tangentMode) {
  _knots.push_back({position, tangentMode});
  Rebuild();
}

void FreeObjectSpline::SetClosed(bool closed) {
  _closed = closed;
  Rebuild();
}

void FreeObjectSpline::clear() {
  _knots.clear();
  // Clearing also opens the curve, so a new closed one needs SetClosed again.
  _closed = false;
  _arc.clear();
}

int FreeObjectSpline::SegmentCount() const {
  const int n = static_cast<int>(_knots.size());
  if (n < 2) return 0;
  // Three knots make two segments when open and three when closed, the last one leading back to
  // the first knot.
  return _closed ? n : n - 1;
}

const FreeObjectSpline::Knot& FreeObjectSpline::KnotAt(int i) const {
  const int n = static_cast<int>(_knots.size());
  // The second remainder handles negative indices: with four knots, -1 gives -1 + 4 = 3, the last
  // knot. There must be at least one knot, since n is the divisor.
  return _knots[static_cast<std::size_t>(((i % n) + n) % n)];
}

Vec3 FreeObjectSpline::TangentAt(int i) const {
  const int n = static_cast<int>(_knots.size());
  const Knot& knot = KnotAt(i);
  if (knot.tangentMode == SplineTangetMode::Linear) return {};
  // The open ends lean on their one neighbour.
  const bool first = !_closed && i == 0, last = !_closed && i == n - 1;
  const Vec3 previous = first ? knot.position : KnotAt(i - 1).position;
  const Vec3 next = last ? knot.position : KnotAt(i + 1).position;
  // An inner knot halves the span between its neighbours: for knots at 0, 2 and 6 on one axis the
  // middle tangent is 3, while the open first end takes the full step of 2.
  return (next - previous) * (first || last ? 1.0f : 0.5f);
}

Vec3 FreeObjectSpline::SegmentPoint(int i, float u) const {
  const Vec3 p0 = KnotAt(i).position, p1 = KnotAt(i + 1).position;
  // A segment between two linear knots is straight; otherwise a cubic Hermite curve, whose linear ends have handles
  // a third of the way along the chord so that it leaves them straight.
  const Vec3 chord = p1 - p0;
  Vec3 m0 = TangentAt(i), m1 = TangentAt(i + 1);
  if (KnotAt(i).tangentMode == SplineTangetMode::Linear && KnotAt(i + 1).tangentMode == SplineTangetMode::Linear) {
    return p0 + chord * u;
  }
  // TangentAt returns zero for a linear knot, so the chord has to take its place before the blend.
  if (KnotAt(i).tangentMode == SplineTangetMode::Linear) m0 = chord;
  if (KnotAt(i + 1).tangentMode == SplineTangetMode::Linear) m1 = chord;
  const float u2 = u * u, u3 = u2 * u;
  return p0 * (2 * u3 - 3 * u2 + 1) + m0 * (u3 - 2 * u2 + u) + p1 * (-2 * u3 + 3 * u2) + m1 * (u3 - u2);
}

void FreeObjectSpline::Rebuild() {
  _arc.clear();
  const int segments = SegmentCount();
  if (segments == 0) return;
  _arc.reserve(static_cast<std::size_t>(segments) * SAMPLES_PER_SEGMENT + 1);
  float length = 0;
  Vec3 previous = SegmentPoint(0, 0);
  // With this leading zero, sample k of segment i sits at index i * SAMPLES_PER_SEGMENT + k, which
  // Locate relies on. Two segments give 65 entries.
  _arc.push_back(0);
  for (int i = 0; i < segments; ++i) {
    for (int k = 1; k <= SAMPLES_PER_SEGMENT; ++k) {
      const Vec3 point = SegmentPoint(i, static_cast<float>(k) / SAMPLES_PER_SEGMENT);
      // Sums straight steps between samples, so the length of a bend is an approximation.
      length += Distance(previous, point);
      _arc.push_back(length);
      previous = point;
    }
  }
}

float FreeObjectSpline::GetLength() const { return _arc.empty() ? 0 : _arc.back(); }

// Finds the samples around `s` and interpolates between them. Halfway between samples 40 and 41 is
// 40.5, which is segment 1 at u = 40.5 / 32 - 1, about 0.27. The table must not be empty, which
// both callers ensure by checking the length first.
void FreeObjectSpline::Locate(float s, int& segment, float& u) const {
  const auto at = std::lower_bound(_arc.begin(), _arc.end(), s);
  auto index = static_cast<int>(at - _arc.begin());
  // Distance 0 finds entry 0, which has no entry before it to interpolate from.
  index = std::clamp(index, 1, static_cast<int>(_arc.size()) - 1);
  const float a = _arc[static_cast<std::size_t>(index - 1)], b = _arc[static_cast<std::size_t>(index)];
  // Coinciding knots give equal neighbouring lengths, and the test avoids dividing by zero.
  const float within = b > a ? (s - a) / (b - a) : 0;
  const float sample = static_cast<float>(index - 1) + within;
  // The very end of a two-segment curve is sample 64, which would be segment 2; the limit keeps it
  // in segment 1 with u = 1.
  segment = std::min(static_cast<int>(sample) / SAMPLES_PER_SEGMENT, SegmentCount() - 1);
  u = std::clamp(sample / SAMPLES_PER_SEGMENT - static_cast<float>(segment), 0.0f, 1.0f);
}

Vec3 FreeObjectSpline::EvaluatePosition(float t) const {
  if (_knots.empty()) return {};
  const float length = GetLength();
  // Written as a negation so that a NaN length also takes this way out.
  if (!(length > 0)) return _knots.front().position;
  int segment;
  float u;
  Locate(std::clamp(t, 0.0f, 1.0f) * length, segment, u);
  return SegmentPoint(segment, u);
}

Vec3 FreeObjectSpline::EvaluateTangent(float t) const {
  const float length = GetLength();
  if (!(length > 0)) return {};
  int segment;
  float u;
  Locate(std::clamp(t, 0.0f, 1.0f) * length, segment, u);
  constexpr float STEP = 1e-3f;
  // Both points stay within one segment, so at a corner the direction is that of a single segment
  // and not a mix of two.
  const float a = std::max(u - STEP, 0.0f), b = std::min(u + STEP, 1.0f);
  return SegmentPoint(segment, b) - SegmentPoint(segment, a);
}

}  // namespace velkor
