#pragma once

#include <optional>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class DroneFlightAssist;
class DroneMainScript;
class DropBomb;
class FlightController;
class HelicopterKel;
class IUnit;
class Rigidbody;
class Spinning;

/// A four-cell pack, which sags under load.
struct DroneBattery {
  static constexpr float CAPACITY_MAH = 2400;
  static constexpr int CELL_COUNT = 4;

  float mahDrawn = 0;
  float amps = 0;
  float cellVolt = 4.2f;

  float PackVolt() const { return CELL_COUNT * cellVolt; }
  bool IsEmpty() const { return mahDrawn >= CAPACITY_MAH; }
  void Drain(float throttle01, float seconds);
};

/// Makes the bomb that `drone` carries its own, so that whatever the blast destroys is the drone's side's kill.
void ClaimCarriedBomb(IUnit& drone, DropBomb& bomb);

/// Sets off the bomb that `drone` carries, along the way that it was going.
void DetonateCarriedBomb(IUnit& drone, DropBomb& bomb, Vec3 velocity);

/// What drones tell the pilot's goggles.
struct DroneFeed {
  static DroneFeed& Get();

  Signal<DroneFlightAssist&> shown;  ///< in every frame in which the player flies it
  Signal<DroneFlightAssist&> hidden;
  Signal<DroneFlightAssist&> impactPredicted;
  /// Just before its warhead goes off, in a blast that the video does not outlive.
  Signal<DroneFlightAssist&> detonating;
  Signal<DroneFlightAssist&> signalLost;
};

/// Makes a `HelicopterKel` with a `DroneMainScript` the player's FPV drone: flight modes and altitude hold, a battery,
/// righting itself, and the fuse of its bomb.
class DroneFlightAssist final : public Component {
 public:
  static constexpr float IMPACT_FUSE_SPEED = 8;  ///< m/s

  Ref<DropBomb> bomb;
  float bombRearmDelay = 3;  ///< seconds, outside a kamikaze sortie
  std::vector<Ref<SceneObject>> hideOnDetonation;
  float liftGainP = 0.05f;     ///< g for each metre below the held height
  float liftGainD = 0.06f;     ///< g for each m/s of sinking
  float stickDeadzone = 0.1f;  ///< collective beyond which the pilot overrules the hold

  void Describe(Fields& fields);

  // Whoever launches it sets these.
  bool kamikazeSortie = false;  ///< a hard contact sets off the bomb, and that is the drone's end
  Ref<IUnit> operatorSoldier;

  Ref<Rigidbody> droneRigidbody;
  DroneBattery battery;
  float flyTime = 0;  ///< seconds
  float throttle01 = 0;

  bool AcroMode() const;
  void SetAcroMode(bool acro);
  bool AltitudeHold() const { return _altitudeHold; }
  void SetAltitudeHold(bool on);

  /// Freezes the picture, if it is this drone's that the player sees.
  void NotifySignalLost() { DroneFeed::Get().signalLost(*this); }

 private:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnContactEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

  bool FuseIsLive() const;
  bool BombExploded() const;
  bool FoleySuppressedForContact(const Collision& collision) const;
  void UpdateFeed();
  bool ImpactAhead() const;
  void UpdateBattery();
  void RightIfUpsideDown();
  void DieOnceStill();
  void StopMotors() const;
  void AfterDetonation();

  Ref<DroneMainScript> _droneMain;
  Ref<FlightController> _flightInputs;
  Ref<HelicopterKel> _unit;

  std::optional<float> _rearmAt;
  float _emptyStillTime = 0;
  float _turtleTime = 0;
  bool _altitudeHold = false;
  float _holdAltitude = 0;
  bool _wasPlayerFlying = false;
  float _smoothedFrameTime = 0;
};

}  // namespace velkor
