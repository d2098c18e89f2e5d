#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "game/placement/areas/grid_area.h"
#include "game/placement/areas/grid_modifier_so.h"

namespace velkor {

class GridLevel;
class Tessarel;

/// One listed area that has announced itself to a modifier, and whether the modifier has yet made its start-up change
/// there. The flag is the modifier's own, so that two modifiers on one area both make theirs.
struct GridAreaModifierRecord {
  Ref<GridArea> gridArea;
  std::shared_ptr<GridAreaData> gridAreaData;
  bool initializedAsGridAreaModifier = false;
};
using GridAreaModifierRecords = std::vector<GridAreaModifierRecord>;

/// What a modifier announces to the manager. It shares the modifier's own records, and the settings are copied in
/// whenever an area announces itself; the defaults show only in a record that no listed area has filled yet.
struct GridAreaModifierData {
  std::shared_ptr<GridAreaModifierRecords> GridAreaDataDictionary = std::make_shared<GridAreaModifierRecords>();
  Ref<GridModifierSO> gridModifierSO;
  float modifierValueChangeAmount = 1;
  ValueChangeType valueChangeType = ValueChangeType::Fixed;
  bool enableValueFallOff = false;
  bool resetValuesOnDestroy = true;
};

/// Changes one custom value on the cells of the areas it lists: sets, adds or multiplies, optionally fading from the
/// middle of each area to its rim, once when it comes up and again whenever its areas move or at a fixed interval. It
/// can take its change back when it is disabled. One on a placement preview's copy stays inert.
class GridAreaModifier final : public Component {
 public:
  static constexpr int UPDATE_INTERVAL_MULTIPLIER = 10;  ///< ticks per second of `updateInterval`

  using OnGridAreaModifierInitializedDelegate = void(Ref<GridAreaModifier> gridAreaModifier,
                                                     std::shared_ptr<GridAreaModifierData> gridAreaModifierData);
  using OnGridAreaModifierUpdatedDelegate = void(Ref<GridAreaModifier> gridAreaModifier);
  using OnGridAreaModifierDisabledDelegate = void(Ref<GridAreaModifier> gridAreaModifier);
  static GridEvent<OnGridAreaModifierInitializedDelegate>& OnGridAreaModifierInitialized();
  static GridEvent<OnGridAreaModifierUpdatedDelegate>& OnGridAreaModifierUpdated();
  static GridEvent<OnGridAreaModifierDisabledDelegate>& OnGridAreaModifierDisabled();

  std::vector<Ref<GridArea>> gridAreaList;
  Ref<GridModifierSO> gridModifierSO;
  float modifierValueChangeAmount = 0;  ///< set or added at full strength; the factor of a multiplication
  ValueChangeType valueChangeType = ValueChangeType::Fixed;
  bool enableValueFallOff = false;         ///< the change fades from the middle of the area to its rim
  bool resetValuesOnDestroy = false;       ///< take the change back when disabled or destroyed
  bool updateWhenTransformChange = false;  ///< apply again when a listed area recomputes
  bool updateConstantly = false;           ///< apply again at every interval
  float updateInterval = 0.2f;             ///< seconds, at least, between two repeated applications

  void Describe(Fields& fields);

  bool GetIsInstantiatedByGhostObject() const { return isInstantiatedByGhostObject; }
  /// None while inert or before it starts.
  const std::shared_ptr<GridAreaModifierData>& GetData() const { return gridAreaModifierData; }

 private:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnGridAreaInitialized(Ref<GridArea> gridArea, std::shared_ptr<GridAreaData> gridAreaData);
  void OnGridAreaUpdated(Ref<GridArea> gridArea);
  void OnGlobalTimeTickManagerTick();
  void InitializeGridAreaModifierData(const Ref<GridArea>& gridArea, std::shared_ptr<GridAreaData> gridAreaData);
  void PopulateGridAreaModifierData();
  void UpdateGridAreaModifierData(const Ref<GridArea>& gridArea);
  bool IntervalPassed() const;
  bool Lists(const Ref<GridArea>& gridArea) const;
  Task<> LateOnEnable();

