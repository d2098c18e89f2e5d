#pragma once

#include "engine/scene/component.h"

namespace velkor {

class Joystick;

/// Moves the handle of the `Joystick` on its object, while no finger does, to show what keys, a gamepad or an assist
/// are doing with that stick.
class JoystickHighlight final : public Component {
 public:
  enum class HighlightSource { Auto, None, AircraftPitchRoll, HelicopterCollectiveYaw, HelicopterPitchRoll };

  HighlightSource source = HighlightSource::Auto;  ///< `Auto` goes by the object's name
  float smoothTime = 0.05f;                        ///< seconds
  float maxSpeed = 99;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;

  HighlightSource EffectiveSource() const;
  Vec2 ReadOutsideAxis() const;
  void Fade(bool shown) const;

  Ref<Joystick> _joystick;
  int _releaseGraceFrames = 0;  ///< for the finger's own input to leave the unit
  Vec2 _displayedAxis;
  Vec2 _displayedAxisVel;
  bool _wasActive = false;
};

}  // namespace velkor
