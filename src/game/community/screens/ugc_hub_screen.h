#pragma once

// The screen through which players see the community hub: the missions and liveries that players uploaded, the
// detail of one, and what can be done with it (get, update, remove, like). One class serves the full screen opened
// from the menus, the hub embedded in a rectangle of another screen, and the dialog of a livery upload. It makes most
// of its controls at run time from a few templates and colours them from the palette of ugc_hub_rules.h. Every list
// fill takes a new number and shows its result only while that number is the last one taken and the screen is active.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "engine/scene/component.h"
#include "engine/scene/task.h"
#include "game/community/screens/ugc_hub_rules.h"
#include "game/community/ugc_item.h"
#include "game/community/ugc_service.h"
#include "game/core/game_types.h"

namespace velkor {
class Button;
class FileListRow;
class GridLayout;
class ScrollView;
class Sprite;
class Text;
class TextField;
class Texture;
class UiImage;
class UiRect;
}  // namespace velkor

namespace velkor::community {

class UgcService;
template <class T>
struct UgcResult;

class UgcHubScreen final : public Component {
 public:
  using HubTab = community::HubTab;

  // NOLINTBEGIN(readability-identifier-naming): the names the editor and the hub share these by
  /// The editor's list of the missions it saved on this device, each name the key of its script.
  static constexpr std::string_view SAVE_KEYS_PREFS = "MissionSaveKeys";
  // NOLINTEND(readability-identifier-naming)
  enum class ContentKind { Mission = 0, Livery = 1, Gallery = 2 };
  enum class Picker { None = 0, Vehicle = 1 };

  /// A vehicle that the livery hub offers as a filter.
  struct VehicleOption {
    std::string id;
    std::string name;
    Ref<Sprite> icon;
    UnitType type = UnitType::Undefined;
  };
  /// The livery that the editor would upload: a refusal, when there is one, says why it cannot go now.
  struct CurrentLivery {
    std::string name;
    std::string livery;  ///< its JSON, as the livery module writes it
    std::string country;
    std::optional<std::string> refusal;
  };
  /// What the livery editor hands in. The functions that a form does not need may be missing.
  struct LiveryContext {
    std::string vehicleID;
    std::string vehicleName;
    std::vector<VehicleOption> vehicles;
    std::function<CurrentLivery()> currentLivery;
    std::function<std::string()> captureLogo;  ///< the upload's preview, as JPEG bytes
    std::function<void(const InstalledUgcLivery&)> onInstalled;
    std::function<bool()> isDirty;
    std::function<bool(const std::string&)> canSwitchTo;
    std::function<void(const InstalledUgcLivery&)> onInstalledOther;
    std::function<void(std::function<void(std::string)>)> pickCountry;
  };
  /// An entry of the gallery that the editor builds: one of its saved liveries, or one of its uploads.
  struct GalleryItem {
    std::string title;  ///< also the card's key, after "saved:"
    std::string meta;
    std::string summary;
    std::function<void(std::function<void(Ref<Texture>)>)> loadThumb;
    std::string actionLabel;
    std::function<void()> onAction;
    std::string removeConfirm, removeLabel;
    std::function<void()> onRemove;
    std::string country;
  };

  // NOLINTBEGIN(readability-identifier-naming): the sizes go by the names of the screen's design
  static constexpr float COUNTRY_CHIP_WIDTH = 200;
  static constexpr float VEHICLE_CHIP_WIDTH = 300;
  static constexpr float HEADER_CHIP_GAP = 10;
  static constexpr float VEHICLE_QUICK_ROW_HEIGHT = 52;
  static constexpr float VEHICLE_CATEGORY_WIDTH = 260;
  static constexpr float VEHICLE_CATEGORY_HEIGHT = 56;
  static constexpr float VEHICLE_PICKER_GAP = 12;
  static constexpr float VEHICLE_CELL_MIN_WIDTH = 150;
  static constexpr float VEHICLE_CELL_HEIGHT = 170;
  static constexpr float VEHICLE_CELL_GAP = 10;
  static constexpr float VEHICLE_SCROLLBAR_RESERVE = 14;
  static constexpr float VEHICLE_ICON_SIZE = 116;
  static constexpr float UPLOAD_BOX_WIDTH = 640;
  static constexpr float UPLOAD_BOX_BELOW_PREVIEW = 296;
  static constexpr std::array<UnitType, 4> VEHICLE_CATEGORIES{UnitType::Air, UnitType::Ground, UnitType::Heli,
                                                              UnitType::Navy};
  static constexpr std::string_view PUBLIC_RULE = "Hub-PublicRule";  ///< keys of the upload dialog's rules
  static constexpr std::string_view NSFW_RULE = "Hub-NsfwRule";
  // NOLINTEND(readability-identifier-naming)

