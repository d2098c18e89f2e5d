/*
 * Keeps a two-dimensional array in one flat vector and gives several ways to read it. At does no
 * range check, Clamped repeats the border cells outwards, Wrapped tiles the grid, and Sample
 * blends four clamped cells. Fill replaces the contents in parallel, row by row within each band.
 */
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "engine/base/parallel.h"
#include "engine/base/vector.h"

namespace velkor::bake {

/// A rectangle of values, row after row.
template <class T>
class Grid {
 public:
  Grid() = default;
  Grid(int width, int height, T value = {})
      : _width(width), _height(height), _cells(static_cast<std::size_t>(width) * height, value) {}

  int Width() const { return _width; }
  int Height() const { return _height; }
  std::span<T> Cells() { return _cells; }
  std::span<const T> Cells() const { return _cells; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }

  T& At(int x, int y) { return _cells[static_cast<std::size_t>(y) * _width + x]; }
  const T& At(int x, int y) const { return _cells[static_cast<std::size_t>(y) * _width + x]; }
  const T& Clamped(int x, int y) const { return At(std::clamp(x, 0, _width - 1), std::clamp(y, 0, _height - 1)); }
  const T& Wrapped(int x, int y) const { return At(Modulo(x, _width), Modulo(y, _height)); }

  /// Bilinear, in cells: whole numbers fall on the values themselves.
  T Sample(Vec2 at) const {
    // At (1.25, 0) the corner is (1, 0) and t.x is 0.25, so the result is three quarters of cell 1
    // and one quarter of cell 2.
    const Vec2 corner{std::floor(at.x), std::floor(at.y)}, t = at - corner;
    const int x = static_cast<int>(corner.x), y = static_cast<int>(corner.y);
    return Lerp(Lerp(Clamped(x, y), Clamped(x + 1, y), t.x), Lerp(Clamped(x, y + 1), Clamped(x + 1, y + 1), t.x), t.y);
  }

  /// Sets every cell to `valueAt(x, y)`, on all cores.
  template <class Function>
  void Fill(const Function& valueAt) {
    // Bands of rows run at the same time, so `valueAt` must not read other cells of this grid or
    // change shared state without a lock.
    ParallelFor(_height, 8, [&](int begin, int end) {
      for (int y = begin; y < end; ++y) {
        for (int x = 0; x < _width; ++x) At(x, y) = valueAt(x, y);
      }
    });
  }

 private:
  int _width = 0;
  int _height = 0;
  std::vector<T> _cells;
};

}  // namespace velkor::bake
