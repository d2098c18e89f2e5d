#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/task.h"
#include "game/core/game_types.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class IUnit;

/// Plays one situation of the artificial crews in a real match on a real map, logs what happened with its figures
/// ("[AIF] ..." lines), saves pictures in the data folder, and ends with a verdict. `trial` picks the situation:
/// - "air-defence": an air-defence gun against jets that cross it in a straight line, then against a bomb dropped at it
///   while it fires at a tank;
/// - "tank": a tank that drives into a wall and must back out, then one sent at a ship that must stop at the shore;
/// - "helicopter": a helicopter's attack run on a vehicle, from the run-in through the pull-out to the break-away;
/// - "origin-shift": a jet's attack with the world's origin moved in mid-run; its absolute path is logged, to compare
///   with a run of the same seed and no shift.
/// Everything else of the match is put to sleep, and the player's vehicle is kept out of harm.
class AiFieldProbe final : public FlightScene {
 public:
  static constexpr std::string_view TAG = "[AIF]";

  std::string trial;
  std::string map;                ///< empty: the trial's own
  Vec3 shift{2400, -500, -1200};  ///< of the origin, in "origin-shift"; zero flies the same path without one

  void Describe(Fields& fields);

 private:
  /// A jet carried along a straight line, whatever its own physics would do.
  struct Carry {
    Ref<IUnit> unit;
    Vec3 from;  ///< absolute
    Vec3 velocity;
    float startTime = 0;
  };

  void Start() override;
  void FixedUpdate() override;
  void DrawOverlay() override;

  Task<> Run();
  Task<bool> AirDefence();
  Task<bool> Tank();
  Task<bool> Helicopter();
  Task<bool> OriginShift();
  /// The absolute positions of one attack, sampled each second after the jet turns away from its pass.
  Task<std::vector<Vec3>> FlyAttack(Vec3 target, Vec3 shift);

  bool Check(bool passed, const std::string& text);
  /// Puts to sleep every unit that is neither the player's nor the probe's own.
  void Quiet();
  Ref<IUnit> SpawnAt(std::string_view id, Vec3 position, float heading, Team team, bool crewed);
  void LookAt(Vec3 from, Vec3 at);
  /// Lends itself the camera, from one point at another, and saves what it sees.
  Task<> Picture(std::string_view name, Vec3 from, Vec3 at);

  Carry _carry;
  std::vector<Ref<IUnit>> _own;
  std::string _step = "waiting for the match";
  std::vector<std::string> _verdicts;
  int _templates = 0;
  float _shiftJump = 0;  ///< metres that the shift moved the jet in absolute terms
};

}  // namespace velkor
