#pragma once

#include <optional>
#include <string>

#include "engine/ui/pointer_handler.h"

namespace velkor {

class UiRect;

/// What on-screen controls share: one finger holds each, and it lets go when it is disabled.
class TouchControl : public PointerHandler {
 public:
  std::string control;  ///< the control path that it drives as a device of the input layer, if any

  void Describe(Fields& fields);
  void Validate() const override;
  bool IsHeld() const { return _holder.has_value(); }

  /// As if the finger had lifted.
  void LetGo();

  Signal<> pressed;
  Signal<> released;

 protected:
  void Drive(Vec2 value) const;
  virtual void Press(const PointerEvent&) {}
  virtual void Move(const PointerEvent&) {}
  virtual void Release() {}

 private:
  void OnDisable() override { LetGo(); }
  Drags TakesDrags() const override { return Drags::AtOnce; }
  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

  std::optional<int> _holder;
};

/// Holds its control down while it is touched.
class OnScreenButton final : public TouchControl {
 public:
  Ref<SceneObject> whenHeld;  ///< active while it is

  void Describe(Fields& fields);

 private:
  void Press(const PointerEvent&) override;
  void Release() override;
};

/// A thumb stick. Its object's rectangle is where a finger can take it.
class Joystick final : public TouchControl {
 public:
  Ref<UiRect> base;
  Ref<UiRect> handle;        ///< a child of the base
  bool dynamic = false;      ///< the base comes to where the finger lands
  float radiusModifier = 4;  ///< the handle's travel, in tenths of the base's width
  float deadZone = 0;        ///< share of the travel
  float untouchedAlpha = 1;  ///< of the `CanvasGroup` on its object, if there is one
  float touchedAlpha = 1;

  void Describe(Fields& fields);

  /// Within the unit circle.
  Vec2 Value() const { return _value; }
  float Travel() const;

  /// Places the handle without giving any input.
  void ShowAxis(Vec2 axis);

  Signal<Vec2> moved;

 private:
  void OnEnable() override;
  void Press(const PointerEvent& event) override;
  void Move(const PointerEvent& event) override;
  void Release() override;
  void SetValue(Vec2 value);
  void Fade(float alpha);

  Vec2 _value;
  Vec2 _restPosition;
};

/// An area that reports how a finger moves over it, and taps.
class TouchPad final : public TouchControl {
 public:
  float sensitivity = 1;
  float travel = 0;  ///< above 0, the value is the finger's offset from where it landed, as a share of this
  int targetTapCount = 2;
  float tapWindow = 0.4f;  ///< seconds from one tap to the next

  void Describe(Fields& fields);

  /// Units moved in this frame, times the sensitivity; or see `travel`.
  Vec2 Value() const { return _value; }

  /// True for the one frame in which the taps are complete.
  bool TapCountReached() const;

  Signal<Vec2> moved;

 private:
  void Awake() override;
  void Press(const PointerEvent& event) override;
  void Move(const PointerEvent& event) override;
  void Release() override;
  void Deflect(Vec2 value);

  Vec2 _value;
  bool _driving = false;
  int _taps = 0;
  float _lastTapTime = 0;
  int _tapFrame = -1;
};

}  // namespace velkor
