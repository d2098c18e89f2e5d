#pragma once

#include <string>

#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

class Button;
class LocalizedText;
class UiImage;

/// Shows the picture that the baker made of a map or a unit, from under `folder`, or else nothing.
void ShowBakedPicture(UiImage& image, std::string_view folder, std::string_view name);

/// A tile that starts a play mode. Its words are "Mode-<name>" and "ModeInfo-<name>" of the string table.
class ModeSelectItem final : public Component {
 public:
  GamePlayMode mode = GamePlayMode::None;  ///< `None` starts nothing, and brings its own words
  UnitType unitRequire = UnitType::Undefined;
  int levelRequire = 0;
  std::string map;      ///< whose picture is the backdrop
  std::string vehicle;  ///< id of the unit that is shown before it

  Ref<Button> button;
  Ref<UiImage> mapImage;
  Ref<UiImage> vehicleImage;
  Ref<LocalizedText> title;
  Ref<LocalizedText> description;
  Ref<SceneObject> shade;  ///< over it while it is locked
  Ref<LocalizedText> lockReason;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void OnEnable() override;
  void ShowHandedVehicle();
};

}  // namespace velkor
