#pragma once

#include <optional>

#include "engine/base/vector.h"
#include "engine/scene/component.h"
#include "game/audio/warnings/vws_gates.h"
#include "game/core/runtime/unit_sound.h"

namespace velkor {

class IUnit;
class VehicleSeat;

/// Where a missile is, for one who faces `forward`.
VWSPhrase BearingPhrase(Vec3 forward, Vec3 toMissile);

/// Decides what the cockpit's voice says about threats, the ground and the end. Only the unit that the camera follows
/// speaks.
class VoiceWarningSystem : public Component, public UnitSound {
 public:
  bool Speaks() const override { return true; }

  Ref<VWSClipPool> config;
  LayerMask groundLayers = LayerMask::Of(3);
  float altitudeMeters = 500;  ///< above the ground, as all heights here
  float criticalAltitudeMeters = 200;
  float criticalAltitudeVerticalSpeed = -10;  ///< m/s
  float takeoffClearAltitude = 100;           ///< it says nothing of the ground until it has been this high
  float pullUpLeadTimeSec = 5;
  float tickInterval = 0.5f;     ///< seconds
  float ejectVoiceDelay = 1.5f;  ///< seconds after its death

  void Describe(Fields& fields);

  /// The unit may be alive again.
  virtual void ResetForReplay();

 protected:
  /// Looks at how it flies, once every `tickInterval`.
  virtual void Tick() = 0;

  void Awake() override;
  void OnEnable() override;

  /// Infinite well above `altitudeMeters`.
  float HeightAboveGround() const;
  void WatchGround(float height);

  /// What it remembers of the ground.
  struct GroundWatch {
    bool everAboveTakeoff = false;
    bool wasAboveAltitude = false;
    bool wasAboveCritical = false;
  };

  Ref<IUnit> _unit;
  GroundWatch _ground;

 private:
  void Start() override;
  void Update() override;
  void WatchForDeath();
  void TrySubscribe();
  bool IsCameraWatchedUnit() const;
  void Report(VWSPhrase phrase) const;
  VWSPhrase PickAttackPhrase() const;
  VWSPhrase PickDirectionalPhrase() const;

  VWSNagGate _pullUpGate;
  float _nextTick = 0;
  bool _wasAlive = false;
  bool _deathHandled = false;
  bool _hearsSensors = false;
  std::optional<float> _ejectTime;
};

/// A jet's also minds its angle of attack, its load and its speed.
class AircraftVWS final : public VoiceWarningSystem {
 public:
  float criticalAngleDeg = 15;
  float overGThreshold = 10;
  float criticalSpeedAboveStall = 5;  ///< m/s

  void Describe(Fields& fields);
  void ResetForReplay() override;

 private:
  void OnEnable() override;
  void Tick() override;
  void WatchSpeed(float stallSpeed);

  VWSNagGate _aoaGate;
  VWSOnceGate _overGGate;
  bool _everCruising = false;
  bool _wasAboveCriticalSpeed = true;
};

/// A helicopter's is off until the player takes one of its seats.
class HelicopterVWS final : public VoiceWarningSystem {
 public:
  float groundedAltitudeMeters = 5;

  HelicopterVWS();
  void Describe(Fields& fields);

 private:
  void Awake() override;
  void OnEnable() override;
  void Tick() override;
  void OnSeatUserChanged(VehicleSeat& seat);
};

}  // namespace velkor
