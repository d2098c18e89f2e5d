#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

class MeshRenderer;

/// What a map tells the match: where everybody starts, where on earth it lies, and which windows glow at night.
class StageEnvironment final : public Component {
 public:
  static inline Ref<StageEnvironment> Instance;

  static constexpr float MID_AIR_ALTITUDE = 6000;             ///< metres
  static constexpr float MID_AIR_STRIKE_DEPRESSION_DEG = 20;  ///< at which a strike start sees the origin

  float latitude = 45;
  float seaLevelY = 0;
  float lowestTerrainY = 0;  ///< absolute metres: the map's lowest ground, below which nothing is sent to fly
  bool randomizeAircraftPosition = false;  ///< enemy aircraft come from another side in each match
  Ref<SceneObject> playerGroundStartPosition;
  Ref<SceneObject> playerAircraftStartPosition;
  Ref<SceneObject> playerHelicopterStartPosition;
  Ref<SceneObject> playerNavalStartPosition;
  Ref<SceneObject> playerCharacterStartPosition;
  Ref<SceneObject> groundSpawnPointParent;
  Ref<SceneObject> navalSpawnPointParent;
  Ref<SceneObject> airUnitSpawnPoint;
  Ref<SceneObject> heliUnitSpawnPoint;
  std::vector<Ref<MeshRenderer>> emissionRenderers;

  void Describe(Fields& fields);

  /// None for a type that has no start.
  Ref<SceneObject> PlayerStart(UnitType type) const;

  /// Undoes what a script did to the starts.
  void ResetPlayerStartPositions();

  /// Moves the air spawn point to a random place on its circle about the origin, facing inward.
  void RandomizeAirSpawnPoint();

  /// High up, beyond the air spawn point.
  static Vec3 GetMidAirSpawnPointAbsolute();
  static Vec3 GetMidAirSpawnPoint();

  /// As high, and far enough out for a strike.
  static Vec3 GetMidAirStrikeSpawnPointAbsolute();
  static Vec3 GetMidAirStrikeSpawnPoint();

  /// How brightly lamps glow at an hour of the day, 0.01..1.
  static float GetEmissionIntensity(float hour);

 private:
  struct OriginalStart {
    Ref<SceneObject> start;
    Vec3d position;  ///< absolute
    Quat rotation;
  };

  struct Emitter {
    Ref<MeshRenderer> renderer;
    Color color;
  };

  void Awake() override;
  void Update() override;

  std::vector<OriginalStart> _originalStarts;
  std::vector<Emitter> _emitters;
  float _lastEmissionIntensity = -1;
};

}  // namespace velkor
