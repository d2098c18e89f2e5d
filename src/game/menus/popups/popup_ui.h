#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class Button;
class Sprite;
class Text;
class UiImage;

/// The root of a popup or a toast: slots that whoever shows it fills in order.
class PopupUI final : public Component {
 public:
  std::vector<Ref<Button>> buttons;  ///< each closes it; the caller may listen to them too
  Ref<UiImage> image;
  std::vector<Ref<Text>> texts;
  Ref<SceneObject> hidingObject;

  void Describe(Fields& fields);

  void SetTexts(std::span<const std::string> strings);
  void SetImage(Ref<Sprite> sprite);
  void HideHidingThings();
  void Close();

  /// It has been switched off, or is being destroyed.
  Signal<PopupUI&> hidden;

 private:
  void Awake() override;
  void OnDisable() override { hidden(*this); }
};

}  // namespace velkor
