#pragma once

#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "game/ai/flight/dubins_path.h"

namespace velkor {

/// Plans the autopilot's turning path from one scene object to another, as an aircraft would fly it, draws it in the
/// world and shows its figures. Move either object, or change a setting, and the path follows.
class DubinsTestVisualizer final : public Component {
 public:
  static constexpr float MIN_FLIGHT_SPEED = 55;   ///< m/s, the least that an aircraft's own speed is taken as
  static constexpr float MAX_CRUISE_SPEED = 130;  ///< m/s, the most
  static constexpr float ARC_PITCH_ESTIMATE = 6;  ///< degrees, the steepest climb or descent planned on an arc
  static constexpr float ASSUMED_ACCEL = 2;       ///< m/s², to change from the speed to the lead-out speed
  static constexpr float DRAW_STEP = 10;          ///< m of path a line

  Ref<SceneObject> aircraft;  ///< the start: "Aircraft" unless set
  Ref<SceneObject> target;    ///< the end: "Target" unless set
  float turnRadius = 200;     ///< m
  float speed = 70;           ///< m/s
  bool useAircraftSpeed = true;
  bool useLeadIn = true;
  bool useLeadOut = false;
  float leadOutSpeed = 120;  ///< m/s

  void Describe(Fields& fields);

  // What the last plan came to; nothing else reads these.
  float pathLength = 0, leadInLength = 0, leadOutLength = 0;  ///< m
  float headingErrorDeg = 0;                                  ///< from the path's last heading to the target's
  float firstArcHeadingChangeDeg = 0;                         ///< of the first turn
  std::string pathType;                                       ///< the three segments' letters, empty without a plan
  float seg0Length = 0, seg1Length = 0, seg2Length = 0;       ///< m

  void Reset();

  static std::string_view SegName(DubinsSegmentType type);

  /// The speed that the plan is made for.
  float PlannedSpeed() const;

  /// Plans the path and fills the readouts; none when no path fits.
  std::optional<DubinsPath2D> Plan();

 private:
  void Start() override;
  void Update() override;
  void DrawPath(const DubinsPath2D& path) const;
  void DrawOverlay() const;
};

}  // namespace velkor
