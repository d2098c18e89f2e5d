#pragma once

#include "engine/scene/component.h"

namespace velkor {

class IUnit;
class MyPoolManager;
struct Pools;

/// A countermeasure dispenser: it throws pooled decoys from a stock that slowly refills. Its unit decides when.
class DecoyEmitter : public Component {
 public:
  static constexpr int REFILL_FRAMES = 60;

  Ref<IUnit> parent;            ///< unless set, the nearest on or above its object
  Ref<SceneObject> muzzle;      ///< unless set, its own object
  float degreeRandomness = 25;  ///< the most that a decoy strays from the muzzle's axis, each way
  float emitInterval = 0.15f;   ///< seconds
  float initialSpeed;           ///< m/s, relative to the unit
  int maxAmount = 100;
  int refillPerSecond = 1;

  void Describe(Fields& fields);

  int amount = 0;  ///< it starts full

  /// One decoy, if stock and interval allow it.
  Ref<SceneObject> TryEmit();
  Ref<SceneObject> Emit();

 protected:
  explicit DecoyEmitter(float speed) : initialSpeed(speed) {}

 private:
  virtual const Pools& Decoys(const MyPoolManager& pools) const = 0;
  virtual void JoinUnit(IUnit& unit) = 0;

  void Awake() override;
  void Update() override;

  float _lastEmitTime = -INF;
};

class FlareEmitter final : public DecoyEmitter {
 public:
  FlareEmitter() : DecoyEmitter(40) {}

 private:
  const Pools& Decoys(const MyPoolManager& pools) const override;
  void JoinUnit(IUnit& unit) override;
};

class ChaffEmitter final : public DecoyEmitter {
 public:
  ChaffEmitter() : DecoyEmitter(10) {}

 private:
  const Pools& Decoys(const MyPoolManager& pools) const override;
  void JoinUnit(IUnit& unit) override;
};

}  // namespace velkor
