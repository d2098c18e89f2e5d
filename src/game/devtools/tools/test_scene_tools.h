#pragma once

#include "engine/scene/component.h"

namespace velkor {

class Camera;
class CameraBrain;
class FlightAIFighter;
class VirtualCamera;

/// Sets up a gun attack of an AI jet on a player's unit, and repeats it, so that the attack's sounds can be heard.
class SoundTestScenario final : public Component {
 public:
  Ref<SceneObject> playerPrefab;
  Ref<SceneObject> opponentPrefab;
  float opponentDistance = 300;             ///< metres along the world's x axis
  float opponentHeight = 75;                ///< metres
  float opponentStartAttackDistance = 200;  ///< metres
  float opponentAttackDuration = 1;         ///< seconds of one burst
  int attackCount = 1;                      ///< the first included
  float attackInterval = 0.5f;              ///< seconds before a repeat

  void Describe(Fields& fields);

  Ref<FlightAIFighter> aiJet;
  float lastAttackDoneTime = 0;
  bool waiting = false;

 private:
  void Start() override;
  void Update() override;
  Task<> AttackAgain();
  Task<> BeginGunPass();
};

/// Zooms the virtual camera on its object in and out so that its look-at target keeps one size on the screen, and
/// widens quickly when the target leaves the screen. A decision sets where the zoom goes and how fast; the next one
/// waits for a cool-down.
class RealisticAutomaticZoomCamera final : public Component {
 public:
  float targetSize = 10;         ///< metres, kept on the screen
  float maxFOV = 80;             ///< degrees
  float normalZoomSpeed = 1;     ///< degrees a second
  float emergencyZoomSpeed = 3;  ///< degrees a second
  float minZoomCooldown = 1;     ///< seconds
  float maxZoomCooldown = 2.5f;
  float emergencyMinCooldown = 0.3f;
  float emergencyMaxCooldown = 1;
  float screenBorderMargin = 0.1f;  ///< of the viewport

  void Describe(Fields& fields);

  Ref<VirtualCamera> virtualCamera;
  float nextZoomTime = 0;
  bool isEmergencyMode = false;
  Ref<Camera> activeCamera;
  static inline Ref<CameraBrain> cachedRig;

  /// Degrees of view that show `targetSize` at a distance, within 0.01..`maxFOV`.
  float DesiredFieldOfView(float distance) const;
  bool IsTargetOffScreen(Vec3 vp) const;
  bool IsTargetWellWithinBounds(Vec3 vp) const;

  /// Where the current zoom is heading, if anywhere.
  std::optional<float> ZoomGoal() const { return _goal; }

 private:
  void Start() override;
  void LateUpdate() override;
  void Decide(float fov, Vec3 vp, float desired);

  std::optional<float> _goal;
  float _speed = 0;
};

/// The settings of a manoeuvre-path test: the aircraft, its target and the manoeuvre.
class ManeuverPathTestVisualizer final : public Component {
 public:
  enum class ManeuverType { Spiral, Jinking, BreakTurn };

  Ref<SceneObject> aircraft;
  Ref<SceneObject> target;
  ManeuverType maneuverType = ManeuverType::Spiral;
  float speed = 80;
  bool spiralClimb = true;
  bool spiralClockwise = true;
  bool breakGoRight = true;
  float turnRadius = 0;
  int waypointCount = 0;

  void Describe(Fields& fields);

  /// Finds the aircraft and the target by their names, "Aircraft2" and "Target2".
  void Reset();

 private:
  void Awake() override;
};

}  // namespace velkor
