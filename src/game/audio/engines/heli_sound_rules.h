#pragma once

#include <array>

#include "game/audio/engines/engine_sound_config.h"

namespace velkor {

struct HeliLayer {
  // clang-format off
  enum Index {
    Engine, Rotor, Rotor2, RotorPlus, RotorTail, RotorTailPlus, AirFlow, Wind,
    EngineDist, RotorTailDist, RotorTailPlusDist, RotorPlusDist, WindDist,
    EngineCpt, Engine2Cpt, RotorPlusCpt, RotorTailCpt, RotorTailPlusCpt, WindCpt, ShakingCpt,
    COUNT
  };
  // clang-format on
};

using HeliLevels = std::array<LayerLevel, HeliLayer::COUNT>;

/// How fast a value follows another, per second.
struct Inertia {
  float up = 1;
  float down = 1;

  float Follow(float value, float target, float dt) const;
  void Describe(Fields& fields);
};

class HeliSoundConfig final : public EngineSoundConfig {
 public:
  float volFlybyNorm = 0.55f;
  float rpmIdle = 0.9f;
  float maxSpeed = 270;            ///< km/h
  float randomRpmInterval = 0.1f;  ///< how far engine and rotor wander; 0: not at all
  float randomRpmFrequency = 1;
  Inertia rpmRatio{7, 15};
  Inertia rotorRatio{2.5f, 0.1f};
  Inertia liftRatio{1, 1.2f};
  Inertia thrustRatio{1, 1.2f};
  Inertia yawRatio{0.7f, 0.7f};

  void Describe(Fields& fields);
  std::span<const LayerRole> Roles() const override;
};

/// What a helicopter is doing, as far as it can be heard.
struct HeliFlight {
  float rpm = 0;     ///< 0..1, of the engine
  float rpmR = 0;    ///< of the rotor
  float lift = 0;    ///< the collective, -1..1
  float yaw = 0;     ///< the tail rotor's load, -1..1
  float thrust = 0;  ///< upward acceleration, 0..1
  float speed = 0;   ///< 0..1
};

HeliLevels HeliLayerLevels(const HeliFlight& flight, float dopplerPitch);

// `aspect` is as `Viewpoint::AspectOf` gives it. At a hover both are 1.
float HeliFlybyGain(float distance, float aspect, float speed, float norm);
float HeliDopplerPitch(float aspect, float speed);

}  // namespace velkor
