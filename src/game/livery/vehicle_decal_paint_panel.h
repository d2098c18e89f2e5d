#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace velkor {

class Button;
class ConfirmBox;
class DecalPickerPopup;
class Text;
class VehicleDecalPaintMode;

/// The menu panel in which the player paints the vehicle on show: it opens over the vehicle selection, enters the
/// paint mode on the previewed vehicle, and offers the toolbar and the edit buttons of the selected stamp.
class VehicleDecalPaintPanel final : public Component {
 public:
  Ref<SceneObject> panelRoot;
  Ref<SceneObject> vehicleSelectContent;  ///< hidden meanwhile
  Ref<Button> backButton;
  Ref<Text> vehicleName;
  Ref<Text> stampCount;

  Ref<Button> addButton, undoButton, redoButton, newButton, saveButton;
  Ref<SceneObject> editBar;  ///< shown while a stamp is selected
  Ref<Button> mirrorButton, flipButton, duplicateButton, deleteButton, confirmButton, cancelButton;
  Ref<ConfirmBox> confirmBox;

  void Describe(Fields& fields);

  /// Nothing happens unless a vehicle is on show.
  void Show();
  bool IsOpen() const { return panelRoot && panelRoot->IsActiveSelf(); }
  void OnBackClicked();
  void OnSaveClicked();
  void OnNewClicked();

  /// The name under which a livery without a preset is saved: the first "Livery N" that the vehicle lacks.
  static std::string NextPresetName(std::string_view vehicleId);

  /// Puts what is made in code, with all below it, on the layer that the menus' cameras draw.
  static void SetUILayerRecursively(SceneObject& object);
  static constexpr int UI_LAYER = 5;

 private:
  void Awake() override;
  void OnDestroy() override;
  void Close();
  void Refresh();
  void Ask(std::string_view key, std::function<void()> onYes);
  void OpenPicker();

  Ref<VehicleDecalPaintMode> _mode;
  Ref<DecalPickerPopup> _picker;
};

}  // namespace velkor
