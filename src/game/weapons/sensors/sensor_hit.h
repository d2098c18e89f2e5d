#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref_set.h"
#include "game/weapons/sensors/sensor_rules.h"

namespace velkor {

class AudioClip;
class AudioSource;
class IUnit;
class MissileORVA;
class SensorKel;

/// Makes a unit something that sensors can find, and is its warning receiver: it knows who watches it and which
/// missiles are after it, and plays the tones in the player's cockpit.
class SensorHit final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -150;
  static constexpr float SEARCH_BEEP_INTERVAL = 2;  ///< seconds
  static constexpr float IR_NOTICE_MIN = 3;         ///< seconds of flight before a crew spots a heat seeker unaided
  static constexpr float IR_NOTICE_MAX = 6;

  Ref<IUnit> parent;             ///< unless set, the nearest on or above its object
  float stealthStrength = 0.1f;  ///< the least signal, 0..1, at which it is detected
  Ref<RadarSignatureConfig> signature;
  Ref<AudioSource> rwrSound;
  Ref<AudioClip> lockedOnByEnemiesMissileTrackingSensorSound;
  Ref<AudioClip> lockedOnByLaunchedMissilesSound;
  Ref<AudioClip> paintedBySearchSound;

  void Describe(Fields& fields);

  RefSet<SensorKel> allSensorsDetectedThis;
  std::vector<Ref<SensorKel>> enemiesSensorsDetectedThis;
  std::vector<Ref<SensorKel>> enemiesDetectedThisWithMissileTrackingSensor;  ///< fire-control radars, S to Ku
  std::vector<Ref<MissileORVA>> missilesLockedOnThis;
  std::vector<Ref<MissileORVA>> noticedMissiles;  ///< those of them that the crew knows of
  bool hasAnyMissleApproachingTowardsThis = false;
  bool hasRadarWarningReceiver = false;
  Signal<bool> onLockChanged;
  Signal<bool> onIncomingChanged;

  /// Every enabled one, and how many have ever been enabled.
  static const std::vector<Ref<SensorHit>>& All();
  static int ArrivalCount();

  /// A sound option, unless a replay is being watched without the warning receiver.
  static bool RwrAudible(bool option);

  /// Whether an enemy's search radar that a warning receiver can hear holds this unit: asked only for the tone, as a
  /// unit may be held by a hundred sensors, each elsewhere in memory.
  bool PaintedByEnemySearchRadar() const;

  void RegisterSensorDetectedThis(Ref<SensorKel> sensor);
  void UnregisterSensorDetectedThis(Ref<SensorKel> sensor);
  void UpdateMissileLockedOn(Ref<MissileORVA> missile, bool locked);

 private:
  struct NoticeDelay {
    Ref<MissileORVA> missile;
    float flightTime;
  };

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void WatchMissiles();
  void OnStateChange();
  void UpdateTone();
  void BeepForSearchRadar();

  std::vector<NoticeDelay> _noticeDelays;
  bool _locked = false;
  float _nextSearchBeepTime = 0;
};

}  // namespace velkor
