#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "engine/scene/task.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class IUnit;
class MissileORVA;
class Rigidbody;
struct Collision;

/// Watches one body while a missile flies at it: keeps a rolling record of its motion and contacts at every physics
/// step, and 40 steps after the missile goes off logs how much the detonation changed the body's velocity, then that
/// record. Whoever attaches it sets its fields, and learns from `Done` that it has finished.
class MissilePushProbe final : public Component {
 public:
  static constexpr int StepsAfter = 40;  ///< recorded after the detonation, the detection step counted
  static constexpr int StepsKept = 70;
  static constexpr std::size_t MAX_LINES = StepsKept + StepsAfter;
  static constexpr std::string_view LOG_PREFIX = "[GST] MISSILEPUSH ";

  static bool Done;
  static std::string Summary;

  Ref<Rigidbody> body;
  Ref<IUnit> unit;
  Ref<MissileORVA> missile;
  Ref<Rigidbody> missileBody;
  std::string label;

  void Describe(Fields& fields);

  void Add(std::string line);
  const std::deque<std::string>& Lines() const { return lines; }
  int AfterCount() const { return afterCount; }

 private:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnContactEnter(const Collision& collision) override { Report("ENTER", collision); }
  void OnContactStay(const Collision& collision) override { Report("STAY", collision); }

  void OnOriginShift(Vec3 shift) { prevPos += shift; }
  void Report(std::string_view kind, const Collision& contact);
  void Dump();

  std::deque<std::string> lines;
  std::vector<Vec3> velocities;
  int step = 0;
  int afterCount = -1;
  Vec3 velocityBefore;
  bool missileWasFlying = false;
  Vec3 prevPos;
  float minMissileDist = std::numeric_limits<float>::max();
  Connection _shifted;
};

/// The missile push probe's range: an attack helicopter fires a guided missile at a tank that stands 1.5 km off, and
/// the probe on the tank logs what the detonation did to it. It fails if no detonation is seen in time.
class MissilePushTest final : public FlightScene {
 public:
  static constexpr std::string_view LOG_PREFIX = "[GST]";

  std::string targetUnit = "t-72";
  std::string shooterUnit = "ah-1";
  std::string missileTemplate = "weapons/missiles/agm-114";
  float maxSeconds = 40;

  void Describe(Fields& fields);

 private:
  void Start() override;
  void DrawOverlay() override;
  Task<> Run();
  Task<> HoldCourse(Ref<IUnit> unit, Vec3 position);
  void Fail(std::string_view why);

  Ref<IUnit> _target, _shooter;
  Ref<MissileORVA> _missile;
  std::string _step = "starting";
};

}  // namespace velkor
