/*
 * Decides whether terrain hides a box from an eye by comparing the steepest sight line to the
 * box's top with the rise of the ground before it. `BeginHorizon` must come first, since it sets
 * the eye and the row length that `HiddenByGround` relies on. Each sector is surveyed once on
 * demand, and its running maxima then serve boxes at different distances until the eye or the row
 * length changes.
 */
#include "game/core/terrain/forest/forest_horizon.h"

namespace velkor {
namespace {

constexpr float HORIZON_START = 20;  // metres
constexpr float HORIZON_GROWTH = 1.15f;
constexpr float HORIZON_MARGIN = 0.002f;  // a slope

constexpr auto HORIZON_DISTANCES = [] {
  std::array<float, 64> distances{HORIZON_START};
  for (std::size_t i = 1; i < distances.size(); ++i) distances[i] = distances[i - 1] * HORIZON_GROWTH;
  return distances;
}();

}  // namespace

void ForestHorizon::BeginHorizon(Vec3 eye, float reach) {
  if (eye == _eye && SamplesWithin(reach) == _samples) return;
  _eye = eye;
  _samples = SamplesWithin(reach);
  _surveyed.reset();
}

bool ForestHorizon::HiddenByGround(const Bounds& box) {
  const float nearest = Distance(box.ClosestPoint(_eye).XZ(), _eye.XZ());
  const int samples = std::min(SamplesWithin(nearest), _samples);
  if (samples == 0) return false;

  // The steepest line along which the box's top could be seen.
  const float top = box.max.y - _eye.y;
  const float farthest = Max(Abs(box.min - _eye), Abs(box.max - _eye)).XZ().Length();
  // A raised top is steepest at the box's nearest point, a sunken one at its farthest: for a box
  // 100 to 200 metres off, a top at +30 gives 0.3 and one at -30 gives -0.15.
  const float slope = top / (top > 0 ? nearest : farthest);

  const int middle = HorizonSector(box.Center().XZ());
  int first = 0, last = 0;
  for (const Vec2 corner : {box.min.XZ(), box.max.XZ(), Vec2{box.min.x, box.max.z}, Vec2{box.max.x, box.min.z}}) {
    // Offsets run across north without a break: sector 2 seen from middle 254 is 4, not -252.
    const int offset =
        Modulo(HorizonSector(corner) - middle + HORIZON_SECTORS / 2, HORIZON_SECTORS) - HORIZON_SECTORS / 2;
    first = std::min(first, offset);
    last = std::max(last, offset);
  }
  for (int offset = first - 1; offset <= last + 1; ++offset) {
    if (slope > HorizonRise(Modulo(middle + offset, HORIZON_SECTORS), samples) - HORIZON_MARGIN) return false;
  }
  return true;
}

int ForestHorizon::SamplesWithin(float distance) {
  static_assert(HORIZON_DISTANCES.size() == HORIZON_MAX_SAMPLES);
  // Counts the distances strictly below the given one, so ground under or behind a box can't hide
  // it: 25 metres gives 2 (20 and 23), 20 gives 0.
  return static_cast<int>(std::ranges::lower_bound(HORIZON_DISTANCES, distance) - HORIZON_DISTANCES.begin());
}

int ForestHorizon::HorizonSector(Vec2 point) const {
  return FloorToInt(Repeat(Atan2Deg(point.x - _eye.x, point.y - _eye.z), 360) * HORIZON_SECTORS / 360);
}

float ForestHorizon::HorizonRise(int sector, int samples) {
  if (!_surveyed[sector]) {
    _surveyed.set(sector);
    const float bearing = (static_cast<float>(sector) + 0.5f) * 360 / HORIZON_SECTORS;
    const Vec2 direction{SinDeg(bearing), CosDeg(bearing)};
    float steepest = -INF;
    for (int i = 0; i < _samples; ++i) {
      const float distance = HORIZON_DISTANCES[i];
      _rise[sector][i] = steepest =
          Max(steepest, (_groundHeight(_eye.XZ() + direction * distance) - _eye.y) / distance);
    }
  }
  return _rise[sector][samples - 1];
}

}  // namespace velkor
