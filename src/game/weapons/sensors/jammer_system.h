#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "game/weapons/sensors/sensor_rules.h"

namespace velkor {

class IUnit;

/// Radiates while a fire-control radar or a radar missile is on its unit, and so shortens the reach of enemy radars.
class JammerSystem final : public Component {
 public:
  static constexpr float LINGER_TIME = 4;  ///< seconds

  std::vector<SensorBand> coveredBands;
  float strength = 0.4f;  ///< the share of a radar's reach that it takes away
  bool drfm = false;      ///< it also shows false targets to missiles
  Ref<IUnit> parent;      ///< unless set, the nearest on or above its object

  void Describe(Fields& fields);

  bool isJamming = false;

  static const std::vector<Ref<JammerSystem>>& Active();

  bool Covers(SensorBand band) const;

 private:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void JoinUnit();

  float _lastPaintedTime = -INF;
};

}  // namespace velkor
