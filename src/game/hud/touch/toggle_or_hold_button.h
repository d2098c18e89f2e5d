#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/ui/widgets/touch_controls.h"

namespace velkor {

class Graphic;

/// The colours of a button's face and of what is written or drawn on it, lit and dark.
struct ButtonLamp {
  Ref<Graphic> background;
  std::vector<Ref<Graphic>> labelOrIcon;
  Color onColor;
  Color offColor{0.5f, 0.5f, 0.5f};
  Color textOnColor;
  Color textOffColor{0.5f, 0.5f, 0.5f};

  void Describe(Fields& fields);
  void Show(bool on) const;
};

/// A touch button that can be lit, and that takes a finger a little outside its face.
class ToggleOrHoldButton final : public TouchControl {
 public:
  enum class Mode {
    Toggle,  ///< lit as its owner says
    Hold,    ///< lit while it is held
    Button,  ///< flashes on a press or release that somebody listens to
  };

  Mode mode = Mode::Toggle;
  ButtonLamp lamp;
  float touchAreaExpand = 0.2f;  ///< share of its size
  float flashDuration = 0.1f;    ///< seconds

  void Describe(Fields& fields);

  bool IsOn() const { return _isOn; }
  void SetOn(bool on);
  void Flash();
  bool IsFlashing() const { return _flashTimer > 0; }
  void RefreshUI() const { lamp.Show(_isOn); }

 private:
  void Start() override;
  void Update() override;
  void Press(const PointerEvent&) override { React(true, pressed); }
  void Release() override { React(false, released); }
  void React(bool held, const Signal<>& event);
  void ExpandTouchArea() const;

  bool _isOn = false;
  float _flashTimer = 0;
};

/// Shows on the ordinary `Button` of its object whether something is on.
class OnOffButton final : public Component {
 public:
  ButtonLamp lamp;

  void Describe(Fields& fields);

  bool IsOn() const { return _isOn; }
  void SetOn(bool on);
  void RefreshUI() const { lamp.Show(_isOn); }

 private:
  void Start() override { RefreshUI(); }

  bool _isOn = false;
};

}  // namespace velkor
