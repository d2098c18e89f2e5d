#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/signal.h"
#include "engine/scene/component.h"
#include "engine/scene/task.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class ArgumentedWeaponSystem;
class AutoFlareSystem;
class FlightAIController;
class FlightAIFighter;
class GuidedMissileHolder;
class IUnit;
class MissileORVA;

/// Fires the player's heat-seekers one at a time at one enemy aircraft, from a fixed place behind it, under four
/// defences in turn: tactics and flares, tactics alone, flares alone, and none. Each flight is followed to its end and
/// called a hit, a miss on a decoy or a plain miss, with the geometry of the closest approach; after the last shot one
/// line per defence sums it up. Every line is tagged "[IRSTAT]". Nobody can die while it runs.
class IrMissileStatProbe final : public Component {
 public:
  static constexpr std::string_view LOG = "[IRSTAT]";

  static constexpr int ConditionCount = 4;
  static constexpr float SettleSeconds = 2;
  static constexpr float FireRetrySeconds = 0.7f;
  static constexpr float LaunchTimeoutSeconds = 12;
  static constexpr float FlightTimeoutSeconds = 25;
  static constexpr float CooldownSeconds = 3;
  static constexpr float HitDistance = 30;     ///< m from the enemy's centre of mass at the explosion
  static constexpr float SafeAltitude = 3000;  ///< m, absolute: the least height of the steering point
  static constexpr float ClosingSpeed = 100;   ///< m/s faster than the enemy at launch
  static constexpr float DecoyMissWindow = 2;  ///< s: a capture that ends this close before the closest approach
  static constexpr float FirstPullSeconds = 0.3f;
  static constexpr float SureHp = 9999999;
  static constexpr float SteerAhead = 3000;  ///< m
  static constexpr float ParkDistance = 30000, ParkSpacing = 600, ParkHeight = 4000;
  static constexpr float LateralSmoothing = 0.3f;
  static constexpr float G = 9.81f;
  static constexpr float NeighbourhoodRadius = 15;  ///< m, looked at round a missile that ended far from the enemy
  static constexpr float FarEnd = 100;              ///< m
  static constexpr float SaturationWindow = 1;      ///< s before the closest approach
  static constexpr int MaxSelections = 12;

  static constexpr std::array<std::string_view, ConditionCount> ConditionNames{"AI+CM", "AI_ONLY", "CM_ONLY", "NONE"};

  // Set before `Init`.
  Ref<IUnit> player;
  Ref<IUnit> enemy;
  Ref<ArgumentedWeaponSystem> aws;
  std::string hud;
  int shotsPerCondition = 12;
  float launchRange = 1800;  ///< m behind the enemy

  /// For an outside runner, which nothing in the game reads.
  static inline bool Done = false;
  static inline std::string Summary;

  /// What each defence came to, by condition.
  struct Tallies {
    std::array<int, ConditionCount> hits{}, misses{}, decoyMisses{}, seducedShots{}, flareSum{}, captureSum{},
        noLaunch{};
    std::array<float, ConditionCount> missDistSum{};
  };
  Tallies tallies;

  void Init();
  void RestoreEnemy();
  void OnEnemyCountermeasure();

  int HolderCount() const { return static_cast<int>(_holders.size()); }

  /// A hit needs damage to the enemy, or an explosion within `HitDistance` of its centre of mass.
  static bool IsHit(bool enemyDamaged, bool exploded, float endDistance);

  /// A miss whose last capture ended within `DecoyMissWindow` before the closest approach was drawn off by a decoy.
  static bool CaptureOverlapsCpa(int captures, float lastCaptureEnd, float minDistTime);

  /// The nearest distance from the origin to the segment from `from` to `to`.
  static float SegmentDistance(Vec3 from, Vec3 to);

  /// The summary lines, each after a line feed.
  static std::string SummaryText(const Tallies& tallies);

 private:
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  void ParkOtherAircraft();
  void SelectWeapon();
  Ref<MissileORVA> FindLaunched() const;
  void BeginFlight(Ref<MissileORVA> missile, float now);
  void TrackFlight(float now);
  void EndFlight(float now);
  void NextShot(float now);
  int AmmoCount() const;
  static std::string Name(const SceneObject* object);
  std::string MissGeometry() const;
  std::string Neighbourhood(Vec3 missilePosition, float endDistance, float flight) const;
  void BuildSummary();

  void Arm(float now);
  void Place(float now);
  void Fire(float now);
  void Cooldown(float now);
  void HoldStraight();
  void CloseCapture(float now);
  bool Flying() const;
  Vec3 EnemyCentre() const;
  Vec3 EnemyVelocity() const;
  void LockOnEnemy();

  // Found by `Init`.
  Ref<FlightAIFighter> _fighter;
  Ref<FlightAIController> _controller;
  Ref<AutoFlareSystem> _autoFlare;
  std::vector<Ref<GuidedMissileHolder>> _holders;
  float _stockEnemyHp = 0;
  Connection _countermeasures, _explosions;
  bool _initialised = false;

  // The run.
  int _shot = 0;
  int _step = 0;
  float _stepStart = 0;
  float _nextFire = 0;
  int _condition = 0;
  std::set<Ref<MissileORVA>> _seenMissiles;

  // This flight.
  Ref<MissileORVA> _missile;
  Vec3 _missilePosition;  ///< where it exploded, or was last seen in flight
  bool _missileExploded = false;
  float _launchTime = 0;
  float _launchDist = 0;
  float _minDist = 0;
  float _minDistTime = 0;
  int _captures = 0;
  Ref<SceneObject> _prevCapture;
  float _captureStart = 0;
  float _lastCaptureEnd = -999;
  float _capturedSeconds = 0;
  bool _captureOverlapsCpa = false;
  int _flaresDuringFlight = 0;
  bool _counting = false;
  bool _hpHit = false;
  float _noticeT = -1;
  bool _hasPrevRel = false;
  Vec3 _prevRel;
  bool _hasPrevTargetVel = false;
  Vec3 _prevTargetVel;
  Vec3 _targetLatAccel;
  float _maxTargetG = 0;
  Vec3 _cpaRel, _cpaTargetVel, _cpaTargetLat;
  float _cpaTargetG = 0;
  float _cpaMissileSpeed = 0;
  std::vector<std::pair<float, int>> _saturation;
  std::string _launchInfo;
};

/// The scene that runs `IrMissileStatProbe`: an air battle, the player's jet armed with the heat-seeker under test
/// against the nearest enemy aircraft, and a verdict on the statistics.
class IrMissileStatRun final : public FlightScene {
 public:
  std::string jet = "f-16";
  std::string hud = "AIM-9";
  int shotsPerCondition = 12;
  float launchRange = 1800;
  float runLimit = 1800;  ///< seconds of game time for the whole run

  float leastUndefendedHitShare = 0.75f;  ///< of the shots at an enemy that neither turns nor burns flares
  float leastEvadingHitShare = 0.75f;     ///< of the shots at an enemy that turns away but burns no flares

  void Describe(Fields& fields);

 private:
  void Start() override;
  void DrawOverlay() override;

  Task<> Run();
  bool Judge(const IrMissileStatProbe& probe) const;

  Ref<IrMissileStatProbe> _probe;
  std::string _step = "waiting for the match";
};

}  // namespace velkor
