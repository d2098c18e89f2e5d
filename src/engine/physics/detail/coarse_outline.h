#pragma once

#include <algorithm>
#include <vector>

#include "engine/base/geometry.h"

namespace velkor::physics {

/// Where the boxes of a tree lie, on a coarse grid seen from above: each cell keeps the lowest and highest point of the
/// boxes that reach into it. A query far from every box learns so in a cell or two, where a search of the tree would
/// go down several levels to find nothing. Boxes are only ever added: one that has moved away is forgotten only when
/// the outline is drawn afresh from all the boxes, once enough have been added since.
///
/// Each box has an owner, and a cell also keeps the first owner that reached into it and the lowest and highest point
/// of the other owners' boxes there: the colliders of one body, such as an aircraft's, are mostly alone in their cells,
/// or far above or below whatever else is there.
class CoarseOutline {
 public:
  /// Forgets all, to be drawn afresh from the boxes that `Redraw` is given next.
  void Forget() { _fresh = false; }
  /// Whether it should be drawn afresh before it is asked: it has never been drawn, a box fell outside it, or so many
  /// have been added since that it says little.
  bool IsLoose() const { return !_fresh || _overflowed || _addedSinceDrawn > _looseAfter; }

  /// Spreads the grid over an area that holds all the boxes, and draws them. `forEachBox(visit)` calls
  /// `visit(box, owner)` for every box once, `count` boxes in all.
  template <class ForEachBox>
  void Redraw(const Bounds& area, int count, const ForEachBox& forEachBox) {
    Spread(area, count);
    forEachBox([&](const Bounds& box, const void* owner) { Add(box, owner); });
    _addedSinceDrawn = 0;
  }

  /// One more box, or one moved or passed to another owner: it may lie anywhere, and the outline holds it until it is
  /// next drawn afresh.
  void Add(const Bounds& box, const void* owner);

  /// False only if no box added since the outline was last drawn overlaps this one. Asked by nearly every sweep, so
  /// it is kept short.
  bool MayMeet(const Bounds& box) const { return Scan<false>(box, nullptr); }

  /// The same, for the boxes added with another owner than this one.
  bool MayMeetOthersThan(const Bounds& box, const void* owner) const { return Scan<true>(box, owner); }

 private:
  struct Cell {
    float low = INF;
    float high = -INF;
  };
  struct Owner {
    const void* first = nullptr;  ///< of the first box to reach into the cell
    Cell others;                  ///< the boxes of every other owner
  };

  /// Whether any cell under the box holds a span that reaches the box's height: of every box in it, or of the `OTHERS`
  /// than the owner's where that came to the cell first.
  template <bool OTHERS>
  bool Scan(const Bounds& box, const void* owner) const {
    // Metres, for the rounding of the tree's own tests far from the origin.
    constexpr float SLACK = 0.05f;
    // A query that spans more cells is answered yes: the tree's own search is then as quick.
    constexpr int MAX_QUERY_CELLS = 16;
    if (!_fresh || _overflowed) return true;
    const float lowX = (box.min.x - SLACK - _origin.x) * _perMetre, highX = (box.max.x + SLACK - _origin.x) * _perMetre;
    const float lowZ = (box.min.z - SLACK - _origin.y) * _perMetre, highZ = (box.max.z + SLACK - _origin.y) * _perMetre;
    // Beside the grid nothing lies, and a box that is not a number meets nothing in the tree either.
    const float side = static_cast<float>(_side);
    if (!(highX >= 0 && highZ >= 0 && lowX < side && lowZ < side)) return false;
    // Truncation is the floor of what is not negative.
    const int fromX = lowX > 0 ? static_cast<int>(lowX) : 0, toX = highX < side ? static_cast<int>(highX) : _side - 1;
    const int fromZ = lowZ > 0 ? static_cast<int>(lowZ) : 0, toZ = highZ < side ? static_cast<int>(highZ) : _side - 1;
    if ((toX - fromX + 1) * (toZ - fromZ + 1) > MAX_QUERY_CELLS) return true;
    const float bottom = box.min.y - SLACK, top = box.max.y + SLACK;
    for (int z = fromZ; z <= toZ; ++z) {
      const Cell* row = &_cells[z * _side];
      const Owner* owners = OTHERS ? &_owners[z * _side] : nullptr;
      for (int x = fromX; x <= toX; ++x) {
        const Cell& span = OTHERS && owners[x].first == owner ? owners[x].others : row[x];
        if (bottom <= span.high && top >= span.low) return true;
      }
    }
    return false;
  }

  void Spread(const Bounds& area, int boxes);

  /// The cell along one side, from -1 before the grid to `_side` past it.
  int Index(float coordinate, float origin) const {
    const float cells = (coordinate - origin) * _perMetre;
    // Truncation is the floor of what is not negative; a number that is not one goes before the grid.
    return cells >= 0 ? (cells < _side ? static_cast<int>(cells) : _side) : -1;
  }

  std::vector<Cell> _cells;    ///< row after row along +z, each row along +x
  std::vector<Owner> _owners;  ///< by cell, apart from the spans, which nearly every sweep reads alone
  Vec2 _origin;                ///< metres, the corner of the first cell
  float _perMetre = 1;         ///< cells
  int _side = 0;               ///< cells to a side
  int _addedSinceDrawn = 0;
  int _looseAfter = 0;  ///< boxes added
  bool _fresh = false;
  bool _overflowed = false;  ///< a box fell outside the grid, which can then tell nothing
};

}  // namespace velkor::physics
