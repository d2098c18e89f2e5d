#pragma once

#include "game/weapons/sensors/sensor_movement.h"
#include "game/weapons/sensors/sensor_rules.h"

namespace velkor {

class CoverageCone;
class IUnit;

/// How a radar scans in one of its modes.
struct SweepSettings {
  int rangeMultiplier = 1;
  float horizontalSpeed = 60;  ///< degrees a second; also the slew rate onto a target
  float horizontalRange = 60;  ///< full width in degrees; 0 makes an optical sensor stare
  float verticalRange = 10;    ///< degrees
  int scanStages = 2;
  float holdingLockTime = 5;  ///< seconds

  void Describe(Fields& fields);
};

/// Drives an aircraft's radar, infrared tracker or targeting pod: it sweeps until its unit locks a target, then slews
/// onto that and tracks it alone. An AESA sees its whole sector at once and never has to.
class AircraftSensorController final : public SensorMovement {
 public:
  static constexpr float GIMBAL_LIMIT = 60;    ///< degrees
  static constexpr float POD_SLEW_SPEED = 90;  ///< degrees a second
  static constexpr float ELECTRONIC_SWEEP_FACTOR = 4;
  static constexpr float STT_ALIGN_ANGLE = 5;  ///< degrees
  static constexpr float STT_RANGE_FACTOR = 1.2232071f;
  static constexpr float AESA_TRACK_BEAM_ANGLE = 4;  ///< degrees
  static constexpr int AESA_MAX_TRACK_DWELLS = 6;

  SensorMode mode = SensorMode::ACM;
  SweepSettings acmSettings;
  SweepSettings srcSettings;
  SweepSettings bmbSettings;
  float staringAzimuthLimit = 180;  ///< degrees
  float staringUpLimit = 10;
  float staringDownLimit = 90;

  void Describe(Fields& fields);

  void SetMode(SensorMode newMode);
  void NextMode();

  const SweepSettings& CurrentSettings() const;
  float HorizontalRange() const { return CurrentSettings().horizontalRange; }
  float CurrentYawAngle() const { return _currentYawAngle; }
  bool IsStaring() const;

  /// It is aligned on the locked target: single-target track.
  bool InStt() const { return _inStt; }

  /// The share of the whole pattern of bars that is done, 0..1.
  float ScanProgress() const;

 private:
  void Start() override;
  void Update() override;
  void OnDisable() override;

  bool IsAesa() const;
  Ref<IUnit> Candidate() const;
  Vec3 MountDirectionTo(const IUnit& target) const;
  bool CanTrack(Ref<IUnit> target, Vec3 direction) const;
  void Track(Vec3 direction);
  void LeaveStt();
  void Sweep();
  std::optional<Vec3> PickTrackDwell() const;
  void UpdateAesaTrackBeam();

  float _currentYawAngle = 0;
  bool _movingRight = true;
  bool _inStt = false;
  Ref<CoverageCone> _aesaTrackBeam;
};

}  // namespace velkor
