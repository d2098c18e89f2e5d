#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/placement/grid/grid_types.h"

namespace velkor {
namespace cell_math {

// Sums wrap around in 32 bits, as the cell maps' keys always have; a quotient by zero is 0.
constexpr std::int32_t Add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Subtract(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Multiply(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Divide(std::int32_t a, std::int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return Subtract(0, a);  // the one quotient that overflows
  return a / b;
}

std::string PairText(std::int32_t a, std::int32_t b);  ///< "[3, 7]"

}  // namespace cell_math

/// What the cell types of both planes share, worked on their pair of coordinates: the text form, the hash and the
/// component-wise arithmetic.
template <class Cell>
// NOLINTNEXTLINE(bugprone-crtp-constructor-accessibility): the cell types are aggregates of their own
struct CellPair {
  std::string ToString() const {
    const Int2 cell = Self().AsPair();
    return cell_math::PairText(cell.x, cell.y);
  }
  constexpr std::int32_t GetHashCode() const {
    const Int2 cell = Self().AsPair();
    return cell.x ^ cell.y;
  }

  constexpr bool operator==(const CellPair&) const = default;
  constexpr auto operator<=>(const CellPair&) const = default;

  friend constexpr Cell operator+(Cell a, Cell b) { return Each(a, b, cell_math::Add); }
  friend constexpr Cell operator-(Cell a, Cell b) { return Each(a, b, cell_math::Subtract); }
  friend constexpr Cell operator*(Cell a, Cell b) { return Each(a, b, cell_math::Multiply); }
  friend constexpr Cell operator*(Cell a, std::int32_t k) { return Each(a, Cell(Int2{k, k}), cell_math::Multiply); }
  friend constexpr Cell operator/(Cell a, Cell b) { return Each(a, b, cell_math::Divide); }
  friend constexpr Cell operator/(Cell a, std::int32_t k) { return Each(a, Cell(Int2{k, k}), cell_math::Divide); }

 private:
  constexpr const Cell& Self() const { return static_cast<const Cell&>(*this); }

  template <class Operation>
  static constexpr Cell Each(Cell a, Cell b, Operation operation) {
    const Int2 p = a.AsPair();
    const Int2 q = b.AsPair();
    return Cell(Int2{operation(p.x, q.x), operation(p.y, q.y)});
  }
};

/// A cell of a level on the ground plane: `x` along the width (world +x), `z` along the length (world +z).
struct CellPositionXZ : CellPair<CellPositionXZ> {
  std::int32_t x = 0;
  std::int32_t z = 0;

  constexpr CellPositionXZ() = default;
  constexpr CellPositionXZ(std::int32_t x, std::int32_t z) : x(x), z(z) {}
  constexpr explicit CellPositionXZ(Int2 cell) : x(cell.x), z(cell.y) {}
  constexpr Int2 AsPair() const { return {x, z}; }

  constexpr bool operator==(const CellPositionXZ&) const = default;
  constexpr auto operator<=>(const CellPositionXZ&) const = default;
};

/// A cell of a level on a wall: `x` along the width (world +x), `y` along the length (world +y).
struct CellPositionXY : CellPair<CellPositionXY> {
  std::int32_t x = 0;
  std::int32_t y = 0;

  constexpr CellPositionXY() = default;
  constexpr CellPositionXY(std::int32_t x, std::int32_t y) : x(x), y(y) {}
  constexpr explicit CellPositionXY(Int2 cell) : x(cell.x), y(cell.y) {}
  constexpr Int2 AsPair() const { return {x, y}; }

  constexpr bool operator==(const CellPositionXY&) const = default;
  constexpr auto operator<=>(const CellPositionXY&) const = default;
};

}  // namespace velkor

template <>
struct std::hash<velkor::CellPositionXZ> {
  std::size_t operator()(velkor::CellPositionXZ cell) const { return static_cast<std::uint32_t>(cell.GetHashCode()); }
};
template <>
struct std::hash<velkor::CellPositionXY> {
  std::size_t operator()(velkor::CellPositionXY cell) const { return static_cast<std::uint32_t>(cell.GetHashCode()); }
};
