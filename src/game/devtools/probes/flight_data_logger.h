#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/input/devices.h"
#include "engine/scene/component.h"

namespace velkor {

class AircraftKel;
class Rigidbody;

/// Records one comma-separated row of flight data each physics step while it is on, and writes the table to a file
/// named for the time in the data folder when it stops. A key starts and stops it; a label at the upper right tells
/// which. It goes on an aircraft's object; a recording that is never stopped is not written.
class FlightDataLogger final : public Component {
 public:
  static constexpr std::string_view HEADER =
      "time,speed,altitude,throttle,pitch,roll,aoa,G,noseX,noseY,noseZ,velX,velY,velZ,noseVelAngle,pitchRate,yawRate,"
      "rollRate,cobra\n";
  static constexpr std::size_t TABLE_ROOM = 65536;  ///< characters
  static constexpr float LEAST_SPEED = 0.5f;        ///< m/s below which the flight path is taken to be the nose
  static constexpr float LEAST_STEP = 0.0001f;      ///< s, the least that a yaw or roll rate is divided by

  Key toggleKey = Key::F10;
  bool autoStart = false;
  Ref<AircraftKel> aircraftUnit;  ///< the one on its own object unless set
  Ref<Rigidbody> rb;              ///< the one on its own object unless set

  void Describe(Fields& fields);

  std::string csv;
  bool recording = false;
  float startTime = 0;
  Vec3 prevForward;
  float prevYaw = 0, prevRoll = 0;  ///< Euler degrees
  std::filesystem::path outPath;    ///< of the last file written

  void StartRecording();
  void StopRecording();
  void Reset();

  /// Degrees a second that the nose turned about `right` from `previous` to `forward`, seen across the right axis.
  static float PitchRate(Vec3 previous, Vec3 forward, Vec3 right, float dt);

  /// Degrees a second from one Euler angle to the next, the short way round.
  static float AngleRate(float previous, float now, float dt);

  /// The direction of flight, or the nose when too slow to tell, and the angle in degrees between it and the nose.
  static std::pair<Vec3, float> FlightPath(Vec3 velocity, Vec3 forward);

 private:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void FillFromObject();
  void AppendRow();
  void DrawLabel() const;
};

}  // namespace velkor
