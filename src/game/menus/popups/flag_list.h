#pragma once

#include <functional>
#include <string_view>

#include "engine/scene/component.h"

namespace velkor {

class Button;
class Sprite;

/// A button for each country's flag. Whoever opens it says what a choice does.
class FlagList final : public Component {
 public:
  static constexpr std::string_view NONE_FLAG_NAME = "transparentflag";

  Ref<Button> flagItemPrefab;
  Ref<SceneObject> parent;
  Ref<Sprite> noneItemSprite;
  bool showNoneOption = true;

  void Describe(Fields& fields);

  std::function<void(std::string_view code)> onFlagSelected;

 private:
  void Start() override;
  void AddFlag(const std::string& code, Ref<Sprite> picture);
};

}  // namespace velkor
