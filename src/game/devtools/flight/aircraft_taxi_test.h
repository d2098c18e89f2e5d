#pragma once

#include <optional>

#include "game/devtools/flight/flight_scene.h"
#include "game/devtools/flight/museum_aircraft.h"

namespace velkor {

class Collider;

/// Counts the contacts with the ground that it lies on. Wheels make none, so any at all is a scrape.
class TaxiGroundContactTracker final : public Component {
 public:
  std::string Report(const SceneObject& aircraft) const;

 private:
  void OnContactStay(const Collision& collision) override;

  std::vector<std::pair<Ref<Collider>, std::size_t>> _counts;
};

/// Stands every jet of the catalogue on level ground, lets it settle, runs it at full throttle, and logs whether it
/// stayed straight and upright until it flew, or, hands off, whether it stayed on its wheels.
class AircraftTaxiTest final : public FlightScene {
 public:
  enum class Mode {
    Takeoff,    ///< it rotates, and must stay in the air
    GroundRun,  ///< hands off: it must keep its wheels on the runway
    Steer,      ///< a turn on full rudder, and out of it
    Rest,       ///< only how it stands
  };

  /// Degrees turned and metres moved to the right since the start of the run.
  struct Drift {
    float heading = 0;
    float lateral = 0;
  };

  struct TaxiAircraft {
    MuseumAircraft plane;
    Vec3 startPos;
    Vec3 restAngles;  ///< pitch, heading and bank, in -180..180
    std::string gearInfo;

    float maxAbsRoll = 0, maxAbsPitchDelta = 0;  ///< on the ground
    float maxAirRoll = 0, maxNoseUp = 0, maxSpeed = 0;
    std::vector<Drift> milestones;

    float liftoffSpeed = -1, liftoffTime = -1, liftoffDist = -1;
    Drift liftoff;
    std::optional<float> airborneSince;
    int hopCount = 0;
    bool rotateStarted = false;
    bool flipped = false;
    bool done = false;

    struct Steering {
      enum class Step { Waiting, Turning, Recovering } step = Step::Waiting;
      float startTime = 0, startHeading = 0;
      float maxRoll = 0, turnHeadingChange = 0, recoverHeadingChange = 0;
    } steering;
  };

  Mode mode = Mode::Takeoff;
  bool deployGearOnSpawn = true;
  bool zeroBankFactor = false;

  void Describe(Fields& fields);

  std::vector<TaxiAircraft> planes;

  std::string_view Verdict(const TaxiAircraft& taxi) const;

 private:
  void Start() override;
  void FixedUpdate() override;
  void DrawOverlay() override;

  void CreateGround(float rowLength);
  void SpawnAircraft(Ref<SceneObject> prefab, float x);
  float PhaseTime() const;
  void Settle();
  void BeginRun();
  void SampleRun(TaxiAircraft& taxi);
  void Steer(TaxiAircraft& taxi, Vec3 angles);
  void SampleOnGround(TaxiAircraft& taxi, float bank, float noseDown, Drift drift);
  void SampleInAir(TaxiAircraft& taxi, float bank, Drift drift);
  void FinishPlane(TaxiAircraft& taxi, std::string_view reason) const;
  std::string SummaryRow(const TaxiAircraft& taxi) const;
  void EndRun();

  Ref<TaxiGroundContactTracker> _tracker;
  bool _running = false;
  float _phaseStart = 0;
  float _nextSettleSample = 0;
};

}  // namespace velkor