  // NOLINTBEGIN(readability-identifier-naming)
  std::shared_ptr<GridAreaModifierData> gridAreaModifierData;
  bool isInstantiatedByGhostObject = false;
  int tickCount = 0;  ///< ticks since the last repeated application
  // NOLINTEND(readability-identifier-naming)
  std::vector<Connection> _connections;
};

/// Does the arithmetic of the modifiers that announced themselves on the cells of their areas, and tells the heat maps
/// of every batch of changed cells. A modifier that is disabled leaves the registry, after taking its change back if it
/// is set to.
class GridAreaModifierManager final : public Component {
 public:
  /// The definition, the value now stored in each changed cell, the grid system and the level they lie on, and
  /// whether the area reaches every level.
  using OnGridAreaModifierManagerUpdatedDelegate = void(Ref<GridModifierSO> gridModifierSO,
                                                        const std::map<Int2, float>& values, Ref<Tessarel> tessarel,
                                                        const GridLevel* grid, bool affectAllVerticalGrids);
  static GridEvent<OnGridAreaModifierManagerUpdatedDelegate>& OnGridAreaModifierManagerUpdated();

  void Describe(Fields&) {}

  void InitializeGridAreaModifierData(Ref<GridAreaModifier> modifier, std::shared_ptr<GridAreaModifierData> data);
  void UpdateGridAreaModifierData(Ref<GridAreaModifier> modifier, bool isCalledFromInitialize);
  /// Applies the modifier's change to all its areas; at start-up only to those it has not changed yet.
  void CalculateModifiedCellsColors(Ref<GridAreaModifier> modifier, bool isCalledFromInitialize);
  /// Takes the modifier's change back on all its areas, as computed from their cells now.
  void ResetModifiedHeatMapCellsValues(Ref<GridAreaModifier> modifier);
  bool IsRegistered(const Ref<GridAreaModifier>& modifier) const { return Find(modifier) != nullptr; }

  // The arithmetic, on plain values.

  /// One change per entry of `cells`, in their order: the amount, or with fall-off the amount at the middle fading to
  /// `minimumValue` at the farthest cell. An area whose every entry lies at its middle gets the full amount.
  static std::vector<float> CalculateCellValues(float amount, float minimumValue, bool enableValueFallOff,
                                                std::span<const Int2> cells);
  /// The mean cell, each coordinate's sum divided by the count with the fraction dropped; (0, 0) for none.
  static Int2 CalculateCenter(std::span<const Int2> cells);
  /// The largest straight-line distance from `centre` to an entry; 0 for none.
  static float CalculateMaxDistance(Int2 centre, std::span<const Int2> cells);
  /// A cell's value after a change, held to the definition's range.
  static float ChangedValue(ValueChangeType type, float value, float change, float amount, float minimumValue,
                            float maximumValue);
  /// A cell's value with a change taken back, held to the range; none where there is nothing to take back, as from a
  /// multiplication by 0.
  static std::optional<float> RestoredValue(ValueChangeType type, float value, float change, float amount,
                                            float minimumValue, float maximumValue);

 private:
  using Registration = std::pair<Ref<GridAreaModifier>, std::shared_ptr<GridAreaModifierData>>;

  void Start() override;
  void OnDestroy() override;

  void HandleGridAreaModifierInitialized(Ref<GridAreaModifier> modifier, std::shared_ptr<GridAreaModifierData> data);
  void HandleGridAreaModifierUpdated(Ref<GridAreaModifier> modifier);
  void HandleGridAreaModifierDisabled(Ref<GridAreaModifier> modifier);
  const GridAreaModifierData* Find(const Ref<GridAreaModifier>& modifier) const;
  void ModifyGridCellValues(const GridAreaModifierData& modifier, const GridAreaData& area);
  void ResetModifiedGridCellValues(const GridAreaModifierData& modifier, const GridAreaData& area);
  enum class Direction { Apply, TakeBack };
  /// Changes, or restores, the cells of one area on its own level, each distinct cell once, and announces them.
  void ChangeGridCellValues(const GridAreaModifierData& modifier, const GridAreaData& area, Direction direction);

  // NOLINTNEXTLINE(readability-identifier-naming)
  std::vector<Registration> gridAreaModifierDataDictionary;  ///< the registry, in the order of registration
  std::vector<Connection> _connections;
};

}  // namespace velkor
