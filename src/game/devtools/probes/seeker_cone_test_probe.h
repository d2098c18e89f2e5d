#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/task.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class ArgumentedWeaponSystem;
class GuidedMissileHolder;
class IUnit;
class MissileORVA;

/// Fires each listed missile weapon of the player's aircraft at one enemy and checks that the seeker head is on in
/// flight; later, in the replay of the match, seeks to each launch and checks that the head and its cone are shown in
/// flight with the radar cones on, and that the head is dark on the rail before it. Lines under "[SEEKERT]".
class SeekerConeTestProbe final : public Component {
 public:
  static constexpr std::string_view LOG = "[SEEKERT]";

  struct Shot {
    std::string label;
    Ref<MissileORVA> missile;
    float launchRecTime = 0;
    std::uint32_t recordId = 0;  ///< of the missile in the match's recording: its stand-in plays it in the replay
  };

  Ref<IUnit> player;
  Ref<IUnit> enemy;
  Ref<ArgumentedWeaponSystem> aws;
  std::vector<std::string> huds;
  bool groundTarget = false;

  std::vector<Shot> shots;

  /// For an outside runner, which nothing in the game reads.
  static inline bool LiveDone = false;
  static inline bool ReplayDone = false;
  static inline int FailCount = 0;
  static void Reset();

  void Check(std::string_view name, bool passed, std::string_view detail);
  float RecTime() const;
  Ref<GuidedMissileHolder> CurrentHolder() const;
  bool SelectWeapon(std::string_view hud);
  static std::string SeekerState(const MissileORVA& missile);
  void Setup();
  Task<> Capture(std::string name);
  Task<> SeekTo(float replayTime);
  void BeginReplay();
  /// The missile that plays the shot in the replay being shown, or none.
  static Ref<MissileORVA> ReplayMissile(const Shot& shot);

 private:
  void Start() override;

  Task<> LivePhase();
  Task<> ReplayPhase();

  float _recordStart = 0;  ///< game time at which the match's recording started
};

/// The scene that runs `SeekerConeTestProbe`: an air battle, the probe on every missile weapon of the player's jet
/// against the nearest enemy aircraft, then the match's replay, and a verdict.
class SeekerConeRun final : public FlightScene {
 public:
  std::string jet;
  float phaseLimit = 300;  ///< seconds of real time for each phase

  void Describe(Fields& fields);

 private:
  void Start() override;
  void DrawOverlay() override;

  Task<> Run();

  Ref<SeekerConeTestProbe> _probe;
  std::string _step = "waiting for the match";
};

}  // namespace velkor
