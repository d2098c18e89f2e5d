#pragma once

#include <vector>

#include "engine/base/geometry.h"

namespace velkor::physics {

/// Where the boxes of a tree lie, on a coarse grid seen from above: each cell keeps the lowest and highest point of the
/// boxes that reach into it. A query far from every box learns so in a cell or two, where a search of the tree would
/// go down several levels to find nothing. Boxes are only ever added: one that has moved away is forgotten only when
/// the outline is drawn afresh from all the boxes, once enough have been added since.
class CoarseOutline {
 public:
  /// Forgets all, to be drawn afresh from the boxes that `Redraw` is given next.
  void Forget() { _fresh = false; }
  /// Whether it should be drawn afresh before it is asked: it has never been drawn, a box fell outside it, or so many
  /// have been added since that it says little.
  bool IsLoose() const;

  /// Spreads the grid over the boxes and draws them. `forEachBox(visit)` visits every box once.
  template <class ForEachBox>
  void Redraw(const ForEachBox& forEachBox) {
    Bounds area;
    int count = 0;
    forEachBox([&](const Bounds& box) {
      area.Include(box);
      ++count;
    });
    Spread(area);
    forEachBox([&](const Bounds& box) { Add(box); });
    _addedSinceDrawn = 0;
    _drawnCount = count;
  }

  /// One more box, or one moved: it may lie anywhere, and the outline holds it until it is next drawn afresh.
  void Add(const Bounds& box);

  /// False only if no box added since the outline was last drawn overlaps this one.
  bool MayMeet(const Bounds& box) const;

 private:
  struct Cell {
    float low = INF;
    float high = -INF;
  };

  void Spread(const Bounds& area);
  int Column(float x) const;
  int Row(float z) const;

  std::vector<Cell> _cells;  ///< row after row along +z, each row along +x
  Vec2 _origin;              ///< metres, the corner of the first cell
  float _cellSize = 1;       ///< metres
  int _side = 0;             ///< cells to a side
  int _addedSinceDrawn = 0;
  int _drawnCount = 0;
  bool _fresh = false;
  bool _overflowed = false;  ///< a box fell outside the grid, which can then tell nothing
};

}  // namespace velkor::physics
