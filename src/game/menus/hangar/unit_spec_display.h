#pragma once

#include "game/menus/hangar/hangar_widgets.h"

namespace velkor {

class Slider;
class Text;

class SpecBar final : public Component {
 public:
  Ref<Text> label;
  Ref<Text> value;
  Ref<Slider> barFill;

  void Describe(Fields& fields);
};

/// The sheet of a vehicle's name, description and figures. It starts hidden, and a press anywhere else hides it again.
class UnitSpecDisplay final : public Component {
 public:
  static inline Ref<UnitSpecDisplay> Instance;

  Ref<Text> titleText;
  Ref<Text> descriptionText;
  Ref<SceneObject> barContainer;
  Ref<SpecBar> specBarTemplate;
  Ref<SceneObject> separatorTemplate;

  void Describe(Fields& fields);

  /// An item without a unit hides the sheet.
  void Show(Ref<Item> item);
  void Hide() { Node().SetActive(false); }

 private:
  void Awake() override;
  void Update() override;

  OutsidePress _outsidePress;
};

}  // namespace velkor
