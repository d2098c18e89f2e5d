#pragma once

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/task.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class ArgumentedWeaponSystem;
class DropBomb;
class IUnit;

/// Holds a bomb carrier on a fixed track, presses the secondary fire when told to, and records every bomb that the
/// carrier lets go and every other bomb that bursts. It judges nothing: whoever places it reads its lists.
class BombRippleProbe final : public Component {
 public:
  struct Release {
    float time = 0;
    Vec3 aim;
    Ref<IUnit> aimUnit;  ///< the alive enemy surface unit nearest to `aim`
    float aimUnitDist = std::numeric_limits<float>::max();
    Ref<IUnit> lockAtRelease;
    Ref<IUnit> lockBefore;
    Ref<IUnit> lockAfter;
    Ref<DropBomb> bomb;
    bool exploded = false;
    float explodeTime = 0;
    Vec3 explodePos;
    float explodeHeight = -1;  ///< above the terrain; -1 when none was found below
    float hpAtRelease = 0;
    float hpAtExplode = 0;
  };

  struct ForeignBlast {
    float time = 0;
    std::string name;
    Vec3 pos;
    float nearestOwnBomb = std::numeric_limits<float>::max();
  };

  Ref<IUnit> carrier;
  Ref<ArgumentedWeaponSystem> aws;
  Vec3 parkPos;
  Vec3 parkVel;  ///< also the heading
  bool fly = false;

  std::vector<Release> releases;
  std::vector<ForeignBlast> foreignBlasts;
  std::set<const DropBomb*> foreignExploded;
  std::set<const DropBomb*> seen;
  int holdFrames = 0;
  float holdUntil = -1;

  void Tap() { holdFrames = 1; }
  void Hold(float seconds);
  bool AllExploded() const;
  void Park();

 private:
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

  void RecordRelease(DropBomb& bomb, Ref<IUnit> lockBefore);
};

/// The range that runs `BombRippleProbe`: an air-to-ground match, the player's carrier held level on a run at the
/// nearest enemy, one ripple of bombs, and a verdict on where and how they burst.
class BombRippleRun final : public FlightScene {
 public:
  std::string carrierJet;
  float runHeight = 600;         ///< metres above the target
  float runDistance = 2500;      ///< metres short of it at the start
  float runSpeed = 150;          ///< metres per second
  float holdSeconds = 1.5f;      ///< of fire
  int minBombs = 2;              ///< for a ripple
  float burstLimit = 60;         ///< seconds for every bomb to burst
  float groundBurstHeight = 15;  ///< metres above the terrain

  void Describe(Fields& fields);

 private:
  void Start() override;
  void DrawOverlay() override;

  Task<> Run();
  bool Check(bool passed, std::string text);

  Ref<BombRippleProbe> _probe;
  std::string _step = "waiting for the match";
  std::vector<std::string> _verdicts;
};

}  // namespace velkor
