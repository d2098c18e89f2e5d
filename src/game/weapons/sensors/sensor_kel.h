#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/ref_set.h"
#include "game/core/runtime/schedule_manager.h"
#include "game/weapons/sensors/sensor_rules.h"

namespace velkor {

class CoverageCone;
class IUnit;
class LineOfSightSensor;
class RangeSensor;
class SensorHit;
class SensorMovement;
class UnitSensor;

/// Why a sensor does not detect a target that lies in its sight.
enum class Denial { None, TooSmall, Clutter, Jammed, Notch, Range };

/// One radar, infrared, TV or laser sensor. It weighs what the `LineOfSightSensor` on its object sees against
/// signature, clutter, the Doppler notch and jamming, and holds a detection for a while after its signal is lost.
class SensorKel final : public Component, public ISchedulable {
 public:
  static constexpr int EXECUTION_ORDER = -140;
  static constexpr float POINT_BLANK = 0.001f;        ///< metres within which a target has no direction
  static constexpr float STT_GATE_ANGLE = 4;          ///< degrees
  static constexpr float GMTI_MIN_SPEED = 4;          ///< m/s below which a radar takes a vehicle for ground
  static constexpr float GROUND_CLUTTER_HEIGHT = 25;  ///< metres
  static constexpr float CLUTTER_CACHE_TTL = 0.5f;    ///< seconds

  SensorBand band = SensorBand::X;
  SensorRole role = SensorRole::FireControl;
  ScanArchitecture scanArchitecture = ScanArchitecture::Mechanical;
  std::string rwrCode;                       ///< what warning receivers show for it
  float holdingLockTimeAfterSignalLost = 5;  ///< seconds
  bool isMissileTrackingSensor = false;
  Ref<UnitSensor> parent;  ///< unless set, that of the nearest unit above it

  void Describe(Fields& fields);

  Ref<LineOfSightSensor> losSensor;    ///< the one on its object
  Ref<SensorMovement> sensorMovement;  ///< the scan driver fills it in
  RefSet<IUnit> detectedUnits;         ///< in order of gain
  bool destroyed = false;              ///< shot away: it is never enabled again
  float fieldOfRegard = 360;           ///< degrees off its unit's nose within which it can look

  static const std::vector<Ref<SensorKel>>& ActiveSensors();
  static bool ConesVisible();
  static void SetConesVisible(bool visible);

  /// The target's relative radar cross-section as seen from `observer`.
  static float AspectRcs(const IUnit& target, const SensorHit& hit, Vec3 observer);

  /// Something solid lies close below it.
  static bool InGroundClutter(const IUnit& target);

  Ref<IUnit> Unit() const;
  Ref<CoverageCone> Cone() const { return _cone; }  ///< the visual, once it has been shown

  /// A replay's stand-in senses nothing, but shows its cone as the original would while its object is active.
  void ShowInReplay(bool shown);
  bool IsRadar() const { return IsRadarBand(band); }
  bool RwrVisible() const;
  bool Detects(Ref<IUnit> target) const;
  bool IsCoasting(Ref<IUnit> target) const;

  Denial DenialOf(const IUnit& target, const SensorHit& hit) const;
  bool DetectionDenied(const IUnit& target, const SensorHit& hit) const {
    return DenialOf(target, hit) != Denial::None;
  }

  /// 0..1; `direction` is the unit vector to the target.
  float DopplerVisibility(const IUnit& target, Vec3 direction) const;
  bool TargetInNotch(const IUnit& target) const;

  /// Drops a detection at once.
  void ForceUnregisterUnit(Ref<IUnit> target);

  /// In reach, ahead, and no further off its axis than its whole view angles: twice as generous as its cone.
  bool InCoverage(Vec3 point) const;
  float MaxDetectDistance() const { return _originalMaxDistance; }
  float CurrentDetectDistance() const;
  float OriginalHorizAngle() { return CaptureOriginalAngles().x; }
  float OriginalVertAngle() { return CaptureOriginalAngles().y; }
  bool SttGateActive() const { return _sttGateActive; }

  /// Narrows the cone onto a single target, or opens it again.
  void SetSttGate(bool on);
  void SetDistanceMultiplier(float multiplier);
  void SetConeAngles(float horizontal, float vertical);
  void RestoreConeAngles();
  Vec2 CaptureOriginalAngles();

  void OnScheduledUpdate(ScheduleGroup group) override;

 private:
  struct DropTimer {
    Ref<IUnit> unit;
    float lostAt;
  };

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void JoinUnit();

  void OnSignal(SensorHit& hit, float strength);
  void OnSignalLost(SensorHit& hit);
  bool Ignores(Ref<IUnit> target) const;
  bool IsJammedBy(const IUnit& target, float distance) const;
  void DropExpired();
  void UpdateCone();

  Ref<RangeSensor> _rangeSensor;
  Ref<CoverageCone> _cone;
  bool _shownInReplay = false;
  std::vector<DropTimer> _dropTimers;
  float _originalMaxDistance = 0;
  std::optional<Vec2> _originalAngles;
  bool _sttGateActive = false;
  int _rangeSensorCounter = 0;
};

}  // namespace velkor
