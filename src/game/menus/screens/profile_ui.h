#pragma once

#include <string_view>

#include "engine/scene/component.h"

namespace velkor {

class Button;
class TextField;
class UiImage;

/// The name and the flag that other players see.
class ProfileUI final : public Component {
 public:
  static constexpr int MAX_NAME_LENGTH = 20;  ///< characters

  Ref<Button> flagButton;
  Ref<UiImage> flag;
  Ref<SceneObject> noFlag;  ///< stands in the flag's place until one is chosen
  Ref<TextField> playerName;

  void Describe(Fields& fields);

  void SetFlag(std::string_view code);
  /// Shows the name and the flag of the settings.
  void RefreshUI();

 private:
  void Awake() override;
  void OnEnable() override { RefreshUI(); }
  void OnFlagClicked();
  void SetPlayerName();
};

}  // namespace velkor
