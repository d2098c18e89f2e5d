#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/task.h"
#include "game/community/screens/ugc_hub_screen.h"
#include "game/livery/vehicle_decal_set.h"

namespace velkor {

class Button;
class ConfirmBox;
class DecalPickerPopup;
class FileListPopup;
class Item;
class Text;
class Texture;
class UiRect;
class UnitCatalog;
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

  // The saved and shared liveries: the load gallery, the community hub within the same popup, and uploads.
  Ref<Button> loadButton, hubButton;
  Ref<FileListPopup> loadFileListPopup;
  Ref<UnitCatalog> unitCatalog;  ///< its vehicle selection's sections are the hub's vehicles

  // NOLINTBEGIN(readability-identifier-naming): the names that the hub and the studio know these by
  static constexpr int thumbWidth = 640;
  static constexpr int thumbHeight = 360;
  static constexpr std::string_view VehicleSelectKeyPrefix = "Vehicle Select/";
  static constexpr std::array<std::string_view, 2> HUB_TABS{"Community", "My Liveries"};
  static constexpr int HubCommunityTab = 0;
  static constexpr int HubMyLiveriesTab = 1;
  static constexpr std::array<UnitType, 4> vehicleTypeOrder{UnitType::Air, UnitType::Ground, UnitType::Heli,
                                                            UnitType::Navy};
  // NOLINTEND(readability-identifier-naming)

  /// A thumbnail to render: the livery to show under its key, and who waits for it.
  struct ThumbJob {
    std::string key;
    VehicleDecalSet set;
    std::function<void(Ref<Texture>)> callback;
  };

  void Describe(Fields& fields);

  /// Nothing happens unless a vehicle is on show.
  void Show();
  bool IsOpen() const { return panelRoot && panelRoot->IsActiveSelf(); }
  void OnBackClicked();
  void OnSaveClicked();
  void OnNewClicked();

  /// The name under which a livery without a preset is saved: the first "Livery N" that the vehicle lacks.
  static std::string NextPresetName(std::string_view vehicleId);

  // vehicle_decal_paint_panel_share.cpp: the load gallery, thumbnails, the community tabs and uploads.
  void OnLoadClicked();
  void OnHubClicked() { ShowHubTab(HubCommunityTab); }
  void ShowHubTab(int index);
  std::vector<community::UgcHubScreen::GalleryItem> BuildGalleryItems();
  std::vector<community::UgcHubScreen::GalleryItem> BuildUploadItems();
  void RequestPresetThumb(const std::string& presetName, std::function<void(Ref<Texture>)> callback);
  void RequestThumb(const std::string& key, const VehicleDecalSet& livery, std::function<void(Ref<Texture>)> callback);
  void UploadPreset(const std::string& presetName);
  void OnUploadDialogClosed();
  community::UgcHubScreen::LiveryContext BuildLiveryContext();
  std::vector<community::UgcHubScreen::VehicleOption> BuildVehicleOptions() const;
  static Ref<Item> FindVehicleItem(std::string_view vehicleId);
  bool CanSwitchToVehicle(const std::string& vehicleId) const;
  void OnCommunityLiveryInstalled(const community::InstalledUgcLivery& livery);
  void OnCommunityLiveryInstalledOther(const community::InstalledUgcLivery& livery);
  /// "1 decal", "7 decals".
  static std::string DecalCountLabel(int stamps);
  /// Runs an action that replaces the working livery, asking first when there are unsaved changes.
  void ConfirmDiscardThen(std::function<void()> action);
  /// The chosen country goes to `done`.
  void PickCountry(std::function<void(std::string)> done);
  /// Empties the thumbnail cache, which every panel shares; the paint mode calls it when it ends.
  static void ReleaseThumbnails();
  std::size_t QueuedThumbs() const { return thumbQueue.size(); }
  static std::size_t CachedThumbs();

  /// Puts what is made in code, with all below it, on the layer that the menus' cameras draw.
  static void SetUILayerRecursively(SceneObject& object);
  static constexpr int UI_LAYER = 5;

 private:
  /// Tests hand the panel a paint mode that they entered themselves.
  friend struct VehicleDecalPaintPanelProbe;

  void Awake() override;
  void OnDestroy() override;
  void Close();
  void Refresh();
  void Ask(std::string_view key, std::function<void()> onYes);
  void OpenPicker();
  void Update() override;
  void ServeThumbJob();
  void CloseLoadPopup();
  void SetCameraLock(bool locked);
  Task<> SwitchVehicleAndApply(Ref<Item> item, community::InstalledUgcLivery livery);
  static std::string ThumbKeyOf(std::string_view vehicleId, std::string_view presetName, const VehicleDecalSet& set);

  std::deque<ThumbJob> thumbQueue;  // NOLINT(readability-identifier-naming): as the studio knows it
  bool _popPanelOnHide = true;

  Ref<VehicleDecalPaintMode> _mode;
  Ref<DecalPickerPopup> _picker;
};

}  // namespace velkor
