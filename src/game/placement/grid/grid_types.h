#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/signal.h"

namespace velkor {

// The enumerations that the whole grid core shares. Their numbers are stored and compared, so they never change.

/// What a grid system's input does at the moment.
enum class GridMode : std::int32_t { None = 0, BuildMode = 1, DestroyMode = 2, SelectMode = 3, MoveMode = 4 };
inline constexpr int GRID_MODE_COUNT = 5;

/// Whether a grid system's position is the middle of its cell area (`Center`) or its minimum corner (`Default`).
enum class GridOrigin : std::int32_t { Center = 0, Default = 1 };

/// The plane that a placed object or a grid area is made for: the ground (`XZ`) or a wall (`XY`). It chooses the rays
/// by which they find their grid.
enum class GridAxis : std::int32_t { XZ = 0, XY = 1 };

/// One per scene, held by the grid manager.
enum class CameraMode : std::int32_t { TopDown = 0, ThirdPerson = 1 };

enum class GridObjectPlacementType : std::int32_t {
  SinglePlacement = 0,
  PaintPlacement = 1,
  BoxPlacement = 2,
  WireBoxPlacement = 3,
  FourDirectionWirePlacement = 4,
  LShapedPlacement = 5,
};

enum class CornerObjectPlacementType : std::int32_t {
  SinglePlacement = 0,
  PaintPlacement = 1,
  BoxPlacement = 2,
  WireBoxPlacement = 3,
  FourDirectionWirePlacement = 4,
  LShapedPlacement = 5,
};

/// Edges have no box placement, so the same names carry other numbers than for grid and corner objects.
enum class EdgeObjectPlacementType : std::int32_t {
  SinglePlacement = 0,
  PaintPlacement = 1,
  WireBoxPlacement = 2,
  FourDirectionWirePlacement = 3,
  LShapedPlacement = 4,
};

enum class FreeObjectPlacementType : std::int32_t { SinglePlacement = 0, PaintPlacement = 1, SplinePlacement = 2 };

/// Clockwise is one step up, modulo the count.
enum class FourDirectionalRotation : std::int32_t { North = 0, East = 1, South = 2, West = 3 };
enum class EightDirectionalRotation : std::int32_t {
  North = 0,
  NorthEast = 1,
  East = 2,
  SouthEast = 3,
  South = 4,
  SouthWest = 5,
  West = 6,
  NorthWest = 7,
};

enum class CornerObjectRotationType : std::int32_t {
  FourDirectionalRotation = 0,
  EightDirectionalRotation = 1,
  FreeRotation = 2,
};
enum class FreeObjectRotationType : std::int32_t {
  FourDirectionalRotation = 0,
  EightDirectionalRotation = 1,
  FreeRotation = 2,
};

/// The side of a cell that an edge object lies on.
enum class EdgeObjectCellDirection : std::int32_t { North = 0, East = 1, South = 2, West = 3 };
/// The corner of a cell that a corner object stands on.
enum class CornerObjectCellDirection : std::int32_t { NorthEast = 0, SouthEast = 1, SouthWest = 2, NorthWest = 3 };

enum class DestroyMode : std::int32_t { Individual = 0, IndividualAndArea = 1 };
enum class SelectionMode : std::int32_t { Individual = 0, IndividualAndArea = 1 };

enum class DestructableBuildableObjectType : std::int32_t {
  BuildableGridObject = 0,
  BuildableEdgeObject = 1,
  BuildableCornerObject = 2,
  BuildableFreeObject = 3,
  All = 4,
};
enum class SelectableBuildableObjectType : std::int32_t {
  BuildableGridObject = 0,
  BuildableEdgeObject = 1,
  BuildableCornerObject = 2,
  BuildableFreeObject = 3,
  All = 4,
};
enum class MovableBuildableObjectType : std::int32_t {
  BuildableGridObject = 0,
  BuildableEdgeObject = 1,
  BuildableCornerObject = 2,
  BuildableFreeObject = 3,
  All = 4,
};

/// A cell as the cell store and the grid systems of both planes key it: `x` along the width, `y` along the length
/// (world z on the ground, world y on a wall).
struct Int2 {
  std::int32_t x = 0;
  std::int32_t y = 0;

  constexpr auto operator<=>(const Int2&) const = default;
};

/// An event of the grid core, declared by its delegate, the type of the functions that subscribe:
///
///     using OnThingDelegate = void(Ref<Tessarel> tessarel);
///     GridEvent<OnThingDelegate> OnThing;
///
/// Subscribers are called in the order in which they subscribed; raising one without subscribers does nothing.
template <class Delegate>
struct GridEventOf;
template <class... Args>
struct GridEventOf<void(Args...)> {
  using Type = Signal<Args...>;
};
template <class Delegate>
using GridEvent = typename GridEventOf<Delegate>::Type;

}  // namespace velkor
