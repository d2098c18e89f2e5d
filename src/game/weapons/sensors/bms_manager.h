#pragma once

#include <map>
#include <span>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

class IUnit;
class SensorNotchDebugOverlay;

/// Battle management: for each team, the picture of all that any of its units detects. When the last of them loses a
/// target, the whole team loses its locks on it.
class BMSManager final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -500;
  static inline Ref<BMSManager> Instance;

  /// In order of first detection, allies included. Empty without a manager.
  static std::span<const Ref<IUnit>> Picture(Team team);
  static bool TeamDetects(Team team, Ref<IUnit> unit);
  static void DropLocksOnTarget(Team team, Ref<IUnit> target);

  // A unit may report a target twice, by its sensors and by spotting, and withdraws each report by itself.
  void RegisterDetectedUnit(const IUnit& sensorUnit, Ref<IUnit> unit);
  void UnregisterDetectedUnit(const IUnit& sensorUnit, Ref<IUnit> unit);

  /// Takes a unit out of every picture, as a target and as a contributor.
  void UnregisterByAll(Ref<IUnit> removedUnit);

 private:
  enum class Reports { One, All };

  /// One team's picture.
  struct BMS {
    std::vector<Ref<IUnit>> allDetectedUnits;
    std::map<Ref<IUnit>, std::vector<Ref<IUnit>>> contributors;

    void Forget(Ref<IUnit> target);
  };

  void Awake() override;
  void Update() override;
  void Withdraw(Team team, Ref<IUnit> contributor, Ref<IUnit> target, Reports reports);

  std::map<Team, BMS> _pictures;
  Ref<SensorNotchDebugOverlay> _notchOverlay;
};

}  // namespace velkor
