#pragma once

#include <vector>

#include "engine/base/signal.h"
#include "engine/base/vector.h"
#include "engine/scene/ref.h"

namespace velkor {

class IUnit;
class ReplayCast;
class SceneObject;
class Stage;
class VehicleSeat;

/// Where the match waits while its replay is shown. For the life of this object its units, munitions and wreckage are
/// inactive; afterwards they go on from where they were, and have the camera back.
class Backstage {
 public:
  Backstage();
  Backstage(const Backstage&) = delete;
  ~Backstage();

  /// Gives the stand-ins the stage's lists and the camera. Any other unit that turns up later waits too.
  void HandOverTo(const ReplayCast& cast);

  /// Ends the rounds, flares and explosions that are about.
  static void ClearLooseEffects();

 private:
  struct Hidden {
    Ref<SceneObject> object;
    Vec3 velocity;  ///< which its body forgets while it is inactive
    Vec3 angularVelocity;
  };

  void Hide(SceneObject& object);

  std::vector<Hidden> _hidden;
  Ref<Stage> _stage;
  std::vector<Ref<IUnit>> _airUnits;
  std::vector<Ref<IUnit>> _groundUnits;
  std::vector<Ref<IUnit>> _bombs;
  Ref<IUnit> _playerUnit;
  Ref<VehicleSeat> _watchedSeat;
  Connection _unitStarted;
};

}  // namespace velkor
