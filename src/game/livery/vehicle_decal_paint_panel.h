#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "engine/scene/task.h"
#include "engine/ui/text_style.h"
#include "game/community/screens/ugc_hub_screen.h"
#include "game/livery/vehicle_decal_set.h"

namespace velkor {

class Button;
class ConfirmBox;
class DecalPickerPopup;
class FileListPopup;
class Item;
class ScrollView;
class Slider;
class Sprite;
class Text;
class Texture;
class UiImage;
class UiRect;
class UnitCatalog;
class VehicleDecalPaintMode;

/// The menu panel in which the player paints the vehicle on show. It opens over the vehicle selection and enters the
/// paint mode on the previewed vehicle. Beside the vehicle stand the list of the livery's stamps under a header with
/// its country and count, the toolbar, and the edits of the selected stamp (size, turn, colour, mirror, flip, copy,
/// delete, and the placing of a new one); a marker rings the selected stamp on the vehicle. The rows, the header and
/// the marker's place are made here; the rest is laid out in the template.
class VehicleDecalPaintPanel final : public Component {
 public:
  // NOLINTBEGIN(readability-identifier-naming): the names that the livery editor's layout is described by
  static constexpr float ListLeft = 24;
  static constexpr float ListTop = 185;
  static constexpr float ListWidth = 340;
  static constexpr float ListBottomInset = 40;
  static constexpr float ListRowHeight = 64;
  static constexpr float ListRowGap = 4;
  static constexpr float ListAddGap = 8;
  static constexpr float ListScrollbarWidth = 8;
  static constexpr float ListScrollbarGap = 6;
  static constexpr float ListFontSize = 26;
  static constexpr float ButtonCaptionFontSize = 26;
  static constexpr float ListHeaderHeight = 64;
  static constexpr float ListMinFontSize = 20;
  static constexpr float WidthStep = 0.1f, HeightStep = 0.1f, RotateStep = 1;
  static constexpr Color rowEvenColor{0.3f, 0.3f, 0.3f, 0.85f};
  static constexpr Color rowOddColor{0.2f, 0.2f, 0.2f, 0.85f};
  static constexpr Color rowSelectedColor{0.3f, 0.6f, 1, 0.9f};
  static constexpr Color headerColor{0.12f, 0.12f, 0.12f, 0.85f};
  static constexpr Color metaTextColor{0.62f, 0.62f, 0.62f, 1};
  static constexpr Color mirrorOffTint{1, 1, 1, 0.4f};
  static constexpr Color fullCountColor{1, 0.35f, 0.3f, 1};
  static constexpr Color countColor{0.85f, 0.85f, 0.85f, 1};
  // NOLINTEND(readability-identifier-naming)
  static constexpr int UI_LAYER = 5;

  Ref<SceneObject> panelRoot;
  Ref<Button> addDecalButton, undoButton, redoButton, newButton, loadButton, saveButton, saveAsButton, hubButton,
      backButton;
  Ref<SceneObject> vehicleSelectContent;  ///< hidden meanwhile
  Ref<SceneObject> currencyDisplay;       ///< hidden meanwhile
  Ref<Text> vehicleNameText;

  Ref<SceneObject> editPanel;
  Ref<Slider> widthSlider, heightSlider, rotateSlider;
  Ref<Text> widthValueText, heightValueText, rotateValueText;
  Ref<SceneObject> colorPanel;
  Ref<Slider> redSlider, greenSlider, blueSlider;
  Ref<Text> redValueText, greenValueText, blueValueText;
  Ref<Button> mirrorButton, flipButton, duplicateButton, deleteButton, confirmPlaceButton, cancelPlaceButton;
  Ref<Sprite> mirrorIcon, flipIcon, moveUpIcon, moveDownIcon;
  Ref<UiRect> selectionMarker;

  Ref<UiRect> listPanel;
  Ref<ScrollView> listScroll;
  Ref<SceneObject> listContent;
  Font listFont = Font::Menu;

  Ref<FileListPopup> saveFileListPopup;
  Ref<ConfirmBox> confirmPopup;
  Ref<Text> confirmPopupMessageText;
  Ref<Button> confirmPopupYesButton, confirmPopupNoButton;

  // Made here: the images that show whether mirror and flip are on, and those of each row, by stamp index.
  Ref<UiImage> mirrorButtonImage, flipButtonImage;
  std::vector<Ref<UiImage>> rowIcons, rowBackgrounds;

  // The saved and shared liveries: the load gallery, the community hub within the same popup, and uploads.
  Ref<FileListPopup> loadFileListPopup;
  Ref<UnitCatalog> unitCatalog;  ///< its vehicle selection's sections are the hub's vehicles

