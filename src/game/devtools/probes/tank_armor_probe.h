#pragma once

#include <string>
#include <vector>

#include "engine/scene/task.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class AmmoConfig;
class ArgumentedWeaponSystem;
class ArmorPanels;
class GroundUnit;
class IUnit;
class Projectile;
class TankDamageModel;
class Turret;

/// Plays an armour match of its own and fires test rounds at chosen plates of an enemy tank, then checks what the
/// damage model and its pictures on the HUD make of them: the hit camera, the hit texts, the damage panel, the
/// wrecks. It logs its facts and verdicts under "[GST]" and saves pictures in the data folder.
class TankArmorProbe final : public FlightScene {
 public:
  static constexpr std::string_view LOG = "[GST]";

  // Set in the scene: what the match is played with.
  std::string tank;           ///< the id of the player's vehicle, unless the run names another
  std::string missionScript;  ///< an asset file
  std::string map;
  float observeSeconds = 60;

  /// For an outside harness, which nothing in the game reads.
  static inline bool Done = false;
  static inline int FailCount = 0;

  TankArmorProbe();
  void Describe(Fields& fields);

  /// Launches a round of `ammo` from `from` at `to`, as if `gun` of `aws` had fired it. Null without a projectile.
  static Ref<Projectile> FireTestShell(Ref<AmmoConfig> ammo, Ref<ArgumentedWeaponSystem> aws, Ref<Turret> gun,
                                       Vec3 from, Vec3 to);

  void LogState(const GroundUnit& player) const;
  void LogAiState(const GroundUnit& player) const;
  static std::string CrewOut(const TankDamageModel& model);
  static std::string HitCamState();
  static std::string LockState(const GroundUnit& player);

  // The closing checks.
  Task<> EffectLinesCheck(Ref<GroundUnit> player, Ref<IUnit> testTarget, Ref<AmmoConfig> ammo,
                          Ref<ArgumentedWeaponSystem> aws, Ref<Turret> gun);
  Task<> ScorchCheck(Ref<GroundUnit> player);
  Task<> PlayerKnockoutCheck(Ref<GroundUnit> player, Ref<Turret> enemyGun);

 private:
  void Start() override;
  void DrawOverlay() override;

  Task<> Run();
  Task<bool> StartMatch();
  Task<bool> Probe(Ref<GroundUnit> player);  ///< false when it lacks what it needs

  /// Logs a check's line, and counts it against the verdict unless it passed.
  void Check(bool passed, std::string_view text);
  void Skip(std::string_view text) const;
  void End(bool passed);
  /// The HUD's armour panels. They come and go with their objects, so a panel is up while it is active and enabled.
  Ref<ArmorPanels> Panels() const;

  std::string _step = "waiting for the match";
  std::vector<std::string> _verdicts;
  std::vector<std::pair<Vec3, Vec3>> _shots;  ///< drawn while the probe runs
};

}  // namespace velkor
