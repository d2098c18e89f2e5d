#pragma once

#include <filesystem>

#include "game/devtools/flight/flight_scene.h"
#include "game/devtools/flight/museum_aircraft.h"

namespace velkor {

class CobraTestController;

/// Flies the cobra with a row of aircraft, each a little differently, and compares their marks. The row spreads one
/// parameter over a range, or shows five presets, or sweeps twelve parameters in turn and writes a CSV file.
class CobraMuseum final : public FlightScene {
 public:
  enum class VaryParam {
    None,
    NoseDropDuration,
    NoseDropPitch,
    PullAOAThreshold,
    PullMaxDuration,
    PullHangDuration,
    PullPitch,
    RecoveryAltBias,
    RecoveryPitchP,
    RecoveryPitchD,
    RecoveryAOAThreshold,
    RecoveryMaxDuration,
    TargetEntrySpeed,
    PostDonePitchP,
    PostDonePitchI,
    PostDonePitchD,
    PostDonePitchIGrowth,
    PostDoneTargetFwdY,
  };

  struct Unit {
    MuseumAircraft plane;
    Ref<CobraTestController> ctrl;
    float varyValue = 0;
  };

  Ref<SceneObject> aircraftPrefab;
  int aircraftCount = 5;
  float xSpacing = 50;  ///< m
  Vec3 arenaCenter{0, 500, 0};
  float spawnSpeed = 150;      ///< m/s
  float restartInterval = 20;  ///< seconds; 0 for never
  bool autoSweep = false;
  bool best5Mode = false;
  VaryParam varyParam = VaryParam::NoseDropDuration;
  float varyMin = 0.8f;
  float varyMax = 2.2f;

  void Describe(Fields& fields);

  std::vector<Unit> units;
  std::filesystem::path autoSweepLogPath;

 private:
  void Start() override;
  void FixedUpdate() override;
  void DrawOverlay() override;

  void ApplyParameters(bool presets);
  bool AllFinished() const;
  void RestartRun();
  void ApplyCurrentSweep();
  void HandleAutoSweep();
  void RecordSweepResults();
  void SaveSweepLog();
  std::string StatusText(const Unit& unit) const;

  float _runStartTime = 0;
  std::size_t _autoSweepIndex = 0;
  std::string _sweepLog = "sweepIdx,param,acIdx,value,peakAOA,dwell,Tot,P,A,H,AOA,Dwl,Stab,Lv\n";
};

}  // namespace velkor