  /// A code names a country when it is neither empty nor the flag of none.
  static bool IsCountry(std::string_view code);
  /// The code in capitals, or "No country" in the player's language.
  static std::string CountryLabel(std::string_view code);
  static std::string VehicleCategoryLabel(UnitType type);
  /// The columns and the cell width of the vehicle picker's grid in an area that wide.
  struct VehicleGrid {
    int columns = 1;
    int cellWidth = 0;
  };
  static VehicleGrid VehicleGridFor(float areaWidth);
  /// "All vehicles" without a filter; else the vehicle's name as the options or the context know it, else the id.
  std::string VehicleFilterName() const;
  const std::string& LiveryCountryFilter() const { return _liveryCountryFilter; }
  const std::string& LiveryVehicleFilter() const { return _liveryVehicleFilter; }
  Picker OpenPicker() const { return _picker; }

  /// A card that can be selected, by its item id, or "saved:" and its title for a gallery's entry.
  struct SelectableCard {
    Ref<FileListRow> card;
    std::string key;
    std::function<void()> open;
  };

  // The frame.
  Ref<UiRect> panelRect;
  Ref<UiImage> overlayImage;
  Ref<Text> titleText;
  Ref<Button> closeButton;
  Ref<Button> uploadButton;
  Ref<Text> uploadButtonLabel;
  // The header.
  Ref<UiRect> tabBar;
  Ref<UiRect> chipBar;
  Ref<FileListRow> barItemTemplate;
  Ref<TextField> searchInput;
  Ref<Button> sortButton;
  Ref<Text> sortLabel;
  // The list.
  Ref<ScrollView> listScroll;
  Ref<UiRect> listContent;
  Ref<FileListRow> rowTemplate;
  Ref<UiRect> cardContent;
  Ref<GridLayout> cardGrid;
  Ref<FileListRow> cardTemplate;
  // The confirmation.
  Ref<UiRect> confirmOverlay;
  Ref<Text> confirmMessageText;
  Ref<TextField> confirmSummaryInput;
  Ref<UiRect> confirmChipBar;
  Ref<Button> confirmYesButton;
  Ref<Button> confirmNoButton;
  Ref<Text> confirmYesLabel;
  Ref<Text> confirmNoLabel;
  Ref<Button> confirmCloseButton;
  // The detail.
  Ref<UiRect> detailOverlay;
  Ref<UiImage> detailThumb;
  Ref<Text> detailTitle;
  Ref<Text> detailMeta;
  Ref<Text> detailSummary;
  Ref<Button> detailActionButton;
  Ref<Text> detailActionLabel;
  Ref<Button> detailRateUpButton;
  Ref<Text> detailRateUpLabel;
  Ref<Button> detailCloseButton;
  // The vehicle picker's categories.
  Ref<Sprite> aircraftCategoryIcon;
  Ref<Sprite> groundCategoryIcon;
  Ref<Sprite> helicopterCategoryIcon;
  Ref<Sprite> shipCategoryIcon;

  static constexpr std::array<std::string_view, 3> TABS{"Hub-Featured", "Hub-Browse", "Hub-MyUploads"};  ///< keys

  void Describe(Fields& fields);

  // Opening and closing.
  void Open();
  void OpenEmbedded(UiRect& area);
  void OpenEmbeddedLivery(UiRect& area, LiveryContext context);
  void OpenEmbeddedGallery(UiRect& area, std::vector<GalleryItem> items);
  /// Turns the screen into the livery upload dialog for good; `closed` runs once when the dialog closes.
  void OpenLiveryUploadDialog(LiveryContext livery, std::function<void()> closed);
  void Close();
  void Refresh();

  /// The names of the missions the editor saved, in stored order.
  static std::vector<std::string> GetLocalSaveNames();
  /// The name without a last ".js".
  static std::string StripJs(std::string_view name);

  // The dialog that the other steps share.
  void OpenConfirm(const std::string& message, const std::string& yesLabel, bool withSummary, bool swapButtons,
                   std::function<void()> yes);
  void ShowNotice(const std::string& message);
  void ShowDialogBusy(const std::string& message, bool cancellable);
  /// An error of the service in the player's language: its own notices translated, the server's words as they are.
  static std::string ErrorText(const std::string& error);
  void DismissConfirm();

