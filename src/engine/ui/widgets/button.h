#pragma once

#include "engine/ui/widgets/selectable.h"

namespace velkor {

class Button : public Selectable {
 public:
  Ref<SceneObject> selectedMark;  ///< active while it is marked as the current choice

  void Describe(Fields& fields);

  /// As if the player had clicked it.
  void Click();

  bool IsSelected() const { return _selected; }
  void SetSelected(bool selected);

  Signal<> clicked;

 protected:
  void Awake() override;

 private:
  void OnClick(const PointerEvent&) override { Click(); }
  void OnSubmit() override { Click(); }

  bool _selected = false;
};

}  // namespace velkor
