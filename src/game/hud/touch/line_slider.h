#pragma once

#include "engine/ui/widgets/touch_controls.h"

namespace velkor {

/// A lever that goes to the finger that holds it.
class LineSlider final : public TouchControl {
 public:
  Ref<UiRect> track;   ///< the finger's path from 0 to 1
  Ref<UiRect> handle;  ///< a child of the track
  bool vertical = false;

  void Describe(Fields& fields);

  float Value() const { return _value; }

  /// Raises nothing.
  void SetValue(float value);

  Signal<float> moved;

 private:
  void Awake() override { PlaceHandle(); }
  void Press(const PointerEvent& event) override { Move(event); }
  void Move(const PointerEvent& event) override;
  void PlaceHandle() const;

  float _value = 0;
};

}  // namespace velkor
