#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

class IUnit;
class Item;
class SoldierWeaponSO;
class Turret;
class WayRoad;

/// The vehicles that suit a mode. The first is lent for the match to a player who has none of them.
struct ModeVehicles {
  GamePlayMode mode = GamePlayMode::None;
  std::vector<std::string> vehicles;  ///< unit ids
  bool exclusive = false;             ///< the vehicles suit no other mode, as a gunship suits only its own

  void Describe(Fields& fields);
};

/// Turns templates into units: the one that stands in the hangar, the player's, and the AI's with their crews.
class SpawnManager final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -500;
  static inline Ref<SpawnManager> Instance;

  // Unit ids.
  std::string eventB2SpiritPlayerPrefab;
  std::string t72HeliPrefab;
  std::string fallbackMultiPlatformWeaponPrefab;
  std::string fallbackGroundUnitPrefab;
  std::string fallbackAirUnitPrefab;
  std::string fallbackHeliUnitPrefab;
  std::string fallbackNavalUnitPrefab;
  std::string fallbackCharacterPrefab;

  std::vector<ModeVehicles> modeVehicles;  ///< for a mode that is not listed, any vehicle of its unit type suits

  Ref<WayRoad> wayRoadPrefab;  ///< copied for each AI aircraft
  Ref<WayRoad> ac130WayRoad;   ///< flown by an AI that has no route of its own

  // The stand for a vehicle that the loaded map has no place for.
  Ref<SceneObject> previewBackground;
  Ref<SceneObject> previewSea;  ///< under a ship, when the map has none
  Ref<SceneObject> previewAirSpawn;
  Ref<SceneObject> previewHeliSpawn;
  Ref<SceneObject> previewGroundSpawn;
  Ref<SceneObject> previewNavySpawn;
  Ref<SceneObject> previewCharacterSpawn;

  void Describe(Fields& fields);

  static UnitType GetUnitTypeByItem(Ref<Item> item);

  // The hangar. A turret given as `unitItem` is shown on the vehicle that stands there.
  void ShowPreview(Ref<Item> unitItem, Ref<Item> ciwsItem = {});
  void ClearPreview();
  void RefreshPreview();
  Ref<IUnit> PreviewUnit() const { return _previewUnit; }
  Ref<Item> PreviewUnitItem() const { return _previewUnitItem; }

  // The player's vehicle.
  Ref<IUnit> InstantiateVehicleFromLineup();
  Ref<IUnit> InstantiateVehicleFromLineupOrFallback(UnitType fallbackType);
  Ref<IUnit> InstantiateEquippedUnitIfErrorGetFallbackUnit(UnitType unitType);
  Ref<IUnit> InstantiateEventB2Spirit();
  Ref<IUnit> InstantiateEventT72Heli();
  /// Empty when any vehicle of the mode's unit type suits it.
  const std::vector<std::string>& VehiclesFor(GamePlayMode mode) const;
  /// Whether the vehicle `id` suits `mode`: one that the mode's list names, or, for a mode with no list, any vehicle
  /// that no other mode keeps to itself.
  bool Suits(std::string_view id, GamePlayMode mode) const;
  /// The mode that keeps the vehicle `id` to itself, or `None`.
  GamePlayMode ModeKeeping(std::string_view id) const;
  /// The vehicle of `unitType` that the player has equipped if it suits `mode`, else the type's fallback, lent.
  Ref<IUnit> InstantiateEquippedOrFallbackFor(UnitType unitType, GamePlayMode mode);
  /// The first of them, from the lineup if the player has one, else lent for the match.
  Ref<IUnit> InstantiateSuitedVehicle(const std::vector<std::string>& suited);
  void SetUnitPositionAndRotationToPlayers(IUnit& unit);
  /// "Place unit=<name> type=<type> rb=ok|null ", followed by what `placementDiagnostics` says of the surroundings.
  static std::string DescribePlacement(const IUnit& unit);
  /// A summary of the stage's surroundings for the placement description; filled in by the program, empty without it.
  static inline std::function<std::string()> placementDiagnostics;

  /// Nothing happens unless the unit takes a close-in weapon.
  static Ref<Turret> SpawnCIWSAndAttatch(IUnit& parent, Ref<Item> ciwsItem);
  static void MountDefaultCIWS(IUnit& unit);

  // Units of the match, under the stage unless a parent is given. None for a template that holds no unit.
  Ref<IUnit> SpawnUnit(Ref<SceneObject> prefab, Vec3 position, Quat rotation, Ref<SceneObject> parent = {},
                       bool setupAI = true);
  Ref<IUnit> SpawnAirUnit(Ref<SceneObject> prefab, Vec3 position, Quat rotation, Ref<SceneObject> parent,
                          float wayRoadHeight, float wayRoadScale);
  Ref<IUnit> SpawnGroundUnit(Ref<SceneObject> prefab, Vec3 position, Quat rotation, Ref<SceneObject> parent = {});
  Ref<IUnit> SpawnCharacterUnit(Ref<SceneObject> prefab, Vec3 position, Quat rotation,
                                const std::vector<Ref<SoldierWeaponSO>>& weapons, Ref<SceneObject> parent = {});

  static void SetupUnitAI(IUnit& unit);
  static void RegisterUnitToStage(IUnit& unit);
  void SetupAirUnitWayRoad(IUnit& unit, float height, float scale, Ref<SceneObject> parent = {});
  static void SnapGroundUnitToSurface(IUnit& unit);

 private:
  static Ref<IUnit> InstantiateUnit(Ref<SceneObject> prefab, Vec3 position = {}, Quat rotation = {},
                                    Ref<SceneObject> parent = {});
  static Ref<IUnit> InstantiateEquippedVehicle(bool withLoadout);
  static void TrySetupAircraftGroundStart(IUnit& unit);

  void Awake() override;
  std::string_view FallbackOf(UnitType type) const;
  void PlacePreview(IUnit& unit);
  void PlaceOnPreviewBackground(IUnit& unit);

  Ref<IUnit> _previewUnit;
  Ref<Item> _previewUnitItem;
  Ref<Item> _previewCIWSItem;
};

}  // namespace velkor
