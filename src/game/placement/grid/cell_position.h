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

/// A cell of a level on the ground plane: `x` along the width (world +x), `z` along the length (world +z).
struct CellPositionXZ {
  std::int32_t x = 0;
  std::int32_t z = 0;

  constexpr CellPositionXZ() = default;
  constexpr CellPositionXZ(std::int32_t x, std::int32_t z) : x(x), z(z) {}
  constexpr explicit CellPositionXZ(Int2 cell) : x(cell.x), z(cell.y) {}
  constexpr Int2 AsPair() const { return {x, z}; }

  std::string ToString() const { return cell_math::PairText(x, z); }
  constexpr std::int32_t GetHashCode() const { return x ^ z; }

  constexpr bool operator==(const CellPositionXZ&) const = default;
  constexpr auto operator<=>(const CellPositionXZ&) const = default;

  friend constexpr CellPositionXZ operator+(CellPositionXZ a, CellPositionXZ b) {
    return {cell_math::Add(a.x, b.x), cell_math::Add(a.z, b.z)};
  }
  friend constexpr CellPositionXZ operator-(CellPositionXZ a, CellPositionXZ b) {
    return {cell_math::Subtract(a.x, b.x), cell_math::Subtract(a.z, b.z)};
  }
  friend constexpr CellPositionXZ operator*(CellPositionXZ a, CellPositionXZ b) {
    return {cell_math::Multiply(a.x, b.x), cell_math::Multiply(a.z, b.z)};
  }
  friend constexpr CellPositionXZ operator*(CellPositionXZ a, std::int32_t k) {
    return {cell_math::Multiply(a.x, k), cell_math::Multiply(a.z, k)};
  }
  friend constexpr CellPositionXZ operator/(CellPositionXZ a, CellPositionXZ b) {
    return {cell_math::Divide(a.x, b.x), cell_math::Divide(a.z, b.z)};
  }
  friend constexpr CellPositionXZ operator/(CellPositionXZ a, std::int32_t k) {
    return {cell_math::Divide(a.x, k), cell_math::Divide(a.z, k)};
  }
};

/// A cell of a level on a wall: `x` along the width (world +x), `y` along the length (world +y).
struct CellPositionXY {
  std::int32_t x = 0;
  std::int32_t y = 0;

  constexpr CellPositionXY() = default;
  constexpr CellPositionXY(std::int32_t x, std::int32_t y) : x(x), y(y) {}
  constexpr explicit CellPositionXY(Int2 cell) : x(cell.x), y(cell.y) {}
  constexpr Int2 AsPair() const { return {x, y}; }

  std::string ToString() const { return cell_math::PairText(x, y); }
  constexpr std::int32_t GetHashCode() const { return x ^ y; }

  constexpr bool operator==(const CellPositionXY&) const = default;
  constexpr auto operator<=>(const CellPositionXY&) const = default;

  friend constexpr CellPositionXY operator+(CellPositionXY a, CellPositionXY b) {
    return {cell_math::Add(a.x, b.x), cell_math::Add(a.y, b.y)};
  }
  friend constexpr CellPositionXY operator-(CellPositionXY a, CellPositionXY b) {
    return {cell_math::Subtract(a.x, b.x), cell_math::Subtract(a.y, b.y)};
  }
  friend constexpr CellPositionXY operator*(CellPositionXY a, CellPositionXY b) {
    return {cell_math::Multiply(a.x, b.x), cell_math::Multiply(a.y, b.y)};
  }
  friend constexpr CellPositionXY operator*(CellPositionXY a, std::int32_t k) {
    return {cell_math::Multiply(a.x, k), cell_math::Multiply(a.y, k)};
  }
  friend constexpr CellPositionXY operator/(CellPositionXY a, CellPositionXY b) {
    return {cell_math::Divide(a.x, b.x), cell_math::Divide(a.y, b.y)};
  }
  friend constexpr CellPositionXY operator/(CellPositionXY a, std::int32_t k) {
    return {cell_math::Divide(a.x, k), cell_math::Divide(a.y, k)};
  }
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
