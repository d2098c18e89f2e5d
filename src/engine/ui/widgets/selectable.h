#pragma once

#include <optional>
#include <string>

#include "engine/base/color.h"
#include "engine/ui/pointer_handler.h"

namespace velkor {

class Graphic;
class UiImage;
class Sprite;
class Text;

/// Whether a change made by code raises the control's signal.
enum class Notify { Yes, No };

/// What every control shares: it can be disabled, lights under the pointer and can hold the focus.
class Selectable : public PointerHandler {
 public:
  bool interactable = true;
  bool navigable = true;  ///< keys and gamepad can reach it; off for a HUD's buttons
  Ref<Graphic> face;      ///< lit by hover and press; the object's own graphic unless set
  Ref<Text> label;
  Ref<UiImage> iconImage;

  /// Content may also give "text", "textKey" (localised) and "icon", which are passed on to the label and icon.
  void Describe(Fields& fields);

  /// Its own flag, and its groups'.
  bool IsInteractable() const;
  bool IsPressed() const { return _presses > 0; }
  bool IsHovered() const { return _hovers > 0; }

  void SetLabel(std::string_view text);
  void SetLabelKey(std::string_view key);
  void SetIcon(Ref<Sprite> icon);

  /// Enter, or the gamepad's south button.
  virtual void OnSubmit() {}

  // True when the control has used the step or the cancel itself.
  virtual bool OnNavigate(Vec2 /*direction*/) { return false; }
  virtual bool OnCancel() { return false; }
  virtual void OnFocusLost() {}

  void OnPointerEnter(const PointerEvent&) override;
  void OnPointerExit(const PointerEvent&) override;
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  std::string _text;
  std::string _textKey;
  Ref<Sprite> _icon;
  int _presses = 0;
  int _hovers = 0;
};

}  // namespace velkor
