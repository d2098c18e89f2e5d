#pragma once

#include "game/hud/tactical/tactical_display.h"

namespace velkor {

class Camera;

/// A picture of the locked target that keeps it at one size, and stays on it for a while after its death.
class SecondCameraTargetTracker final : public TacticalUIInterfaceInterface {
 public:
  Ref<Camera> secondCamera;  ///< draws into a texture
  float targetSize = 40;     ///< metres across the picture
  float minimumFOV = 0.01f;
  float maximumFOV = 90;
  float keepWatchTimeAfterLockOff = 10;  ///< seconds

  void Describe(Fields& fields);

  Ref<IUnit> Watched() const { return _lastTarget; }

  void Paint(Painter& painter) override;

 private:
  void LateUpdate() override;
  void OnDisable() override;

  void ChooseTarget(Ref<IUnit> locked);
  void Watch(const IUnit& own, const IUnit& target) const;

  Ref<IUnit> _lastTarget;
  Ref<IUnit> _lastKilled;
  float _keepWatchTimer = 0;
};

}  // namespace velkor
