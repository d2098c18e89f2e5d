#pragma once

#include "engine/ui/widgets/selectable.h"

namespace velkor {

class UiRect;

/// A value between two ends. As a gauge or progress bar, make it not `navigable` and give it `readOnly`.
class Slider final : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool vertical = false;
  bool readOnly = false;
  Ref<SceneObject> fill;    ///< anchored from the start of its parent to the value
  Ref<SceneObject> handle;  ///< anchored at the value; its parent is the track

  void Describe(Fields& fields);

  float Value() const { return _value; }
  void SetValue(float value, Notify notify = Notify::Yes);
  float Fraction() const;

  Signal<float> changed;
  Signal<> released;

 private:
  void OnEnable() override;
  bool TakesPresses() const override { return !readOnly; }
  Drags TakesDrags() const override { return readOnly ? Drags::No : Drags::AtOnce; }
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  bool OnNavigate(Vec2 direction) override;
  void Show();

  float _value = 0;
};

}  // namespace velkor
