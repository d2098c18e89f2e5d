#pragma once

#include <string>
#include <vector>

#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class FleetVehicle;

/// Measures frame times with a large fleet of ground cars. It spawns the fleet (copies of a template made into fleet
/// cars, or plain box cars), lets it settle, then for a while records every frame's length while sending the cars that
/// have arrived on to new targets, and logs the frame rates, the longest frame and the errors seen. The fleet runs on
/// the batched jobs of `FleetManagerBatched` or as one `GroundFleetVehicle` a car; it goes on driving afterwards.
class VehicleStressRunner final : public FlightScene {
 public:
  static constexpr std::string_view LOG_PREFIX = "[VST]";

  enum class Phase { Warmup, Measuring, Done };

  Ref<SceneObject> npcPrefab;  ///< none: box cars
  int spawnCount = 200;
  float mapHalfSize = 200;      ///< m, half the side of the square of spawns and targets
  float warmupSeconds = 2;      ///< real seconds before measuring
  float measureSeconds = 60;    ///< real seconds of measuring
  bool spawnPlayerCar = false;  ///< the first car is driven from the keyboard (not with `useBatched`)
  bool useBatched = false;      ///< `FleetVehicleBatched` and its manager in place of `GroundFleetVehicle`

  void Describe(Fields& fields);

  Phase CurrentPhase() const { return phase; }
  const std::vector<Ref<FleetVehicle>>& Fleet() const { return fleet; }
  const std::vector<std::string>& CapturedErrors() const { return capturedErrors; }
  int Retargets() const { return _retargets; }

  /// Makes a template's copy into a fleet car where it stands: its traffic description gives the wheels and springs,
  /// and goes. None, with a warning, for a copy that has no traffic description.
  Ref<FleetVehicle> ConvertTemplateInPlace(SceneObject& instance);

  /// A box car with four wheels, two that steer and two that are driven.
  Ref<FleetVehicle> BuildProceduralCar(std::string_view name);

  /// Frame rates from a sorted list of frame lengths (s): the mean and that of the longest hundredth.
  struct FrameRates {
    float averageSeconds = 0;
    float lowSeconds = 0;  ///< mean of the longest 1 %, one frame at least
    float AverageFps() const;
    float LowFps() const;
  };
  static FrameRates RatesOf(const std::vector<float>& sortedTimes, float timeSum, int samples);

 private:
  void Start() override;
  void Update() override;
  void DrawOverlay() override;

  void SpawnFleet();
  Ref<FleetVehicle> AddVehicle(SceneObject& car);
  void MakePlayerCar();
  void StartMeasuring();
  void Sample();
  void Retarget();
  void Finish();
  Vec3 RandomTarget(float height) const;
  std::string PrefabName() const;

  Phase phase = Phase::Warmup;
  double phaseUntil = 0;  ///< real seconds since start-up
  Ref<SceneObject> root;
  std::vector<Ref<FleetVehicle>> fleet;
  std::vector<std::string> capturedErrors;
  int sampleCount = 0;
  float frameTimeSum = 0;
  float frameTimeMax = 0;
  std::vector<float> frameTimes;
  int _retargets = 0;
  bool _warnedUnconverted = false;
};

}  // namespace velkor
