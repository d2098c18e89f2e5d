#pragma once

#include "engine/scene/component.h"

namespace velkor {

class IUnit;
class SensorHit;

/// Releases flares and chaff in changing patterns for as long as a missile is coming. An AI crew sometimes fails to;
/// the player's does it only when the option is on.
class AutoFlareSystem final : public Component {
 public:
  static constexpr float MISSILE_THREAT_DURATION = 0.5f;  ///< seconds before it reacts
  static constexpr float CYCLE_COOLDOWN = 5;              ///< seconds between patterns
  static constexpr float AI_FLARE_PROB_DOGFIGHT = 1;
  static constexpr float AI_FLARE_PROB_OTHER = 0.8f;

  Ref<SensorHit> sensorHit;  ///< unless set, the nearest on or above its object

  void Describe(Fields& fields);

  bool IsAutoFlaring() const { return _routine.IsRunning(); }
  void StopAutoFlare();

 private:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void StandDown();

  bool IsUnitAlive() const;
  void ReleaseOnce() const;
  Task<> RunPatterns();
  Task<> Burst(float seconds);
  Task<> ThreeBursts();
  Task<> SpreadSalvo();

  float _threatTimer = 0;
  bool _decided = false;  ///< the crew has reacted to this threat, or missed it for good
  TaskHandle _routine;
};

}  // namespace velkor