  // NOLINTBEGIN(readability-identifier-naming): the names that the hub and the studio know these by
  static constexpr int thumbWidth = 640;
  static constexpr int thumbHeight = 360;
  static constexpr std::string_view VehicleSelectKeyPrefix = "Vehicle Select/";
  static constexpr std::array<std::string_view, 2> HUB_TABS{"Livery-Community", "Livery-MyLiveries"};  ///< keys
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

  /// Nothing happens unless a vehicle is on show. With `popPanelOnHide`, leaving also goes back one menu panel.
  void Show(bool popPanelOnHide = false);
  bool IsOpen() const { return static_cast<bool>(_mode); }
  Ref<VehicleDecalPaintMode> Mode() const { return _mode; }
  const std::string& VehicleName() const { return _vehicleName; }

  void RefreshToolbar();
  void RefreshHeader();
  void RefreshList();
  void RefreshListHighlight();
  void RefreshEditPanel();

  void OnDecalSourceClicked();
  void OnUndoClicked();
  void OnRedoClicked();
  void OnNewClicked();
  void OnSaveClicked();
  void OnSaveAsClicked();
  void OnBackClicked();
  void OnDuplicateClicked();
  void OnDeleteClicked();
  void OnConfirmPlaceClicked();
  void OnCancelPlaceClicked();
  void OnMirrorClicked();
  void OnFlipClicked();
  void OnCountryClicked();
  void OnWidthSliderChanged(float value);
  void OnHeightSliderChanged(float value);
  void OnRotateSliderChanged(float value);
  void OnColorSliderChanged(float value);
  /// A name from the save popup: saves, asks first before it overwrites, or refuses a preset past the limit.
  void OnSaveAction(std::string name);

  /// The panel's yes-or-no question.
  void ShowConfirm(std::string_view message, std::function<void()> onYes);
  /// The flag picker; the chosen code goes to `onPicked`.
  void PickCountry(std::function<void(std::string_view code)> onPicked);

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
  /// Empties the thumbnail cache, which every panel shares; the paint mode calls it when it ends.
  static void ReleaseThumbnails();
  std::size_t QueuedThumbs() const { return thumbQueue.size(); }
  static std::size_t CachedThumbs();

  /// Puts what is made in code, with all below it, on the layer that the menus' cameras draw.
  static void SetUILayerRecursively(SceneObject& object);

  // The rules of the layout and the controls, as plain arithmetic.
  /// Height of a list of so many rows.
  static float ListContentHeight(int rows);
  /// Where the list scrolls to show a row, given the scroll offset and the list's visible height.
  static float RevealOffset(int index, float offset, float viewHeight);
  /// To the nearest step, halves to the even.
  static float Snap(float value, float step);
  /// Six upper-case hex digits of the three 0..255 slider values.
  static std::string ColorHexOf(float red, float green, float blue);
  /// A preset name as stored: commas, which part the stored list, become blanks, and the ends are trimmed.
  static std::string CleanPresetName(std::string_view name);
  /// A size as its value text shows it; an angle in whole degrees.
  static std::string SizeText(float value);
  static std::string AngleText(float degrees);
  /// The font size at which a row's label fits the space beside its icon and buttons.
  static float FittedFontSize(float contentWidth, float preferredWidth, float size);

 private:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void BuildListFrame();
  void BuildHeader();
  void BuildRow(int index);
  void LayoutList();
  void RevealSelectedRow();
  Color RowColor(int index) const;
  void SyncSliders();
  void RefreshValueTexts();
  void ApplySizeSlider(const Ref<Slider>& slider, float step, void (VehicleDecalPaintMode::*edit)(float),
                       float VehicleDecalPaintMode::* pending);
  void PlaceSelectionMarker();
  void ExitPaintMode();
  void SaveNamed(const std::string& name);
  void Update() override;
  void ServeThumbJob();
  void CloseLoadPopup();
  void SetCameraLock(bool locked);
  Task<> SwitchVehicleAndApply(Ref<Item> item, community::InstalledUgcLivery livery);
  static std::string ThumbKeyOf(std::string_view vehicleId, std::string_view presetName, const VehicleDecalSet& set);

  std::deque<ThumbJob> thumbQueue;  // NOLINT(readability-identifier-naming): as the studio knows it

  Ref<VehicleDecalPaintMode> _mode;
  std::string _vehicleName;
  bool _popPanelOnHide = false;
  bool _syncingSliders = false;
  float _listViewHeight = 0;
  Ref<DecalPickerPopup> _picker;
  Ref<SceneObject> _flagPopup;

  Ref<SceneObject> _header;
  Ref<UiImage> _headerFlagImage;
  Ref<Text> _headerCodeText;
  Ref<Button> _headerCountryButton;
  Ref<Text> _headerCountText;
};

}  // namespace velkor
