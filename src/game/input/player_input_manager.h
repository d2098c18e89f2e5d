#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class TouchPad;

/// What the on-screen controls act through, on whatever unit the player is in at that moment.
class PlayerInputManager final : public Component {
 public:
  static inline Ref<PlayerInputManager> Instance;

  std::vector<Ref<TouchPad>> cameraRotationJoysticks;  ///< a double tap on one recentres the view
  Ref<TouchPad> arcadeRudderTouchpad;

  void Describe(Fields& fields);

  /// True for all but the first call under that name in a frame.
  bool IsDuplicateCall(std::string_view name);

  // These go to the handler of the seat that the player holds.
  static void SetFire(bool held);
  static void SetFireSecondary(bool held);
  static void SetFlare(bool held);
  static void ChangeWeapon();

  /// Ends a steered missile first.
  static void NextTarget();

  // These do nothing outside an aeroplane.
  static void SetRudder(float rudder);
  static void RudderSliderChanged(float axis);
  static void SetThrottleDelta(float delta);
  static void ThrottleSliderChanged(float throttle, float delta);

 private:
  void Awake() override;
  void Update() override;

  std::map<std::string, int, std::less<>> _lastProcessedFrames;
};

}  // namespace velkor
