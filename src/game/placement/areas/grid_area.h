#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class GridLevel;
class Tessarel;

/// A rectangle of sample points, or those of them within a radius of the area's position.
enum class AreaShape : std::int32_t { Rectangle = 0, Circle = 1 };

/// When an area that is not static computes its cells again: only on a change of its size (`Initialize`), whenever it
/// has moved (`OnPositionChanged`), or every frame (`Continuous`).
enum class AreaUpdateMode : std::int32_t { Initialize = 0, OnPositionChanged = 1, Continuous = 2 };

/// Cells of a grid system, in the order the area's sample points found them; a list may hold a cell more than once.
using CellPositionList = std::vector<Int2>;

/// What an area announces to the disablers, enablers and modifiers that list it. The record shares the area's own
/// lists, so a consumer that keeps it always sees the area's latest cells; consumers write the two triggers and
/// `initializedAsGridAreaModifier` back. It outlives its area for as long as a consumer keeps it.
///
/// The levels are only compared and turned into indices through their grid system, never read: a level that its grid
/// system has since removed simply matches nothing.
struct GridAreaData {
  bool affectAllVerticalGrids = false;
  Ref<Tessarel> currentOccupiedTessarel;
  Ref<Tessarel> previousOccupiedTessarel;
  const GridLevel* currentOccupiedGrid = nullptr;
  const GridLevel* previousOccupiedGrid = nullptr;
  std::shared_ptr<CellPositionList> currentOccupiedCellPositionList = std::make_shared<CellPositionList>();
  std::shared_ptr<CellPositionList> previousOccupiedCellPositionList = std::make_shared<CellPositionList>();
  std::shared_ptr<CellPositionList> currentGridAllOccupiedCellPositionList = std::make_shared<CellPositionList>();
  std::shared_ptr<CellPositionList> previousGridAllOccupiedCellPositionList = std::make_shared<CellPositionList>();
  bool currentTessarelChangedDynamicTrigger = true;  ///< the area came onto another grid system; cleared on repaint
  bool currentGridChangedDynamicTrigger = true;      ///< the area came onto another level; cleared on repaint
  bool initializedAsGridAreaModifier = false;        ///< a modifier has applied its first change through it
};

/// Where an area's sample points lie: centred on its position, `width` columns along world x in the outer loop and
/// `length` rows along world z on the ground (world y on a wall) in the inner one, a cell size apart. A circle keeps
/// those within `radius`, the rim included. The area's rotation plays no part.
struct AreaSampling {
  Vec3 centre;
  GridAxis axis = GridAxis::XZ;
  float cellSize = 0;  ///< metres
  int width = 0;
  int length = 0;
  std::optional<float> radius;  ///< metres; none for a rectangle
};
/// Fills `points`, which it empties first.
void AreaSamplePoints(const AreaSampling& sampling, std::vector<Vec3>& points);

/// Marks a patch of cells on the grid system that it stands over (or in front of, on a wall): the cells under its
/// sample points. It finds the grid system by casting rays, remembers the cells of its last and its previous
/// computation, and announces every computation to everyone through two events. It does nothing with the cells
/// itself: the disablers, enablers and modifiers that list it do.
class GridArea final : public Component {
 public:
  /// Squared distance an area must move for `OnPositionChanged` to count it as moved: (1e-5 m)².
  static constexpr float MOVE_THRESHOLD_SQUARED = 1e-5f * 1e-5f;
  /// The second ray of a direction starts this far off the position along every axis, for an area that sits exactly
  /// on a grid's collider.
  static constexpr float SECOND_RAY_OFFSET = 0.1f;  ///< metres

  using OnGridAreaInitializedDelegate = void(Ref<GridArea> gridArea, std::shared_ptr<GridAreaData> gridAreaData);
  using OnGridAreaUpdatedDelegate = void(Ref<GridArea> gridArea);
  /// Once per area, after its first computation.
  static GridEvent<OnGridAreaInitializedDelegate>& OnGridAreaInitialized();
  /// After every later computation.
  static GridEvent<OnGridAreaUpdatedDelegate>& OnGridAreaUpdated();

  bool isStatic = true;  ///< computes its cells once and never again
  GridAxis gridAxis = GridAxis::XZ;
  bool affectAllVerticalGrids = false;  ///< tints go to every level of the grid system, not only the nearest
  AreaShape areaShape = AreaShape::Rectangle;
  AreaUpdateMode areaUpdateMode = AreaUpdateMode::Initialize;
  bool updateOnValueChange = false;  ///< recompute when the size or radius changes
  float cellSize = 0;                ///< metres between sample points
  int width = 0;                     ///< sample columns
  int length = 0;                    ///< sample rows
  float radius = 0;                  ///< metres, of the circle

  void Describe(Fields& fields);

  /// Finds the grid system again and recomputes the cells, as an update.
  void UpdateGridListAndAreaShape();
  bool HaveValuesChanged() const;
  void CacheCurrentValues();

  /// The grid system comes out through `tessarel`.
  const CellPositionList& GetCurrentOccupiedCellPositionList(Ref<Tessarel>& tessarel) const;
  const CellPositionList& GetPreviousOccupiedCellPositionList() const;
  Ref<Tessarel> GetOccupiedTessarel() const { return currentOccupiedTessarel; }
  /// None before the area has started.
  const std::shared_ptr<GridAreaData>& GetGridAreaData() const { return gridAreaData; }

 private:
  void Start() override;
  void Update() override;

  void InitializeVariables();
  Task<> LateStart();
  void UpdateGridSystemList(bool isCalledFromInitialize);
  std::array<Vec3, 2> GetRaycastDirections() const;
  /// The grid system that the first thing a ray meets carries, and how far away it is.
  bool PerformRaycast(Vec3 direction, Ref<Tessarel>& tessarel, float& distance) const;
  void RaycastResult(const Ref<Tessarel>& tessarel, bool isCalledFromInitialize);
  void SetGridChangeData();
  void CalculateOccupiedCells(bool isCalledFromInitialize);
  void CalculateRectangleOccupiedCells(bool isCalledFromInitialize);
  void CalculateCircleOccupiedCells(bool isCalledFromInitialize);
  void CalculateSampledCells(std::optional<float> circleRadius, bool isCalledFromInitialize);
  /// Copies the area's state into its record, for every kind of consumer.
  void UpdateGridAreaDisablerData();

  // NOLINTBEGIN(readability-identifier-naming)
  Vec3 previousTransformPosition;
  float previousCellSize = 0;
  int previousWidth = 0;
  int previousLength = 0;
  float previousRadius = 0;
  Ref<Tessarel> currentOccupiedTessarel;
  Ref<Tessarel> previousOccupiedTessarel;
  const GridLevel* currentOccupiedGrid = nullptr;
  const GridLevel* previousOccupiedGrid = nullptr;
  std::shared_ptr<CellPositionList> currentOccupiedCellPositionList = std::make_shared<CellPositionList>();
  std::shared_ptr<CellPositionList> previousOccupiedCellPositionList = std::make_shared<CellPositionList>();
  std::shared_ptr<CellPositionList> currentGridAllOccupiedCellPositionList = std::make_shared<CellPositionList>();
  std::shared_ptr<CellPositionList> previousGridAllOccupiedCellPositionList = std::make_shared<CellPositionList>();
  std::shared_ptr<GridAreaData> gridAreaData;
  // NOLINTEND(readability-identifier-naming)
  std::vector<Vec3> _samplePoints;  ///< reused by every computation
  bool _started = false;            ///< the first computation has run
};

}  // namespace velkor
