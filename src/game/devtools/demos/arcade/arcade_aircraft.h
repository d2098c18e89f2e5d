#pragma once

#include "game/core/runtime/unit.h"

namespace velkor {

class AudioSource;
class Text;

namespace Arcade {

/// Switches between the demo's two aircraft, and starts the island again.
class SceneUtilities final : public Component {
 public:
  Ref<SceneObject> helicopter, jet;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;

  void Choose(bool helicopterActive) const;
};

/// A toy helicopter flown in the view's axes: it climbs and sinks on its own keys, tilts towards the stick and is
/// pushed that way, and levels itself in the air. Without input it holds 98 % of its weight, and sinks slowly.
class Helicopter final : public IUnit {
 public:
  static constexpr float HOVER_SHARE = 0.98f;  ///< of its weight, lifted without input
  static constexpr float LEVELLING_RATE = 3;   ///< share of the way to level, a second
  static constexpr int NOTHING_BELOW = 9999;   ///< metres, in the read-out

  bool playerCanControlNow = false;
  bool grounded = false;
  float liftForce = 20;        ///< m/s² of climb or descent for each unit of input
  float speed = 25;            ///< newtons for each unit of input
  float pitchAngle = 90;       ///< degrees a second for each unit of input
  float maxTurningAngle = 30;  ///< degrees: the largest step of levelling
  Ref<SceneObject> camera;     ///< whose axes steer it
  Ref<Text> groundSpeed, heightAGL;
  Ref<AudioSource> audio;    ///< the rotor; the one on its object unless set
  float audioIntensity = 0;  ///< 0..1, the smoothed activity of the controls

  void Describe(Fields& fields);

  void SetPlayerCanControlNow(bool value) { playerCanControlNow = value; }

 private:
  struct Controls {
    float h = 0, v = 0, climb = 0, descend = 0;
  };

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnContactEnter(const Collision&) override { grounded = true; }
  void OnContactExit(const Collision&) override { grounded = false; }

  Vec3 FlatForward() const;
  Controls ReadControls() const;
  void Steer(const Controls& controls, Vec3 flatForward, float step);
  void Level(Vec3 flatForward, float step);
  void UpdateSound(float step);
};

}  // namespace Arcade
}  // namespace velkor
