#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

class BuildableGridObjectSO;
class BuildableObjectSO;
class BuildableObjectUICategorySO;

/// Tells the editor's kinds of unit apart: which definition each kind of player starts in, and which browser tabs hold
/// ground units, aircraft, helicopters, ships, spawners and buildings. It sits on the editor's grid. A definition
/// belongs to the group of its browser tab; a tab may be in several groups, and the order of the tests decides. Of the
/// spawners, those named in `waveSpawnerSOs` throw waves of missiles at where they stand, and the others are batteries.
class MissionEditorUnitCategories final : public Component {
 public:
  Ref<BuildableGridObjectSO> defaultGroundPlayerSO;
  Ref<BuildableGridObjectSO> defaultAircraftPlayerSO;
  Ref<BuildableGridObjectSO> defaultHelicopterPlayerSO;
  Ref<BuildableGridObjectSO> defaultShipPlayerSO;
  std::vector<Ref<BuildableObjectUICategorySO>> groundCategories;
  std::vector<Ref<BuildableObjectUICategorySO>> aircraftCategories;
  std::vector<Ref<BuildableObjectUICategorySO>> helicopterCategories;
  std::vector<Ref<BuildableObjectUICategorySO>> shipCategories;
  std::vector<Ref<BuildableObjectUICategorySO>> spawnerCategories;
  std::vector<Ref<BuildableObjectUICategorySO>> buildingCategories;
  std::vector<Ref<BuildableGridObjectSO>> waveSpawnerSOs;

  void Describe(Fields& fields);

  /// None for a type outside the four.
  Ref<BuildableGridObjectSO> GetDefaultPlayerSO(PlayerUnitType type) const;
  bool IsDefaultPlayerSO(const Ref<BuildableObjectSO>& definition) const;
  bool IsDefaultPlayerUnitId(std::string_view unitId) const;
  /// A default is the type of its slot; any other goes by its tab, and is Ground when nothing says otherwise.
  PlayerUnitType GetPlayerUnitType(const Ref<BuildableObjectSO>& definition) const;
  bool IsAircraftOrHeliCategory(const Ref<BuildableObjectUICategorySO>& category) const;
  bool IsAircraftOrHeli(const Ref<BuildableObjectSO>& definition) const;
  bool IsSpawnerSO(const Ref<BuildableObjectSO>& definition) const;
  /// A spawner whose definition is listed in `waveSpawnerSOs`.
  bool IsWaveSpawnerSO(const Ref<BuildableObjectSO>& definition) const;
  bool IsBuildingSO(const Ref<BuildableObjectSO>& definition) const;

 private:
  void Awake() override;

  /// In the order of `PlayerUnitType`, taken once: later changes to the four fields are not seen here.
  // NOLINTNEXTLINE(readability-identifier-naming)
  std::array<Ref<BuildableGridObjectSO>, 4> defaultPlayerSOs;
};

/// The name that the editor shows for what it places: one known by an id of its own (a building, a spawner, or a unit
/// that is no item of the shop, such as the soldier) in the player's language, by the key "Editor-Object-" and its id;
/// a unit's, or one without such a text, as it is.
std::string EditorObjectName(const Ref<BuildableObjectSO>& definition);

}  // namespace velkor
