#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class GearedVehiclePhysics;
class IUnit;
class ParticleSystem;
class Spinning;

/// What shows that a vehicle is running: exhaust that thickens under load, dust while its wheels touch the ground, and
/// turning radars. They end with its life.
class RunningEffects final : public Component {
 public:
  std::vector<Ref<ParticleSystem>> exhausts;
  std::vector<Ref<ParticleSystem>> trails;  ///< dust or wakes
  std::vector<Ref<Spinning>> radars;
  float loadedExhaust = 4;  ///< times as thick at full throttle

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;

  Ref<IUnit> _unit;
  Ref<GearedVehiclePhysics> _wheels;
  float _idleRate = 0;
};

}  // namespace velkor