  /// Raised when the screen closes; the hub's host relays it to whoever waits for the full screen's closing.
  Signal<> closed;

  HubTab Tab() const { return _tab; }
  ContentKind Kind() const { return _kind; }
  const std::vector<UgcItem>& LoadedItems() const { return _loadedItems; }
  bool HasMorePages() const { return _paging.hasMorePages; }
  const std::string& SearchPhrase() const { return _searchPhrase; }

 private:
  /// Tests start the steps that only the screen's own controls start.
  friend struct UgcHubScreenProbe;

  void Awake() override;

  // ugc_hub_screen.cpp: structure, forms and lifecycle.
  void Embed(UiRect& area);
  void DockDetailPane();
  void FloatDetailDialog();
  void SetDetailPane(bool visible);
  void MoveOverFrame(UiRect& overlay);
  void CacheHeaderLayout();
  void LayoutHeader();
  void LayoutEmbeddedHeader();
  void RebuildTabs();
  std::vector<HubTab> VisibleTabs() const;
  bool SearchVisible() const;
  Task<> EnsureConfig();
  void LayoutConfirm();
  void ToggleUploadPick();
  /// The click of a control that the screen made; it ends when the control goes.
  void OnClick(Button& button, std::function<void()> action);

  // ugc_hub_list.cpp: the list, search, sort, filters and paging.
  Task<> FillTabList(bool append);
  Task<UgcResult<UgcPage>> FetchPage(UgcService* service, UgcSort sort, std::optional<std::string> token);
  void ShowFilledItems(const std::vector<UgcItem>& items, bool append);
  void StartFill(bool append);
  void OnSearchSubmitted(const std::string& text);
  void OnSortClicked();
  void OnListScrolled();
  void RebuildGenreChips();
  void RebuildHeaderChips();
  void RestoreSearchWidth();
  Ref<FileListRow> MakeHeaderChip(float width, float rightOffset);
  Ref<FileListRow> MakeBarItem(UiRect& parent, std::string_view label, bool active, int fontSize);
  void CloseSortMenu();
  void BuildSortMenu();
  void AddItemCard(const UgcItem& item, UgcService* service);
  void AddLoadMoreCard();
  Ref<FileListRow> AddTextCard(const std::string& text, std::function<void()> click, Color color);
  Ref<FileListRow> MakeRow(const std::string& label, const std::string& meta, bool dim);
  void ShowMessageRow(const std::string& message);
  void RegisterCard(Ref<FileListRow> card, std::string key, std::function<void()> showDetail);
  void SelectCard(const SelectableCard& card);
  void SelectInitialCard();
  void ClearCards();
  void ClearRows();
  void RefreshCardMeta(const UgcItem& item);
  void UseCardGrid(bool cards);
  void ApplyCardColumns(int columns);
  std::string CardCountsOf(const UgcItem& item, const UgcService* service) const;
  bool IsCompatible(const UgcItem& item) const;
  bool ExcludeSensitive() const { return _sensitiveExists && !_showSensitive; }
  std::span<const SortEntry> SortTable() const;
  int& CurrentSortIndex();

  // ugc_hub_detail.cpp: the detail of an item and what can be done with it.
  Task<> ShowDetail(UgcItem item);
  bool DetailShows(const std::string& itemId) const;
  std::string DetailMeta(const UgcItem& item) const;
  void RefreshRateLabels(const UgcItem& item);
  void RefreshDetailAction(const UgcItem& item, UgcService* service, bool compatible);
  Task<> RunDetailAction(UgcItem item, bool updateNoted);
  Task<> ToggleLike(UgcItem item);
  void LayoutDetail();
  void LayoutDetailButtons();
  Task<bool> GetWithGate(UgcItem item);
  Task<bool> PassLiveryGetGate(UgcItem item);
  Task<> UpdateGottenItem(UgcItem item);
  Task<> GetFromCard(UgcItem item);
  Task<> UpdateFromCard(UgcItem item);
  void SetupCardAction(FileListRow& card, const UgcItem& item);
  void SetupTextAction(FileListRow& row, const std::string& label, bool prominent, std::function<void()> action);
  void SetupTrashAction(FileListRow& row, const std::string& confirmation, const std::string& yesLabel,
                        const std::function<void()>& confirmed);
  std::string RemoveMessage(const UgcItem& item) const;
  void RefillAfterChange();
  Task<> DeleteUpload(UgcItem item);

