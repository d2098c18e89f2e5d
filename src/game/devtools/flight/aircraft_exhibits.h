#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "game/ai/flight/maneuver_steering.h"
#include "game/ai/flight/path_follow_steering.h"
#include "game/ai/flight/smart_nav_steering.h"
#include "game/devtools/flight/museum_aircraft.h"

namespace velkor {

/// One aircraft of an exhibit, and every kind of steering for it. None of them sees the terrain.
struct ExhibitFlight {
  MuseumAircraft plane;
  std::string cameraName;
  Color pathColor;
  std::vector<Vec3> waypoints;

  SmartNavSteering smartNav;
  PathFollowSteering pathFollow{smartNav};
  ManeuverSteering maneuver;
  AttitudeCommand lastCmd;
  std::optional<std::pair<Vec3, Vec3>> pausedMotion;  ///< its velocity and spin, while its exhibit is not shown

  Vec3 Position() const { return plane.go->Position(); }
  void FlyTo(Vec3 point, std::optional<float> headingDeg = {});

  /// One physics step.
  void Drive(ISteeringProvider& steering);
};

/// A few aircraft that show off one thing that the steering can do.
class AircraftExhibit {
 public:
  std::string_view name;
  std::deque<ExhibitFlight> flights;

  explicit AircraftExhibit(std::string_view title) : name(title) {}
  virtual ~AircraftExhibit() = default;

  /// All of them in the order of the tour, not yet spawned.
  static std::vector<std::unique_ptr<AircraftExhibit>> MakeAll();

  void Spawn(Ref<SceneObject> prefab, SceneObject& parent);
  void SetActive(bool active);
  void Reset();
  bool IsIntact() const;

  virtual void Step();
  virtual void DrawPaths() const;
  virtual void DrawOverlay();

 protected:
  ExhibitFlight& Add(std::string label, const Pose& start, Color pathColor);

 private:
  /// Gives the first orders.
  virtual void Begin() = 0;
};

}  // namespace velkor
