// The hub screen's livery side, for the livery editor that embeds it: the country and vehicle chips of the header,
// the flags on cards, the vehicle picker that takes the list's place while the player chooses a vehicle, the gallery
// of the editor's own entries, and the offer to put a livery on the vehicle right after it was got.

#include <algorithm>
#include <cmath>

#include "engine/base/text.h"
#include "engine/render/texture.h"
#include "engine/scene/asset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "game/community/screens/ugc_hub_screen.h"
#include "game/community/screens/ugc_hub_widgets.h"
#include "game/community/ugc_service.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/menus/popups/file_list_popup.h"
#include "game/menus/widgets/ui_strings.h"

namespace velkor::community {

using ugc_hub::Colour;
using ugc_hub::DestroyAll;
using ugc_hub::Show;

namespace {

// NOLINTBEGIN(readability-identifier-naming)
constexpr float CHIP_TEXT_INSET = 16;
constexpr int COUNTRY_CHIP_FONT_SIZE = 20;
constexpr Vec2 CHIP_FLAG_SIZE{36, 24};
constexpr float CHIP_FLAG_INSET = 14;
constexpr float CHIP_FLAG_GAP = 8;  ///< between the chip's text and its flag
constexpr float CHIP_TEXT_MIN_SIZE = 14;
constexpr Vec2 CARD_FLAG_POS{8, -8};
constexpr Vec2 CARD_FLAG_SIZE{42, 28};
constexpr float QUICK_BUTTON_PADDING = 48;
constexpr float QUICK_ROW_SPACING = 10;
constexpr float CATEGORY_SPACING = 4;
// The icon is centred at 40 and 44 wide, so it spans 18 to 62 from the left; text that starts at
// 76 clears it by 14.
constexpr float CATEGORY_TEXT_INSET = 76;
constexpr float CATEGORY_ICON_SIZE = 44;
constexpr float CATEGORY_ICON_CENTRE = 40;
constexpr float PICKER_BODY_TOP = 64;  ///< the quick row and the gap under it
constexpr float CELL_ICON_TOP = 6;
constexpr float CELL_NAME_BOTTOM = 4;
constexpr float CELL_NAME_INSET = 12;
constexpr float CELL_NAME_HEIGHT = 44;
constexpr float CELL_NAME_SIZE = 20;
constexpr float CELL_NAME_MIN_SIZE = 15;
constexpr float GRID_SCROLL_BAR_WIDTH = 6;
// NOLINTEND(readability-identifier-naming)

/// A bar item whose words start `inset` from its left edge instead of sitting in the middle of a pill.
void AlignLeft(FileListRow& item, float inset) {
  // The item's row layout would place the label itself and work against the stretched anchors set
  // below, so it is switched off for this item.
  if (const auto row = item.Node().GetComponent<RowLayout>()) row->SetEnabled(false);
  item.label->style.align = Align::Left;
  auto& label = UiRect::Of(item.label->Node());
  label.SetAnchors(Anchors::Stretch());
  label.SetOffsets({inset, 0}, {0, 0});
}

/// A picture that does not catch pointers, keeping its aspect.
Ref<UiImage> MakePicture(std::string_view name, SceneObject& parent, const Ref<Sprite>& sprite) {
  const auto rect = UiRect::Create(name, Ref(parent));
  const auto image = rect->Node().AddComponent<UiImage>();
  image->sprite = sprite;
  image->preserveAspect = true;
  // These pictures lie on buttons and cards; a click has to reach what is underneath.
  image->raycastTarget = false;
  return image;
}

}  // namespace

// --- Countries and names -------------------------------------------------------------------------------------------

bool UgcHubScreen::IsCountry(std::string_view code) { return !code.empty() && code != "transparentflag"; }

std::string UgcHubScreen::CountryLabel(std::string_view code) {
  return IsCountry(code) ? ToUpper(code) : UIStrings::Get("Hub-NoCountry");
}

std::string UgcHubScreen::VehicleCategoryLabel(UnitType type) {
  switch (type) {
    case UnitType::Air: return UIStrings::Get("Hub-Aircraft");
    case UnitType::Heli: return UIStrings::Get("Hub-Helicopter");
    case UnitType::Navy: return UIStrings::Get("Hub-Ship");
    default: return UIStrings::Get("Hub-Ground");
  }
}

Ref<Sprite> UgcHubScreen::VehicleCategoryIcon(UnitType type) const {
  switch (type) {
    case UnitType::Navy: return shipCategoryIcon;
    case UnitType::Heli: return helicopterCategoryIcon;
    case UnitType::Air: return aircraftCategoryIcon;
    default: return groundCategoryIcon;
  }
}

// Looks for a name in three steps: the editor's list of vehicles, then the vehicle being edited,
// which that list may lack, and at last the bare id, so the chip still shows something for a
// vehicle that neither of them knows.
std::string UgcHubScreen::VehicleFilterName() const {
  if (_liveryVehicleFilter.empty()) return UIStrings::Get("Hub-AllVehicles");
  if (_livery) {
    const auto& options = _livery->vehicles;
    if (const auto found = std::ranges::find(options, _liveryVehicleFilter, &VehicleOption::id); found != options.end())
      return found->name;
    if (_liveryVehicleFilter == _livery->vehicleID) return _livery->vehicleName;
  }
  return _liveryVehicleFilter;
}

// Finds how many cells of the minimum width fit. As n cells need only n - 1 gaps, one gap is added
// to the width before dividing by cell plus gap. With made-up numbers, a usable width of 620,
// cells of at least 150 and gaps of 10 give 630 / 160, so 3 columns, each (620 - 20) / 3 = 200
// wide. A narrower area still gets one column, and a negative width ends at 0.
UgcHubScreen::VehicleGrid UgcHubScreen::VehicleGridFor(float areaWidth) {
  const float usable = areaWidth - VEHICLE_SCROLLBAR_RESERVE;
  const int columns = std::max(
      1, static_cast<int>(std::floor((usable + VEHICLE_CELL_GAP) / (VEHICLE_CELL_MIN_WIDTH + VEHICLE_CELL_GAP))));
  const int width = static_cast<int>(
      std::floor((usable - VEHICLE_CELL_GAP * static_cast<float>(columns - 1)) / static_cast<float>(columns)));
  return {columns, std::max(0, width)};
}

// --- The header's livery chips and the flags -------------------------------------------------------------------------

float UgcHubScreen::AddLiveryFilters(float usedWidth) {
  // The country chip goes nearest to the sort button, the vehicle chip to its left. The return
  // value is all the room used, usedWidth and gaps included; RebuildHeaderChips places the
  // sensitive chip by it and narrows the search field.
  const auto country = MakeHeaderChip(COUNTRY_CHIP_WIDTH, usedWidth);
  DecorateCountryChip(*country, _liveryCountryFilter, UIStrings::Get("Hub-All"));
  country->label->style.size = sortLabel->style.size;
  country->label->color = sortLabel->color;
  OnClick(*country->button, [this] {
    if (!_livery || !_livery->pickCountry) return;
    // The choice may come back after this screen has gone or been closed. The reference covers the
    // first case; in the second the filter is stored without a refresh.
    _livery->pickCountry([self = Ref<UgcHubScreen>(this)](const std::string& code) {
      if (!self) return;
      self->_liveryCountryFilter = code;
      if (self->IsActiveAndEnabled()) self->Refresh();
    });
  });
  _headerChips.push_back(Ref(country->Node()));

  const auto vehicle = MakeHeaderChip(VEHICLE_CHIP_WIDTH, usedWidth + COUNTRY_CHIP_WIDTH + HEADER_CHIP_GAP);
  vehicle->label->style.size = sortLabel->style.size;
  vehicle->label->color = sortLabel->color;
  AlignLeft(*vehicle, CHIP_TEXT_INSET);
  vehicle->label->SetText(UIStrings::FormatValues("Hub-Vehicle", {VehicleFilterName()}));
  if (_picker == Picker::Vehicle) Colour(*vehicle, ACTIVE_BG, ACTIVE_TEXT);
  OnClick(*vehicle->button, [this] {
    // A second click on the chip closes the picker and leaves the vehicle filter as it was.
    _picker = _picker == Picker::Vehicle ? Picker::None : Picker::Vehicle;
    Refresh();
  });
  _headerChips.push_back(Ref(vehicle->Node()));
  return usedWidth + COUNTRY_CHIP_WIDTH + HEADER_CHIP_GAP + VEHICLE_CHIP_WIDTH + HEADER_CHIP_GAP;
}

void UgcHubScreen::DecorateCountryChip(FileListRow& chip, const std::string& code, std::string_view noneLabel) {
  chip.label->style.size = COUNTRY_CHIP_FONT_SIZE;
  AlignLeft(chip, CHIP_TEXT_INSET);
  if (!IsCountry(code)) {
    chip.label->SetText(UIStrings::FormatValues("Hub-Country", {std::string(noneLabel)}));
    return;
  }
  chip.label->SetText(UIStrings::FormatValues("Hub-Country", {CountryLabel(code)}));
  const auto flag = MakePicture("Flag", chip.Node(), GameAssetCatalog::GetFlag(code));
  // The flag hangs from the chip's right edge, and the text ends 14 + 36 + 8 = 58 before that
  // edge. In a chip 200 wide the text has the 126 between 16 and 142.
  auto& rect = UiRect::Of(flag->Node());
  rect.SetAnchors(Anchors::At({1, 0.5f}));
  rect.SetPivot({1, 0.5f});
  rect.SetSizeDelta(CHIP_FLAG_SIZE);
  rect.SetAnchoredPosition({-CHIP_FLAG_INSET, 0});
  // The text stops short of the flag and shrinks to stay clear of it, in the header's larger size too.
  UiRect::Of(chip.label->Node())
      .SetOffsets({CHIP_TEXT_INSET, 0}, {-(CHIP_FLAG_INSET + CHIP_FLAG_SIZE.x + CHIP_FLAG_GAP), 0});
  chip.label->wrap = false;
  chip.label->minSize = CHIP_TEXT_MIN_SIZE;
}

void UgcHubScreen::AddCardFlag(FileListRow& card, const std::string& code) {
  // The flag becomes a child of the thumb, so it goes with the card and needs no entry in
  // _cardObjects. A card without a thumb or a country gets none.
  if (!IsCountry(code) || !card.thumb) return;
  const auto flag = MakePicture("Flag", card.thumb->Node(), GameAssetCatalog::GetFlag(code));
  auto& rect = UiRect::Of(flag->Node());
  rect.SetAnchors(Anchors::At({0, 1}));
  rect.SetPivot({0, 1});
  rect.SetSizeDelta(CARD_FLAG_SIZE);
  rect.SetAnchoredPosition(CARD_FLAG_POS);
}

// --- The vehicle picker --------------------------------------------------------------------------------------------

void UgcHubScreen::HideVehiclePicker() {
  Show(_vehiclePickerRoot, false);
  Show(listScroll, true);
}

void UgcHubScreen::FillPicker() {
  // Empties and hides what the list side shows before the picker takes its place.
  // ShowVehiclePicker comes last because it copies the list's rectangle, which closing the detail
  // pane may change.
  UseCardGrid(false);
  ClearRows();
  SetDetailPane(false);
  Show(detailOverlay, false);
  ClearCards();
  ShowVehiclePicker();
}

void UgcHubScreen::ShowVehiclePicker() {
  BuildVehiclePicker();
  auto& list = UiRect::Of(listScroll->Node());
  Show(listScroll, false);
  _vehiclePickerRoot->SetAnchors(list.GetAnchors());
  _vehiclePickerRoot->SetPivot(list.Pivot());
  _vehiclePickerRoot->SetOffsets(list.OffsetMin(), list.OffsetMax());
  Show(_vehiclePickerRoot, true);

  // The column count rests on the grid's width, which is up to date only once the offsets copied
  // above have been laid out.
  Layout::Flush();
  const VehicleGrid grid = VehicleGridFor(UiRect::Of(_vehicleGridScroll->Node()).Width());
  _vehicleGridLayout->columns = grid.columns;
  _vehicleGridLayout->cellSize = {static_cast<float>(grid.cellWidth), VEHICLE_CELL_HEIGHT};
  // Each opening starts on the category of the vehicle in question, whatever category was open
  // last. It is set before FillVehiclePicker, which marks the button and chooses the cells by it.
  _vehiclePickerCategory = DefaultVehicleCategory();
  FillVehiclePicker();
}

UnitType UgcHubScreen::DefaultVehicleCategory() const {
  if (!_livery) return VEHICLE_CATEGORIES.front();
  // The vehicle filter goes before the vehicle being edited; if the id sought is not in the list,
  // the first category is taken.
  const std::string& wanted = _liveryVehicleFilter.empty() ? _livery->vehicleID : _liveryVehicleFilter;
  const auto& options = _livery->vehicles;
  const auto found = std::ranges::find(options, wanted, &VehicleOption::id);
  return found != options.end() ? found->type : VEHICLE_CATEGORIES.front();
}

void UgcHubScreen::BuildVehiclePicker() {
  // Builds the frame once: the quick row on top, the categories on the left and the scrolling grid
  // in the rest. It holds no vehicles yet; FillVehiclePicker replaces the contents each time.
  if (_vehiclePickerRoot) return;
  auto& list = listScroll->Node();
  _vehiclePickerRoot = UiRect::Create("VehiclePicker", list.Parent());
  _vehiclePickerRoot->Node().SetSiblingIndex(list.SiblingIndex() + 1);
  _vehiclePickerRoot->Node().SetLayer(list.Layer());

  _vehicleQuickRow = UiRect::Create("Quick", Ref(_vehiclePickerRoot->Node()));
  _vehicleQuickRow->SetAnchors({{0, 1}, {1, 1}});
  _vehicleQuickRow->SetPivot({0.5f, 1});
  _vehicleQuickRow->SetOffsets({0, -VEHICLE_QUICK_ROW_HEIGHT}, {0, 0});
  auto& quick = *_vehicleQuickRow->Node().AddComponent<RowLayout>();
  quick.spacing = QUICK_ROW_SPACING;
  quick.stretch = true;

  _vehicleCategoryColumn = UiRect::Create("Categories", Ref(_vehiclePickerRoot->Node()));
  _vehicleCategoryColumn->SetAnchors({{0, 0}, {0, 1}});
  _vehicleCategoryColumn->SetPivot({0, 1});
  _vehicleCategoryColumn->SetOffsets({0, 0}, {VEHICLE_CATEGORY_WIDTH, -PICKER_BODY_TOP});
  auto& column = *_vehicleCategoryColumn->Node().AddComponent<ColumnLayout>();
  column.spacing = CATEGORY_SPACING;
  column.stretch = true;

  const auto grid = UiRect::Create("Grid", Ref(_vehiclePickerRoot->Node()));
  grid->SetAnchors(Anchors::Stretch());
  grid->SetOffsets({VEHICLE_CATEGORY_WIDTH + VEHICLE_PICKER_GAP, 0}, {0, -PICKER_BODY_TOP});
  _vehicleGridScroll = grid->Node().AddComponent<ScrollView>();
  _vehicleGridScroll->horizontal = false;
  _vehicleGridScroll->vertical = true;
  const auto viewport = UiRect::Create("Viewport", Ref(grid->Node()));
  // The strip left free at the right is the width VehicleGridFor subtracts. If one changes without
  // the other, the computed columns no longer match the viewport.
  viewport->SetOffsets({0, 0}, {-VEHICLE_SCROLLBAR_RESERVE, 0});
  viewport->Node().AddComponent<Mask>();
  _vehicleGridContent = UiRect::Create("Content", Ref(viewport->Node()));
  // Held at the viewport's top edge with its pivot there too, the content grows downward as the
  // SizeFitter adapts it to the cells.
  _vehicleGridContent->SetAnchors({{0, 1}, {1, 1}});
  _vehicleGridContent->SetPivot({0.5f, 1});
  _vehicleGridContent->SetOffsets({0, 0}, {0, 0});
  _vehicleGridLayout = _vehicleGridContent->Node().AddComponent<GridLayout>();
  _vehicleGridLayout->spacing = {VEHICLE_CELL_GAP, VEHICLE_CELL_GAP};
  _vehicleGridLayout->align = Align::TopLeft;
  _vehicleGridContent->Node().AddComponent<SizeFitter>();
  _vehicleGridScroll->content = Ref(_vehicleGridContent->Node());
  // A thin bar at the right edge that shows where the grid is scrolled to, hidden while everything fits.
  const auto bar = UiRect::Create("Bar", Ref(grid->Node()));
  bar->SetAnchors({{1, 0}, {1, 1}});
  bar->SetOffsets({-GRID_SCROLL_BAR_WIDTH, 0}, {0, 0});
  const auto thumb = UiRect::Create("Thumb", Ref(bar->Node()));
  const auto face = thumb->Node().AddComponent<UiImage>();
  face->color = Color{1, 1, 1, 0.25f};
  face->radius = GRID_SCROLL_BAR_WIDTH / 2;
  face->raycastTarget = false;
  _vehicleGridScroll->thumb = Ref(thumb->Node());
  // Comes last, since it hands the layer to the children that exist by now; AddVehicleCell does
  // the same for each cell made later.
  _vehiclePickerRoot->Node().SetLayerWithChildren(list.Layer());
}

void UgcHubScreen::FillVehiclePicker() {
  // The quick buttons and categories are rebuilt along with the cells, so their active marks
  // follow the filter and _vehiclePickerCategory without being updated one by one.
  DestroyAll(_vehiclePickerItems);
  // An empty id stands for no filter, so this button is marked active while _liveryVehicleFilter
  // is empty.
  AddVehicleQuickButton(UIStrings::Get("Hub-AllVehicles"), "");
  if (_livery)
    AddVehicleQuickButton(UIStrings::FormatValues("Hub-ThisVehicle", {_livery->vehicleName}), _livery->vehicleID);
  for (const UnitType type : VEHICLE_CATEGORIES) AddVehicleCategoryButton(type);
  if (_livery) {
    for (const VehicleOption& option : _livery->vehicles) {
      if (option.type == _vehiclePickerCategory) AddVehicleCell(option);
    }
  }
  Layout::MarkDirty(_vehicleGridContent->Node());
  _vehicleGridScroll->ScrollToTop();
}

void UgcHubScreen::AddVehicleQuickButton(const std::string& label, const std::string& vehicleId) {
  const auto item = MakeBarItem(*_vehicleQuickRow, label, _liveryVehicleFilter == vehicleId, 0);
  item->Node().SetName(label);
  // The width follows the text, with 48 to spare: a label 120 wide gives a button of 168.
  UiRect::Of(item->Node()).SetSizeDelta({item->label->PreferredWidth() + QUICK_BUTTON_PADDING, 0});
  OnClick(*item->button, [this, vehicleId] { PickVehicle(vehicleId); });
  _vehiclePickerItems.push_back(Ref(item->Node()));
}

void UgcHubScreen::AddVehicleCategoryButton(UnitType type) {
  if (!_livery) return;
  // The count decides whether the category gets a button at all, and it also ends the label, as
  // (4) for four vehicles.
  const auto count = std::ranges::count(_livery->vehicles, type, &VehicleOption::type);
  if (count == 0) return;
  const std::string label = VehicleCategoryLabel(type) + " (" + std::to_string(count) + ")";
  const auto item = MakeBarItem(*_vehicleCategoryColumn, label, type == _vehiclePickerCategory, 0);
  item->Node().SetName(VehicleCategoryLabel(type));
  UiRect::Of(item->Node()).SetSizeDelta({0, VEHICLE_CATEGORY_HEIGHT});
  AlignLeft(*item, CATEGORY_TEXT_INSET);
  const auto icon = MakePicture("Icon", item->Node(), VehicleCategoryIcon(type));
  // Taken from the label after MakeBarItem has coloured it, so icon and text match on the active
  // category too.
  icon->color = item->label->color;
  auto& rect = UiRect::Of(icon->Node());
  rect.SetAnchors(Anchors::At({0, 0.5f}));
  rect.SetPivot({0.5f, 0.5f});
  rect.SetSizeDelta({CATEGORY_ICON_SIZE, CATEGORY_ICON_SIZE});
  rect.SetAnchoredPosition({CATEGORY_ICON_CENTRE, 0});
  OnClick(*item->button, [this, type] {
    _vehiclePickerCategory = type;
    FillVehiclePicker();
  });
  _vehiclePickerItems.push_back(Ref(item->Node()));
}

void UgcHubScreen::AddVehicleCell(const VehicleOption& option) {
  const auto cell = UiRect::Create("Vehicle " + option.name, Ref(_vehicleGridContent->Node()));
  const auto face = cell->Node().AddComponent<UiImage>();
  const Color card = cardTemplate && cardTemplate->bg ? cardTemplate->bg->color : THUMB_PLACEHOLDER;
  face->color = _liveryVehicleFilter == option.id ? SELECTED_CARD_BG : card;
  if (cardTemplate && cardTemplate->bg) face->radius = cardTemplate->bg->radius;
  const auto button = cell->Node().AddComponent<Button>();
  // The handler copies the id, because option is a reference into the editor's list and the click
  // comes later.
  OnClick(*button, [this, id = option.id] { PickVehicle(id); });

  const auto icon = MakePicture("Icon", cell->Node(), option.icon);
  auto& iconRect = UiRect::Of(icon->Node());
  iconRect.SetAnchors(Anchors::At({0.5f, 1}));
  iconRect.SetPivot({0.5f, 1});
  iconRect.SetSizeDelta({VEHICLE_ICON_SIZE, VEHICLE_ICON_SIZE});
  iconRect.SetAnchoredPosition({0, -CELL_ICON_TOP});

  const auto name = UiRect::Create("Name", Ref(cell->Node()));
  name->SetAnchors({{0, 0}, {1, 0}});
  name->SetPivot({0.5f, 0});
  name->SetOffsets({CELL_NAME_INSET / 2, CELL_NAME_BOTTOM},
                   {-CELL_NAME_INSET / 2, CELL_NAME_BOTTOM + CELL_NAME_HEIGHT});
  const auto text = name->Node().AddComponent<Text>();
  if (rowTemplate && rowTemplate->label) text->style.font = rowTemplate->label->style.font;
  text->style.size = CELL_NAME_SIZE;
  text->minSize = CELL_NAME_MIN_SIZE;
  text->style.align = Align::Center;
  // Names are shown as they are written, without reading characters in them as markup.
  text->style.rich = false;
  text->color = Color::WHITE;
  text->SetText(option.name);
  // The layer was handed down when the picker was built, before this cell existed.
  cell->Node().SetLayerWithChildren(_vehicleGridContent->Node().Layer());
  _vehiclePickerItems.push_back(Ref(cell->Node()));
}

void UgcHubScreen::PickVehicle(const std::string& vehicleId) {
  _liveryVehicleFilter = vehicleId;
  // Reset before Refresh, so the refill starts with no picker open and OnListScrolled may page
  // again.
  _picker = Picker::None;
  Refresh();
}

// --- The gallery ---------------------------------------------------------------------------------------------------

void UgcHubScreen::FillGallery() {
  // Runs without a wait, so unlike the service's lists it needs no sequence check on the way. The
  // pane is set before the columns are computed, because it may change the grid's width.
  ClearRows();
  ClearCards();
  SetDetailPane(!_galleryItems.empty());
  ApplyCardColumns(LIVERY_COLUMNS);
  UseCardGrid(true);
  if (_galleryItems.empty()) {
    AddTextCard(UIStrings::Get("Hub-NoSavedLiveries"), {}, DIM_TEXT);
    return;
  }
  for (const GalleryItem& entry : _galleryItems) AddGalleryCard(entry);
  SelectInitialCard();
}

void UgcHubScreen::AddGalleryCard(const GalleryItem& entry) {
  const auto card = Instantiate(cardTemplate, Ref<SceneObject>(cardContent->Node()));
  card->Node().SetActive(true);
  card->Node().SetName(entry.title);
  _cardObjects.push_back(Ref(card->Node()));
  card->label->SetText(entry.title);
  card->label->color = Color::WHITE;
  card->meta->SetText(entry.meta);
  if (card->meta2) card->meta2->SetText("");
  if (card->thumb) {
    card->thumb->texture = {};
    card->thumb->color = THUMB_PLACEHOLDER;
    AddCardFlag(*card, entry.country);
    if (entry.loadThumb) {
      // The loader may answer after the card has been cleared, so card and thumb are tested before
      // the picture is put in.
      entry.loadThumb([card, thumb = card->thumb](Ref<Texture> picture) {
        if (!card || !thumb || !picture) return;
        thumb->texture = picture;
        thumb->color = Color::WHITE;
      });
    }
  }
  // The prefix keeps gallery keys apart from item ids in _selectedKey, which both kinds of list
  // share. The handler copies the whole entry, callbacks included, so it does not rely on
  // _galleryItems staying as it is.
  RegisterCard(card, "saved:" + entry.title, [this, entry] { ShowGalleryDetail(entry); });
  if (entry.onRemove) {
    SetupTrashAction(*card, entry.removeConfirm, entry.removeLabel, entry.onRemove);
  } else {
    Show(card->actionButton, false);
  }
}

void UgcHubScreen::ShowGalleryDetail(const GalleryItem& entry) {
  // The detail view is shared with service items. Clearing the item id, hiding the rating button
  // and dropping its handler keep what belonged to the last item from acting on a saved entry.
  _detailItemId.clear();
  detailTitle->SetText(entry.title);
  detailMeta->SetText(entry.meta);
  detailSummary->SetText(entry.summary);
  Show(detailRateUpButton, false);
  _likeClick = {};
  Show(detailActionButton, true);
  detailActionButton->SetLabel(entry.actionLabel);
  detailActionButton->interactable = static_cast<bool>(entry.onAction);
  // Without a side pane the overlay is closed before the action runs; beside the list the details
  // stay open.
  _detailAction = [this, action = entry.onAction] {
    if (!action) return;
    if (!_sidePane) Show(detailOverlay, false);
    action();
  };
  detailThumb->texture = {};
  detailThumb->color = THUMB_PLACEHOLDER;
  Show(detailOverlay, true);
  if (_sidePane) SetDetailPane(true);
  LayoutDetail();
  if (!entry.loadThumb) return;
  entry.loadThumb([self = Ref<UgcHubScreen>(this), title = entry.title](Ref<Texture> picture) {
    // A late picture is dropped when the screen has gone, the details are hidden or, judged by the
    // title, another entry is on show.
    if (!self || !picture || !self->detailOverlay->Node().IsActive()) return;
    if (self->detailTitle->GetText() != title) return;
    self->detailThumb->texture = picture;
    self->detailThumb->color = Color::WHITE;
  });
}

// --- The offer to apply a livery just got --------------------------------------------------------------------------

void UgcHubScreen::NotifyLiveryGotten(const UgcItem& item) {
  if (_kind != ContentKind::Livery || !_livery || !_livery->onInstalled) return;
  const auto installed = UgcService::GetInstalledLiveries();
  // The installed record carries the file with its name and vehicle, which the offer needs. An
  // item that is not among the installed ones ends here without an offer.
  const auto found = std::ranges::find(installed, item.Id, [](const InstalledUgcLivery& each) { return each.item.Id; });
  if (found == installed.end()) return;
  const InstalledUgcLivery& got = *found;
  const LiveryContext& context = *_livery;
  const std::string lost =
      context.isDirty && context.isDirty() ? UIStrings::Get("Hub-UnsavedLost") + " " : std::string();
  // A livery for another vehicle needs the editor to switch to that vehicle. If canSwitchTo
  // agrees, confirming runs onInstalledOther; if it refuses or is not set, a notice only names the
  // vehicle under which the livery is found.
  if (got.file.vehicleID != context.vehicleID) {
    if (context.canSwitchTo && context.canSwitchTo(got.file.vehicleID)) {
      OpenConfirm(lost + UIStrings::FormatValues("Hub-SwitchAndApply", {got.file.vehicleName, got.file.name}),
                  UIStrings::Get("Hub-Apply"),
                  /*withSummary=*/false, /*swapButtons=*/false, [this, got] {
                    if (_livery && _livery->onInstalledOther) _livery->onInstalledOther(got);
                  });
    } else {
      ShowNotice(UIStrings::FormatValues("Hub-FoundUnder", {got.file.vehicleName}));
    }
    return;
  }
  // The handler copies the installed record, because the list it comes from ends with this method,
  // before the player answers. _livery is tested again there, as the context may have changed in
  // the meantime.
  OpenConfirm(lost + UIStrings::FormatValues("Hub-ApplyNow", {got.file.name}), UIStrings::Get("Hub-Apply"),
              /*withSummary=*/false, /*swapButtons=*/false, [this, got] {
                if (_livery && _livery->onInstalled) _livery->onInstalled(got);
              });
}

}  // namespace velkor::community
