#pragma once

#include <algorithm>
#include <vector>

#include "engine/base/geometry.h"

namespace velkor::physics {

/// The highest point of what stands still, the ground and the scenery, in each cell of a grid seen from above that is
/// laid over the area where most queries fall. A probe that passes above every cell under it meets none of it, which a
/// search of the trees and the ground's pyramid would take many steps to find out; most of a battle's rounds fly there.
/// The ground is drawn with the grid. The scenery's boxes are only ever added, as they are placed, and drawn afresh
/// from all of them once so many have been added that the grid says little; a box that has moved away until then only
/// keeps a cell higher than it need be.
class SceneryCeiling {
 public:
  /// Forgets all, to be laid and drawn afresh before it is asked again.
  void Forget() { _fresh = false; }
  bool IsFresh() const { return _fresh; }
  bool IsLoose() const { return _addedSinceDrawn > _looseAfter; }

  /// Lays the grid over the area, and draws into it the boxes that `forEachGroundBox(covered, visit)` visits, where
  /// `covered` is all that the grid covers, which may be more than the area.
  template <class ForEachBox>
  void Lay(const Bounds& area, const ForEachBox& forEachGroundBox) {
    Spread(area);
    if (_side == 0) return;
    const Vec2 far = _origin + Vec2{1, 1} * (_side / _perMetre);
    const Bounds covered{{_origin.x, area.min.y, _origin.y}, {far.x, area.max.y, far.y}};
    forEachGroundBox(covered, [&](const Bounds& box) { Raise(_ground, box); });
  }

  /// Draws the scenery afresh over the ground: `forEachBox(visit)` visits each of its boxes once.
  template <class ForEachBox>
  void DrawScenery(const ForEachBox& forEachBox) {
    _cells = _ground;
    int count = 0;
    forEachBox([&](const Bounds& box) {
      Raise(_cells, box);
      ++count;
    });
    _looseAfter = std::max(LEAST_LOOSENESS, count / 2);
    _addedSinceDrawn = 0;
  }

  /// One more box of the scenery, or one moved.
  void Add(const Bounds& box) {
    ++_addedSinceDrawn;
    if (_fresh) Raise(_cells, box);
  }

  /// False only if the box lies within the grid and above every cell under it. Asked by nearly every round's sweep,
  /// so it is kept short.
  bool MayMeet(const Bounds& box) const {
    // Metres, for the rounding of the trees' own tests far from the origin.
    constexpr float SLACK = 0.05f;
    // A query that spans more cells is answered yes: it is rare, and searching is then as quick.
    constexpr int MAX_QUERY_CELLS = 16;
    if (!_fresh) return true;
    const float lowX = (box.min.x - SLACK - _origin.x) * _perMetre, highX = (box.max.x + SLACK - _origin.x) * _perMetre;
    const float lowZ = (box.min.z - SLACK - _origin.y) * _perMetre, highZ = (box.max.z + SLACK - _origin.y) * _perMetre;
    // Beyond the grid it knows nothing; a box that is not a number lands there too.
    if (!(lowX >= 0 && lowZ >= 0 && highX < _sideLength && highZ < _sideLength)) return true;
    // Truncation is the floor of what is not negative.
    const int firstX = static_cast<int>(lowX), lastX = static_cast<int>(highX);
    const int firstZ = static_cast<int>(lowZ), lastZ = static_cast<int>(highZ);
    if ((lastX - firstX + 1) * (lastZ - firstZ + 1) > MAX_QUERY_CELLS) return true;
    const float bottom = box.min.y - SLACK;
    for (int z = firstZ; z <= lastZ; ++z) {
      const float* row = &_cells[z * _side];
      for (int x = firstX; x <= lastX; ++x) {
        if (!(bottom > row[x])) return true;
      }
    }
    return false;
  }

  float CellSize() const { return 1 / _perMetre; }
  /// Whether the box lies within the grid, where `MayMeet` answers from the cells under it.
  bool Covers(const Bounds& box) const {
    const float lowX = (box.min.x - _origin.x) * _perMetre, highX = (box.max.x - _origin.x) * _perMetre;
    const float lowZ = (box.min.z - _origin.y) * _perMetre, highZ = (box.max.z - _origin.y) * _perMetre;
    return _fresh && lowX >= 0 && lowZ >= 0 && highX < _sideLength && highZ < _sideLength;
  }

 private:
  static constexpr int LEAST_LOOSENESS = 64;  ///< boxes added since the scenery was drawn

  void Spread(const Bounds& area);
  void Raise(std::vector<float>& cells, const Bounds& box) const;

  /// The cell along one side, from -1 before the grid to `_side` past it.
  int Index(float coordinate, float origin) const {
    const float cells = (coordinate - origin) * _perMetre;
    // Truncation is the floor of what is not negative; a number that is not one goes before the grid.
    return cells >= 0 ? (cells < _side ? static_cast<int>(cells) : _side) : -1;
  }

  std::vector<float> _ground;  ///< metres, the highest point of the ground in each cell; rows along +z, each along +x
  std::vector<float> _cells;   ///< the same, with the scenery
  Vec2 _origin;                ///< metres, the corner of the first cell
  float _perMetre = 1;         ///< cells
  int _side = 0;               ///< cells to a side
  float _sideLength = 0;       ///< the same, as it is compared
  int _addedSinceDrawn = 0;
  int _looseAfter = 0;  ///< boxes added
  bool _fresh = false;
};

}  // namespace velkor::physics