  // ugc_hub_upload.cpp: a mission's upload from the full screen, and a livery's through the upload dialog.
  void FillUploadPickList();
  Task<> ShowUploadConfirm(std::string saveName);
  Task<> DoUpload(std::string saveName, std::string summary);
  void BuildConfirmGenreChips();
  void ShowUploadRules(std::string_view text);
  void SetUploadPreview(const std::string& bytes);
  void ClearUploadPreview();
  Task<> PrepareLiveryUpload(CurrentLivery current, std::string logo);
  Task<> DoUploadLivery(CurrentLivery current, std::string summary, std::optional<UgcItem> existing, std::string logo);

  // ugc_hub_livery.cpp: the livery filters, the country flags, the vehicle picker, the gallery, the apply offer.
  float AddLiveryFilters(float usedWidth);
  void DecorateCountryChip(FileListRow& chip, const std::string& code, std::string_view noneLabel);
  void AddCardFlag(FileListRow& card, const std::string& code);
  void ShowVehiclePicker();
  void HideVehiclePicker();
  void BuildVehiclePicker();
  void FillPicker();
  void FillVehiclePicker();
  UnitType DefaultVehicleCategory() const;
  void AddVehicleQuickButton(const std::string& label, const std::string& vehicleId);
  void AddVehicleCategoryButton(UnitType type);
  void AddVehicleCell(const VehicleOption& option);
  void PickVehicle(const std::string& vehicleId);
  Ref<Sprite> VehicleCategoryIcon(UnitType type) const;
  void FillGallery();
  void AddGalleryCard(const GalleryItem& entry);
  void ShowGalleryDetail(const GalleryItem& entry);
  void NotifyLiveryGotten(const UgcItem& item);

  HubTab _tab = HubTab::Browse;
  ContentKind _kind = ContentKind::Mission;
  std::optional<LiveryContext> _livery;
  std::vector<GalleryItem> _galleryItems;
  std::string _liveryVehicleFilter, _liveryCountryFilter;
  int _liverySortIndex = 0;
  int _sortIndex = 0;
  Picker _picker = Picker::None;
  std::string _searchPhrase;
  std::optional<std::string> _activeGenre;
  std::vector<std::string> _genreOptions;
  bool _featuredExists = false;
  bool _sensitiveExists = false;
  bool _showSensitive = false;
  bool _uploadPickMode = false;
  bool _embedded = false;
  bool _sidePane = false;
  bool _dialogOnly = false;
  float _listRightInset = 0;
  int _dialogSeq = 0;
  std::vector<UgcItem> _loadedItems;
  ListPaging _paging;  ///< `refreshSeq`, `nextToken`, `hasMorePages`, `pageLoading`
  std::function<void()> _onDialogClosed;

  // The upload dialog's parts, made on first use.
  std::optional<std::string> _confirmSelectedGenre;
  Ref<Text> _uploadRulesText;
  Ref<UiImage> _confirmPreview;
  Ref<Texture> _uploadPreviewTexture;

  // The vehicle picker, built once.
  Ref<UiRect> _vehiclePickerRoot, _vehicleQuickRow, _vehicleCategoryColumn, _vehicleGridContent;
  Ref<ScrollView> _vehicleGridScroll;
  Ref<GridLayout> _vehicleGridLayout;
  std::vector<Ref<SceneObject>> _vehiclePickerItems;
  UnitType _vehiclePickerCategory = UnitType::Air;

  std::vector<Ref<SceneObject>> _tabObjects, _chipObjects, _headerChips, _rowObjects, _cardObjects, _confirmChipRows,
      _sortMenuItems;
  std::vector<SelectableCard> _selectableCards;
  Ref<FileListRow> _selectedCard;
  std::string _selectedKey;
  int _cardColumns = 0;
  float _cardGridWidth = 0;
  float _searchRightEdge = 0;
  bool _searchRightEdgeCached = false;
  Ref<UiRect> _sortMenuRoot, _sortMenuBox;

  /// The detail's item, by id: a picture or likes that come late are shown only for the item still shown.
  std::string _detailItemId;
  std::function<void()> _detailAction;
  std::function<void()> _confirmYes;
  std::vector<Connection> _clicks;
  Connection _likeClick;  ///< the like button's, which each detail replaces

  // The header's places as the template has them, read once.
  struct HeaderLayout {
    bool cached = false;
    float top = 0, tabAdvance = 0, chipAdvance = 0, searchAdvance = 0, sortOffset = 0, closeX = 0;
  } _header;
};

}  // namespace velkor::community
