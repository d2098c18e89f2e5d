#pragma once

#include "engine/scene/component.h"

namespace velkor {

class Text;
class UiImage;

/// Turns one number into the place, angle or scroll of a piece of the HUD. Shown again, it is up to date.
class Gauge : public Component {
 public:
  bool isActive = true;
  Ref<Text> valueTxt;

  void Describe(Fields& fields);

  void SetValue(float input);
  float Value() const { return _value; }

 private:
  /// Moves the element, and returns the value as the gauge counts it.
  virtual float Apply(float input) = 0;

  void OnEnable() override { SetValue(_rawValue); }

  float _rawValue = 0;
  float _value = 0;
};

/// Slides an arrow along a scale.
class ArrowIndicator final : public Gauge {
 public:
  struct Travel {
    bool move = false;
    float factor = 1;
    float offset = 0;
    float min = -115;
    float max = 115;
    bool clamp = true;

    void Describe(Fields& fields);
  };

  Ref<SceneObject> arrow;
  float valueFactor = 1;
  float valueOffSet = 0;
  float minValue = -100;
  float maxValue = 100;
  Travel x{.move = true};
  Travel y;

  void Describe(Fields& fields);

 private:
  float Apply(float input) override;
};

/// Swings a needle to either side of its rest.
class NeedleIndicator final : public Gauge {
 public:
  Ref<SceneObject> needle;
  float valueOffSet = 0;  ///< degrees, like `angleOffSet`
  float factor = 1;
  float minValue = -1;
  float maxValue = 1;
  float angleOffSet = 0;
  float minAngle = -90;
  float maxAngle = 90;
  bool clampAngle = true;

  void Describe(Fields& fields);

 private:
  float Apply(float input) override;
};

/// Turns a hand round a dial, and may pass the value on to another.
class PointerIndicator final : public Gauge {
 public:
  Ref<SceneObject> pointer;
  float factorValue = 1;
  float valueOffSet = 0;
  float minValue = 0;
  float maxValue = 1;
  float factorAngle = -1;
  float angleOffSet = 0;
  float minAngle = 0;
  float maxAngle = -360;
  bool clampAngle = true;
  Ref<PointerIndicator> toPointer;
  bool sendRaw = false;

  void Describe(Fields& fields);

 private:
  float Apply(float input) override;
};

/// One drum of a mechanical counter. During its last tenth it pushes the next drum on.
class RollDigitIndicator final : public Gauge {
 public:
  Ref<UiImage> rawImg;
  float factor = 1;
  float valueOffSet = 0;
  float maxValue = 10;
  bool continuousMode = false;
  bool moveX = false;
  bool moveY = true;
  Ref<RollDigitIndicator> nextDigit;
  bool sendRaw = false;

  void Describe(Fields& fields);

  float rollOverFactor = 0;  ///< the push from the drum before, 0..1

 private:
  void Awake() override;
  float Apply(float input) override;

  Vec2 _start;
};

/// The heading tape: it is painted by a `HeadingTape`, or is a texture that scrolls.
class CompassBar final : public Gauge {
 public:
  Ref<UiImage> rawImg;
  float headingOffSet = 0;
  float factor = 1;
  float maxValue = 360;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  float Apply(float heading) override;

  float _startX = 0;
};

/// Moves a ball inside a circle, or a square.
class CircleIndicator final : public Component {
 public:
  bool isActive = true;
  Ref<SceneObject> ball;
  float factor = 1;
  float maxDistance = 80;
  bool clampCircle = true;
  bool clampSquare = false;

  void Describe(Fields& fields);

  void SetValue(Vec2 input);

 private:
  void OnEnable() override { SetValue(_input); }

  Vec2 _input;
};

}  // namespace velkor
