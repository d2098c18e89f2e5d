/*
 * Runs a popup that picks a flag, shape, insignia or colour and writes the choice into the paint
 * mode. Start builds the category rows and swatches and opens the category of the current shape.
 * SetCategory then shows the right container and refills the grid, through SelectCountry and
 * FillInsignia when insignia are chosen. Picking a flag, shape or insignia calls onPicked and
 * destroys the popup, while a swatch leaves it open. Cells of locked countries lead to a dialog
 * instead, and ConfirmUnlock refreshes the badges and the grid behind it.
 */
#include "game/livery/decal_picker_popup.h"

#include <algorithm>

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/catalog/vehicle_decal_catalog.h"
#include "game/core/settings/game_settings.h"
#include "game/core/velkor.h"
#include "game/livery/vehicle_decal_paint_mode.h"
#include "game/livery/vehicle_decal_paint_panel.h"
#include "game/menus/popups/flag_list.h"
#include "game/menus/popups/popup_ui.h"
#include "game/menus/widgets/ui_strings.h"
#include "game/progress/insignia_unlocks.h"

namespace velkor {
namespace {

const RegisterTypes<DecalPickerPopup> registered;

constexpr int POPUP_ORDER = 100;
constexpr float ROW_HEIGHT = 72, ROW_FONT_SIZE = 26, ROW_INSET = 24;
constexpr Color ROW_ACTIVE_BG = Color{1, 1, 1, 1};
// NOLINTBEGIN(readability-identifier-naming): the names that the look of the picker is described by
constexpr Color rowActiveLabel{0.08f, 0.08f, 0.08f, 1};
constexpr Color rowInactiveBg{0.18f, 0.18f, 0.18f, 0.9f};
constexpr Color rowInactiveLabel{0.85f, 0.85f, 0.85f, 1};
constexpr Color tabDimmed{0.55f, 0.55f, 0.55f, 1};
constexpr Color lockedCellTint{0.35f, 0.35f, 0.35f, 1};
// NOLINTEND(readability-identifier-naming)
constexpr Color OUTLINE = Color{1, 1, 1, 1};
constexpr float SWATCH_OUTLINE = 3, TAB_OUTLINE = 2;
constexpr Vec2 TAB_SIZE{60, 40};
constexpr float TAB_GAP = 6;
constexpr int TAB_ROWS = 4;
constexpr float STRIP_PAD_SIDE = 12, STRIP_PAD_TOP = 8, STRIP_RIGHT_FREE = 96;
constexpr float TAB_BADGE = 20, CELL_BADGE = 34;
constexpr Color GREY_TEXT{0.62f, 0.62f, 0.62f, 1};
constexpr float GRID_GAP = 6;
// Tabs before this index fill the first two columns, 8 / TAB_ROWS, and for those the strip stays
// unscrolled.
constexpr int STRIP_NEAR_START = 8;

Color Grey(float value, float alpha = 1) { return {value, value, value, alpha}; }

// Drops the first three characters so that TypeRank can compare what follows: "xx_roundel" becomes
// "roundel". A key of three characters or fewer comes back whole. The result views the caller's
// string and must not outlive it.
std::string_view Rest(std::string_view key) { return key.size() > 3 ? key.substr(3) : key; }

Ref<UiRect> Box(std::string_view name, SceneObject& parent, Vec2 corner, Vec2 position, Vec2 size) {
  const Ref<UiRect> rect = UiRect::Create(name, Ref<SceneObject>(parent));
  rect->Place(corner, position, size);
  return rect;
}

UiImage& Fill(SceneObject& object, Color color) {
  UiImage& image = *object.GetOrAddComponent<UiImage>();
  image.color = color;
  return image;
}

/// A frame drawn inside the cell that catches no taps, shown only on the current choice.
Ref<SceneObject> AddOutline(SceneObject& cell, float width) {
  const Ref<UiRect> rect = UiRect::Create("Outline", Ref<SceneObject>(cell));
  UiImage& frame = Fill(rect->Node(), Color::CLEAR);
  frame.border = width;
  frame.borderColor = OUTLINE;
  frame.raycastTarget = false;
  rect->Node().SetActive(false);
  return Ref<SceneObject>(rect->Node());
}

}  // namespace

void DecalPickerPopup::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, popup, canvas, closeButton, flagList, flagsContainer, shapesContainer, shapesGrid, shapesScroll,
                swatchRow, categoryList, rowFont, lockIcon);
}

bool DecalPickerPopup::IsBasicShape(std::string_view key) {
  return std::ranges::any_of(basicPrefixes, [key](std::string_view prefix) { return key.starts_with(prefix); });
}

// Gives 3 for a stencil, 1 for a navy marking, 2 for an army one and 0 for the rest. The stencil
// test comes first, so "stencil_navy_x" is 3 although it also contains "_navy_". Callers compare
// with 3 to keep stencils out of the country lists.
int DecalPickerPopup::InsigniaBranch(std::string_view key) {
  if (key.starts_with("stencil_")) return 3;
  if (key.find("_navy_") != std::string_view::npos) return 1;
  if (key.find("_army_") != std::string_view::npos) return 2;
  return 0;
}

// Ranks a key for sorting, lowest first, with navy markings from 10, army ones from 20 and
// unmatched keys at 30. The order of the tests matters: "roundel_lowvis" must be met before the
// "roundel_" prefix, or it would get 4 instead of 1, and "navy_roundel" before "navy_", or it
// would get 12 instead of 10.
int DecalPickerPopup::TypeRank(std::string_view key) {
  const std::string_view rest = Rest(key);
  if (rest == "roundel") return 0;
  if (rest == "roundel_lowvis") return 1;
  if (rest.starts_with("finflash")) return 2;
  if (rest == "af_emblem") return 3;
  if (rest.starts_with("roundel_")) return 4;
  if (rest.starts_with("navy_roundel")) return 10;
  if (rest == "navy_ensign") return 11;
  if (rest.starts_with("navy_")) return 12;
  if (rest.starts_with("army_roundel")) return 20;
  if (rest.starts_with("army_")) return 21;
  return 30;
}

// Decides in which category the popup opens. An empty key means a flag, since OnFlagPicked clears
// the shape. Insignia are settled before the prefixes are looked at, so an insignia key can't land
// among the letters or shapes.
int DecalPickerPopup::CategoryOf(std::string_view key, bool isInsignia) {
  if (key.empty()) return CAT_FLAGS;
  if (isInsignia) return InsigniaBranch(key) == 3 ? CAT_STENCIL : CAT_INSIGNIA;
  if (key.starts_with(LETTER_PREFIX)) return CAT_LETTERS;
  return IsBasicShape(key) ? CAT_SHAPES : CAT_SYMBOLS;
}

// Lists the distinct countries in sorted order. ALL_COUNTRIES is put in front after the sort, so
// it holds index 0 whatever its spelling. Keys of the countries b, a and b give ALL_COUNTRIES, a,
// b, and no keys give a list of one.
std::vector<std::string> DecalPickerPopup::BuildCountryOrder(const std::vector<std::string>& insigniaKeys) {
  std::vector<std::string> countries;
  for (const std::string& key : insigniaKeys) {
    std::string country = InsigniaUnlocks::CountryOf(key);
    if (!country.empty()) countries.push_back(std::move(country));
  }
  std::ranges::sort(countries);
  // unique removes only neighbouring duplicates, so the sort has to come first.
  countries.erase(std::ranges::unique(countries).begin(), countries.end());
  countries.insert(countries.begin(), std::string(ALL_COUNTRIES));
  return countries;
}

// Turns a tab's index into a share of the scroll range from 0 to 1. With 41 entries, index 7 gives
// 0 and index 20 gives 20 / 40 = 0.5. The test on count also keeps the divisor above zero.
float DecalPickerPopup::StripPosition(int index, int count) {
  if (index < STRIP_NEAR_START || count < 2) return 0;
  return std::clamp(static_cast<float>(index) / static_cast<float>(count - 1), 0.0f, 1.0f);
}

// Lays cells out from topY downwards and counts the keys that didn't fit. With 8 to a row and 2
// rows, ten keys make rows of 8 and 2, and twenty show 16 and leave out 4. Without keys, columns
// or rows the plan is empty, which also keeps perRow from dividing by zero.
DecalPickerPopup::GridPlan DecalPickerPopup::PlanKeysGrid(int keys, float centerX, float topY, float cell, int perRow,
                                                          int maxRows) {
  GridPlan plan;
  if (perRow < 1 || maxRows < 1 || keys <= 0) return plan;
  const int shown = std::min(keys, perRow * maxRows);
  const float step = cell + GRID_GAP;
  for (int i = 0; i < shown; ++i) {
    const int row = i / perRow, column = i % perRow;
    // A short last row is centred by its own width: two cells of 46 with a gap of 6 are 98 wide,
    // so around 0 their centres are -26 and 26.
    const int inRow = std::min(perRow, shown - row * perRow);
    const float width = static_cast<float>(inRow) * cell + static_cast<float>(inRow - 1) * GRID_GAP;
    const float left = centerX - width / 2;
    plan.centers.push_back(
        {left + static_cast<float>(column) * step + cell / 2, topY - static_cast<float>(row) * step - cell / 2});
  }
  plan.leftOut = keys - shown;
  return plan;
}

void DecalPickerPopup::Start() {
  if (canvas) {
    Canvas& own = *canvas->GetOrAddComponent<Canvas>();
    own.order = POPUP_ORDER;
  }
  if (closeButton) Listen(closeButton->clicked, [this] { Destroy(Ref(Node())); });
  // OnInsigniaPicked leaves currentColor empty, and the first palette entry then stands in as the
  // selected colour.
  _selectedColor = mode && !mode->currentColor.empty() ? mode->currentColor : std::string(palette[0]);
  if (flagList) flagList->onFlagSelected = [this](std::string_view code) { OnFlagPicked(code); };
  BuildCategoryRows();
  BuildSwatches();
  if (shapesScroll) {
    // Read before SetCategory runs, because that lowers the top of the scroll for the country
    // strip and needs the original value to put it back.
    _scrollTopOffset = UiRect::Of(shapesScroll->Node()).OffsetMax();
    // A thin bar, always there, inset from the right edge.
    Ref<SceneObject> bar = shapesScroll->thumb ? Ref<SceneObject>(shapesScroll->thumb->Parent()) : Ref<SceneObject>();
    // A scroll view that already has a thumb keeps its bar, which is the thumb's parent. Either
    // way the anchors, offsets and fill below are applied.
    if (!bar) {
      bar = Ref<SceneObject>(UiRect::Create("Bar", Ref<SceneObject>(shapesScroll->Node()))->Node());
      const Ref<UiRect> thumb = UiRect::Create("Thumb", bar);
      Fill(thumb->Node(), Grey(1, 0.45f)).radius = 3;
      shapesScroll->thumb = Ref<SceneObject>(thumb->Node());
    }
    UiRect& track = UiRect::Of(*bar);
    track.SetAnchors({{1, 0}, {1, 1}});
    track.SetOffsets({-14, 6}, {-6, -6});
    Fill(*bar, Grey(1, 0.08f)).radius = 4;
    VehicleDecalPaintPanel::SetUILayerRecursively(*bar);
  }
  const std::string key = mode ? mode->currentShape : std::string();
  const auto catalog = VehicleDecalCatalog::Instance();
  const bool isInsignia = catalog && !key.empty() && catalog->IsInsignia(key);
  const int first = CategoryOf(key, isInsignia);
  // Has to be set before SetCategory, which picks a default country only when this is empty. The
  // popup thus opens on the country of the current insignia.
  if (first == CAT_INSIGNIA) _insigniaCountry = InsigniaUnlocks::CountryOf(key);
  SetCategory(first);
}

void DecalPickerPopup::OnDestroy() {
  if (onClosed) onClosed();
}

Text& DecalPickerPopup::AddLabel(SceneObject& parent, std::string_view text, float size, Color color, Align align) {
  const Ref<UiRect> rect = UiRect::Create("Label", Ref<SceneObject>(parent));
  Text& label = *rect->Node().AddComponent<Text>();
  label.wrap = false;
  label.raycastTarget = false;
  label.style.font = rowFont;
  label.style.size = size;
  label.style.align = align;
  label.color = color;
  label.SetText(text);
  return label;
}

void DecalPickerPopup::BuildCategoryRows() {
  if (!categoryList) return;
  // The index is the category number itself, so the order of categories must match the CAT_
  // constants. _rows is filled in the same order, which is how SetCategory finds the row to light.
  for (int index = 0; index < std::ssize(categories); ++index) {
    const Ref<UiRect> rect = UiRect::Create(categories[index], categoryList);
    rect->SetSizeDelta({0, ROW_HEIGHT});
    auto& element = *rect->Node().AddComponent<LayoutElement>();
    element.minSize = {0, ROW_HEIGHT};
    Row row;
    row.background = Ref(Fill(rect->Node(), rowInactiveBg));
    row.background->radius = 10;
    Text& label = AddLabel(rect->Node(), UIStrings::Get(fmt::format("Livery-{}", categories[index])), ROW_FONT_SIZE,
                           rowInactiveLabel, Align::Left);
    UiRect::Of(label.Node()).SetOffsetMin({ROW_INSET, 0});
    row.label = Ref(label);
    Listen(rect->Node().AddComponent<Button>()->clicked, [this, index] { SetCategory(index); });
    VehicleDecalPaintPanel::SetUILayerRecursively(rect->Node());
    _rows.push_back(row);
  }
}

void DecalPickerPopup::BuildSwatches() {
  if (!swatchRow) return;
  for (const std::string_view hex : palette) {
    const Ref<UiRect> rect = UiRect::Create(hex, swatchRow);
    // An entry that can't be parsed shows as white but still picks its own hex string.
    Fill(rect->Node(), Color::Parse("#" + std::string(hex)).value_or(Color::WHITE)).radius = 6;
    _swatchOutlines.emplace_back(std::string(hex), AddOutline(rect->Node(), SWATCH_OUTLINE));
    Listen(rect->Node().AddComponent<Button>()->clicked, [this, hex] { OnSwatchPicked(hex); });
    VehicleDecalPaintPanel::SetUILayerRecursively(rect->Node());
  }
  RefreshSwatches();
}

void DecalPickerPopup::RefreshSwatches() {
  for (const auto& [hex, outline] : _swatchOutlines)
    if (outline) outline->SetActive(hex == _selectedColor);
}

// Switches the popup to one category and refills what it shows. An index out of range is ignored
// and leaves the old category in place. Insignia take a path of their own that ends early, and the
// other categories undo the changes it made to the strip and the scroll.
void DecalPickerPopup::SetCategory(int index) {
  if (index < 0 || index >= std::ssize(categories)) return;
  _categoryIndex = index;
  for (int i = 0; i < std::ssize(_rows); ++i) {
    const bool on = i == index;
    if (_rows[i].background) _rows[i].background->color = on ? ROW_ACTIVE_BG : rowInactiveBg;
    if (_rows[i].label) _rows[i].label->color = on ? rowActiveLabel : rowInactiveLabel;
  }
  if (flagsContainer) flagsContainer->SetActive(index == CAT_FLAGS);
  if (shapesContainer) shapesContainer->SetActive(index != CAT_FLAGS);
  if (swatchRow) swatchRow->SetActive(index == CAT_SHAPES || index == CAT_LETTERS);
  UiRect* scroll = shapesScroll ? &UiRect::Of(shapesScroll->Node()) : nullptr;

  if (index == CAT_INSIGNIA) {
    BuildCountryStrip();
    if (_strip) _strip->SetActive(true);
    // Worked out from the saved offset, not the present one, so choosing insignia twice doesn't
    // lower the grid twice.
    if (scroll) scroll->SetOffsetMax({_scrollTopOffset.x, _scrollTopOffset.y - StripHeight});
    if (_insigniaCountry.empty()) {
      // Index 0 is ALL_COUNTRIES, so 1 is the first real country. The profile's flag takes its
      // place if that country is in the list.
      _insigniaCountry = _countryOrder.size() > 1 ? _countryOrder[1] : std::string(ALL_COUNTRIES);
      const std::string profile = GameSettings::Instance().profileFlagString.Get();
      if (!profile.empty() && std::ranges::find(_countryOrder, profile) != _countryOrder.end())
        _insigniaCountry = profile;
    }
    // Passes a copy, because SelectCountry assigns its view to _insigniaCountry and the view must
    // not point into the string being written.
    SelectCountry(std::string(_insigniaCountry), true);
    return;
  }
  if (_strip) _strip->SetActive(false);
  if (scroll) scroll->SetOffsetMax(_scrollTopOffset);
  if (index == CAT_FLAGS) return;

  ClearGrid();
  const auto catalog = VehicleDecalCatalog::Instance();
  if (!catalog) return;
  std::vector<std::string> keys;
  if (index == CAT_SHAPES || index == CAT_SYMBOLS) {
    for (const auto& entry : catalog->shapes)
      if (!entry.hidden && !entry.key.starts_with(LETTER_PREFIX) && IsBasicShape(entry.key) == (index == CAT_SHAPES))
        keys.push_back(entry.key);
    std::ranges::sort(keys);
  } else if (index == CAT_LETTERS) {
    // Letters stay in the catalogue's order, while the other lists are sorted by key.
    for (const auto& entry : catalog->shapes)
      if (!entry.hidden && entry.key.starts_with(LETTER_PREFIX)) keys.push_back(entry.key);
  } else {
    // Stencils are listed among the catalogue's insignia and told apart by branch 3. They are
    // added unlocked, without asking about a country.
    for (const auto& entry : catalog->insignia)
      if (!entry.hidden && InsigniaBranch(entry.key) == 3) keys.push_back(entry.key);
    std::ranges::sort(keys);
  }
  for (const std::string& key : keys) AddCell(key, false);
  if (shapesScroll) shapesScroll->ScrollToTop();
}

void DecalPickerPopup::ClearGrid() {
  if (shapesGrid) shapesGrid->DestroyChildren();
}

// Adds one cell to the grid, whose click depends on the lock. A locked cell is dimmed, gets a
// badge and opens the unlock dialog for its country, while an open one picks its key, as an
// insignia or as a shape.
void DecalPickerPopup::AddCell(std::string_view key, bool locked) {
  if (!shapesGrid) return;
  const auto catalog = VehicleDecalCatalog::Instance();
  const Ref<UiRect> rect = UiRect::Create(key, shapesGrid);
  Fill(rect->Node(), Grey(1, 0.06f)).radius = 8;
  const Ref<UiRect> picture = UiRect::Create("Sprite", Ref<SceneObject>(rect->Node()));
  picture->Stretch({8, 8, 8, 8});
  UiImage& image = Fill(picture->Node(), locked ? lockedCellTint : Color::WHITE);
  image.sprite = catalog ? catalog->GetShape(key) : Ref<Sprite>();
  image.preserveAspect = true;
  image.raycastTarget = false;
  if (!image.sprite) image.color = Color::CLEAR;  // an empty cell, that still chooses its key
  Button& button = *rect->Node().AddComponent<Button>();
  const std::string code = InsigniaUnlocks::CountryOf(key);
  const bool insignia = catalog && catalog->IsInsignia(key);
  if (locked) {
    AddLockBadge(rect->Node(), CELL_BADGE);
    Listen(button.clicked, [this, code] { OpenUnlockDialog(code); });
  } else {
    // The handler keeps a string of its own, since key is only a view and the lists it comes from
    // are locals of the callers.
    Listen(button.clicked,
           [this, insignia, name = std::string(key)] { insignia ? OnInsigniaPicked(name) : OnShapePicked(name); });
  }
  VehicleDecalPaintPanel::SetUILayerRecursively(rect->Node());
}

// Neither the badge nor its icon takes taps, so a tap there still reaches the button of the cell.
// ConfirmUnlock uses the returned reference to remove the badge from a tab.
Ref<SceneObject> DecalPickerPopup::AddLockBadge(SceneObject& cell, float size) {
  const Ref<UiRect> badge = Box("Lock", cell, {1, 0}, {-2, 2}, {size, size});
  Fill(badge->Node(), Grey(0, 0.6f)).raycastTarget = false;
  const Ref<UiRect> icon = UiRect::Create("Icon", Ref<SceneObject>(badge->Node()));
  icon->Stretch({3, 3, 3, 3});
  UiImage& image = Fill(icon->Node(), Color::WHITE);
  image.sprite = lockIcon;
  image.preserveAspect = true;
  image.raycastTarget = false;
  VehicleDecalPaintPanel::SetUILayerRecursively(badge->Node());
  return Ref<SceneObject>(badge->Node());
}

// Falls back in steps: the country's flag, then the first visible insignia of that country in the
// catalogue's order, then no sprite.
Ref<Sprite> DecalPickerPopup::CountrySprite(std::string_view code) {
  if (auto flag = GameAssetCatalog::GetFlag(code)) return flag;
  const auto catalog = VehicleDecalCatalog::Instance();
  if (!catalog) return {};
  for (const auto& entry : catalog->insignia)
    if (!entry.hidden && InsigniaUnlocks::CountryOf(entry.key) == code) return catalog->GetShape(entry.key);
  return {};
}

// Collects the visible markings of one country without stencils, for the previews in the unlock
// dialog. They are sorted by TypeRank, so a plain roundel leads, and the key breaks ties so that
// the order is the same each time.
std::vector<std::string> DecalPickerPopup::CountryMarkings(std::string_view code) {
  std::vector<std::string> keys;
  const auto catalog = VehicleDecalCatalog::Instance();
  if (!catalog) return keys;
  for (const auto& entry : catalog->insignia)
    if (!entry.hidden && InsigniaBranch(entry.key) != 3 && InsigniaUnlocks::CountryOf(entry.key) == code)
      keys.push_back(entry.key);
  std::ranges::sort(keys, [](const std::string& a, const std::string& b) {
    const int ra = TypeRank(a), rb = TypeRank(b);
    return ra != rb ? ra < rb : a < b;
  });
  return keys;
}

// Builds the strip once: a later call returns at once, so the tabs and _countryOrder stay in step.
// The band carries the scroll view, the masked window inside it holds the content with the tabs,
// and the track with its thumb is a second child of the band. Without a shapesContainer there is
// no strip and _countryOrder stays empty.
void DecalPickerPopup::BuildCountryStrip() {
  if (_strip || !shapesContainer) return;
  std::vector<std::string> keys;
  if (const auto catalog = VehicleDecalCatalog::Instance())
    for (const auto& entry : catalog->insignia)
      if (!entry.hidden) keys.push_back(entry.key);
  _countryOrder = BuildCountryOrder(keys);

  const Ref<UiRect> band = UiRect::Create("CountryStrip", shapesContainer);
  band->SetAnchors({{0, 1}, {1, 1}});
  band->SetPivot({0, 1});
  band->SetOffsets({0, -StripHeight}, {-STRIP_RIGHT_FREE, 0});
  Fill(band->Node(), Grey(0, 0.25f)).radius = 8;
  _strip = Ref<SceneObject>(band->Node());
  ScrollView& scroll = *band->Node().AddComponent<ScrollView>();
  scroll.horizontal = true;
  scroll.vertical = false;
  _stripScroll = Ref(scroll);

  // Rounds up so that a part-filled column counts too: 9 tabs in rows of 4 give (9 + 3) / 4 = 3
  // columns.
  const int columns = (static_cast<int>(_countryOrder.size()) + TAB_ROWS - 1) / TAB_ROWS;
  // The last column has no gap after it, hence the subtraction: 3 columns are 24 + 3 * 66 - 6 =
  // 216 wide.
  const float width = STRIP_PAD_SIDE * 2 + static_cast<float>(columns) * (TAB_SIZE.x + TAB_GAP) - TAB_GAP;
  const Ref<UiRect> window = UiRect::Create("Window", _strip);
  window->Stretch({0, 0, 0, 20});
  window->Node().AddComponent<Mask>();
  const Ref<UiRect> content = UiRect::Create("Tabs", Ref<SceneObject>(window->Node()));
  content->SetAnchors({{0, 0}, {0, 1}});
  content->SetPivot({0, 1});
  content->SetOffsets({0, 0}, {width, 0});
  scroll.content = Ref<SceneObject>(content->Node());
  const Ref<UiRect> track = Box("ScrollTrack", band->Node(), {0.5f, 0}, {0, 4}, {0, 6});
  track->SetAnchors({{0, 0}, {1, 0}});
  track->SetOffsets({STRIP_PAD_SIDE, 4}, {-STRIP_PAD_SIDE, 10});
  Fill(track->Node(), Grey(1, 0.08f)).radius = 3;
  const Ref<UiRect> thumb = UiRect::Create("Thumb", Ref<SceneObject>(track->Node()));
  Fill(thumb->Node(), Grey(1, 0.45f)).radius = 3;
  scroll.thumb = Ref<SceneObject>(thumb->Node());

  for (int i = 0; i < std::ssize(_countryOrder); ++i) {
    const std::string& code = _countryOrder[i];
    // Tabs run down a column before the next one begins: index 5 is column 1, row 1, and is placed
    // at x = 12 + 66 = 78 and y = -8 - 46 = -54.
    const int column = i / TAB_ROWS, row = i % TAB_ROWS;
    const Ref<UiRect> rect = Box(code, content->Node(), {0, 1},
                                 {STRIP_PAD_SIDE + static_cast<float>(column) * (TAB_SIZE.x + TAB_GAP),
                                  -STRIP_PAD_TOP - static_cast<float>(row) * (TAB_SIZE.y + TAB_GAP)},
                                 TAB_SIZE);
    Tab tab{.code = code};
    // This tab gets neither image nor badge, so code that goes through _tabs has to test both
    // references.
    if (code == ALL_COUNTRIES) {
      Fill(rect->Node(), Grey(0.32f));
      AddLabel(rect->Node(), UIStrings::Get("Hub-All"), 20, Color::WHITE, Align::Center);
    } else {
      tab.image = Ref(Fill(rect->Node(), Color::WHITE));
      tab.image->sprite = CountrySprite(code);
      tab.image->preserveAspect = true;
      if (!InsigniaUnlocks::IsUnlocked(code)) tab.badge = AddLockBadge(rect->Node(), TAB_BADGE);
    }
    tab.outline = AddOutline(rect->Node(), TAB_OUTLINE);
    Listen(rect->Node().AddComponent<Button>()->clicked, [this, code] { SelectCountry(code, false); });
    _tabs.push_back(std::move(tab));
  }
  VehicleDecalPaintPanel::SetUILayerRecursively(band->Node());
}

// Makes a country the current one, lights its tab and refills the grid. scroll is true when the
// popup makes the choice, to bring the tab into view, and false for a tap, where the tab is
// already under the finger and the strip shouldn't jump.
void DecalPickerPopup::SelectCountry(std::string_view code, bool scroll) {
  _insigniaCountry = code;
  for (const Tab& tab : _tabs) {
    const bool chosen = tab.code == code;
    if (tab.outline) tab.outline->SetActive(chosen);
    if (tab.image) tab.image->color = chosen ? Color::WHITE : tabDimmed;
  }
  const auto at = std::ranges::find(_countryOrder, code);
  if (scroll && _stripScroll && at != _countryOrder.end() && _countryOrder.size() > 1) {
    // The strip may have been built just before this, so pending layout is settled first for
    // Range() to reflect its real sizes.
    Layout::Flush();
    const float position = StripPosition(static_cast<int>(at - _countryOrder.begin()), std::ssize(_countryOrder));
    _stripScroll->SetOffset({_stripScroll->Range().x * position, 0});
  }
  FillInsignia();
}

void DecalPickerPopup::FillInsignia() {
  ClearGrid();
  const auto catalog = VehicleDecalCatalog::Instance();
  if (!catalog) return;
  const bool all = _insigniaCountry == ALL_COUNTRIES;
  std::vector<std::string> keys;
  for (const auto& entry : catalog->insignia)
    if (!entry.hidden && InsigniaBranch(entry.key) != 3 &&
        (all || InsigniaUnlocks::CountryOf(entry.key) == _insigniaCountry))
      keys.push_back(entry.key);
  // Gives the country's place in the strip, which matters for sorting only when all countries are
  // shown. A country that isn't in the list gets the end position, so its keys come last.
  const auto place = [this](const std::string& key) {
    const auto at = std::ranges::find(_countryOrder, InsigniaUnlocks::CountryOf(key));
    return at - _countryOrder.begin();
  };
  std::ranges::sort(keys, [&](const std::string& a, const std::string& b) {
    const auto pa = place(a), pb = place(b);
    if (pa != pb) return pa < pb;
    const int ra = TypeRank(a), rb = TypeRank(b);
    return ra != rb ? ra < rb : a < b;
  });
  // The lock is asked for afresh on each fill, so calling this again after an unlock is enough to
  // open the cells.
  for (const std::string& key : keys) AddCell(key, !InsigniaUnlocks::IsUnlocked(InsigniaUnlocks::CountryOf(key)));
  if (shapesScroll) shapesScroll->ScrollToTop();
}

Ref<SceneObject> DecalPickerPopup::AddImage(SceneObject& parent, std::string_view name, Ref<Sprite> sprite, Vec2 center,
                                            Vec2 size) {
  const Ref<UiRect> rect = Box(name, parent, {0.5f, 0.5f}, center, size);
  UiImage& image = Fill(rect->Node(), sprite ? Color::WHITE : Color::CLEAR);
  image.sprite = sprite;
  image.preserveAspect = true;
  image.raycastTarget = false;
  return Ref<SceneObject>(rect->Node());
}

void DecalPickerPopup::BuildKeysGrid(const std::vector<std::string>& keys, float centerX, float topY, float cell,
                                     int perRow, int maxRows) {
  if (!_dialog.preview) return;
  const auto catalog = VehicleDecalCatalog::Instance();
  const GridPlan plan = PlanKeysGrid(std::ssize(keys), centerX, topY, cell, perRow, maxRows);
  // The centres run in the order of the keys, so one index serves both lists. Keys past the end of
  // the plan are the ones counted in leftOut.
  for (int i = 0; i < std::ssize(plan.centers); ++i)
    AddImage(*_dialog.preview, keys[i], catalog ? catalog->GetShape(keys[i]) : Ref<Sprite>(), plan.centers[i],
             {cell, cell});
  if (plan.leftOut <= 0) return;
  Text& more = AddLabel(*_dialog.preview, UIStrings::FormatValues("Livery-More", {std::to_string(plan.leftOut)}), 20,
                        GREY_TEXT, Align::Center);
  UiRect::Of(more.Node())
      .Place({0.5f, 0.5f}, {centerX, topY - static_cast<float>(maxRows) * (cell + GRID_GAP) + cell / 2}, {400, 30});
}

// Builds the dialog for one locked country. _dialog.root marks it as open, so a second call does
// nothing until CloseUnlockDialog has run. An empty code, from a key without a country, is ignored
// too.
void DecalPickerPopup::OpenUnlockDialog(std::string_view code) {
  if (_dialog.root || code.empty()) return;
  const Ref<UiRect> layer = UiRect::Create("UnlockDialog", Ref<SceneObject>(canvas ? *canvas : Node()));
  _dialog.root = Ref<SceneObject>(layer->Node());
  Canvas& over = *layer->Node().AddComponent<Canvas>();
  over.order = POPUP_ORDER + 1;
  Fill(layer->Node(), Grey(0, 0.65f));
  layer->Node().AddComponent<Button>();  // catches every tap
  const Ref<UiRect> box = Box("Box", layer->Node(), {0.5f, 0.5f}, {}, {700, 480});
  Fill(box->Node(), Grey(0.16f)).radius = 16;
  _dialog.box = Ref<SceneObject>(box->Node());
  // The pictures get a node of their own so that ConfirmUnlock can replace them without touching
  // the text and the buttons.
  _dialog.preview = Ref<SceneObject>(UiRect::Create("Preview", _dialog.box)->Node());
  AddImage(*_dialog.preview, "Flag", CountrySprite(code), {0, 175}, {96, 64});
  BuildKeysGrid(CountryMarkings(code), 0, 105, 46, 8, 2);

  const auto text = [this](std::string_view words, float size, Color color, float y) {
    Text& label = AddLabel(*_dialog.box, words, size, color, Align::Center);
    UiRect::Of(label.Node()).Place({0.5f, 0.5f}, {0, y}, {680, 40});
    return Ref(label);
  };
  _dialog.message = text(UIStrings::Get("Livery-UnlockMarkings"), 26, Color::WHITE, -25);
  _dialog.line = text(UIStrings::FormatValues("Livery-BonusCountries", {std::to_string(InsigniaUnlocks::BonusPerAd),
                                                                        std::to_string(InsigniaUnlocks::AdsUsedToday()),
                                                                        std::to_string(InsigniaUnlocks::DailyAdLimit)}),
                      20, GREY_TEXT, -70);
  const auto button = [this](std::string_view name, std::string_view labelKey, float x) {
    const Ref<UiRect> rect = Box(name, *_dialog.box, {0.5f, 0.5f}, {x, -165}, {150, 52});
    Fill(rect->Node(), Grey(0.22f)).radius = 10;
    Text& words = AddLabel(rect->Node(), UIStrings::Get(labelKey), 26, Color::WHITE, Align::Center);
    return std::pair{Ref(*rect->Node().AddComponent<Button>()), Ref(words)};
  };
  const auto [cancel, cancelLabel] = button("Cancel", "Menu-Cancel", -90);
  _dialog.cancelLabel = cancelLabel;
  Listen(cancel->clicked, &DecalPickerPopup::CloseUnlockDialog);
  const auto [unlock, unlockLabel] = button("Unlock", "Livery-Unlock", 90);
  _dialog.unlockButton = Ref<SceneObject>(unlock->Node());
  Listen(unlock->clicked, [this, country = std::string(code)] { ConfirmUnlock(country); });
  // With the day's limit used up, the same dialog becomes a notice: the unlock button is hidden,
  // and cancel reads as OK but still just closes.
  if (InsigniaUnlocks::AdsUsedToday() >= InsigniaUnlocks::DailyAdLimit) {
    _dialog.message->SetText(UIStrings::Get("Livery-LimitReached"));
    _dialog.line->SetText(UIStrings::Get("Livery-ComeBack"));
    _dialog.unlockButton->SetActive(false);
    _dialog.cancelLabel->SetText(UIStrings::Get("Menu-OK"));
  }
  VehicleDecalPaintPanel::SetUILayerRecursively(layer->Node());
}

// Resetting the whole struct also empties root, which is what lets OpenUnlockDialog run again.
void DecalPickerPopup::CloseUnlockDialog() {
  if (_dialog.root) Destroy(_dialog.root);
  _dialog = {};
}

// Unlocks the country and its bonus countries, saves, and then updates the tabs, the grid and the
// dialog. The limit is tested before anything changes, so a refused attempt alters only the
// dialog's line.
void DecalPickerPopup::ConfirmUnlock(std::string_view code) {
  if (InsigniaUnlocks::AdsUsedToday() >= InsigniaUnlocks::DailyAdLimit) {
    if (_dialog.line) _dialog.line->SetText(UIStrings::Get("Livery-LimitReachedLine"));
    return;
  }
  InsigniaUnlocks::Unlock(code);
  InsigniaUnlocks::RecordAdUse();
  // The chosen country goes in first and the bonus ones follow, so it leads both the flags and the
  // markings in the preview.
  std::vector<std::string> unlocked{std::string(code)};
  for (std::string& bonus : InsigniaUnlocks::UnlockRandomBonus(InsigniaUnlocks::BonusPerAd, code))
    unlocked.push_back(std::move(bonus));
  if (Velkor::Instance) Velkor::Instance->Save(true);

  // Each tab is asked for its own state, so the badges of the bonus countries go as well.
  for (Tab& tab : _tabs)
    if (tab.badge && InsigniaUnlocks::IsUnlocked(tab.code)) {
      Destroy(tab.badge);
      tab.badge = {};
    }
  if (_categoryIndex == CAT_INSIGNIA) FillInsignia();
  if (!_dialog.root) return;
  Destroy(_dialog.preview);
  _dialog.preview = Ref<SceneObject>(UiRect::Create("Preview", _dialog.box)->Node());
  std::vector<std::string> markings;
  const float spacing = 110;
  // Centres the row of flags on 0: three countries stand at -110, 0 and 110. The list holds at
  // least the chosen country, so size() - 1 can't wrap round.
  const float left = -spacing * static_cast<float>(unlocked.size() - 1) / 2;
  for (int i = 0; i < std::ssize(unlocked); ++i) {
    AddImage(*_dialog.preview, unlocked[i], CountrySprite(unlocked[i]), {left + spacing * static_cast<float>(i), 175},
             {76, 50});
    for (std::string& key : CountryMarkings(unlocked[i])) markings.push_back(std::move(key));
  }
  BuildKeysGrid(markings, 0, 110, 42, 8, 3);
  _dialog.message->SetText(UIStrings::Get("Livery-Unlocked"));
  _dialog.line->SetText("");
  // With this button hidden, the dialog can't be used for a second unlock and can only be closed.
  _dialog.unlockButton->SetActive(false);
  _dialog.cancelLabel->SetText(UIStrings::Get("Menu-OK"));
  VehicleDecalPaintPanel::SetUILayerRecursively(*_dialog.root);
}

// Clearing the shape is what marks the choice as a flag: CategoryOf reads an empty key as
// CAT_FLAGS when a popup next opens.
void DecalPickerPopup::OnFlagPicked(std::string_view key) {
  if (mode) {
    mode->currentFlag = key;
    mode->currentShape.clear();
  }
  if (onPicked) onPicked();
  Destroy(Ref(Node()));
}

void DecalPickerPopup::OnShapePicked(std::string_view key) {
  if (mode) {
    mode->currentShape = key;
    mode->currentColor = _selectedColor;
  }
  // Called once mode holds the new choice, so the callback can read it there, and before the popup
  // is destroyed.
  if (onPicked) onPicked();
  Destroy(Ref(Node()));
}

void DecalPickerPopup::OnInsigniaPicked(std::string_view key) {
  if (mode) {
    mode->currentShape = key;
    mode->currentColor.clear();
  }
  if (onPicked) onPicked();
  Destroy(Ref(Node()));
}

// Applies a colour without closing the popup, and so calls onChanged, not onPicked. The colour is
// also kept in _selectedColor, which OnShapePicked stores along with the next shape.
void DecalPickerPopup::OnSwatchPicked(std::string_view hex) {
  _selectedColor = hex;
  if (mode) {
    mode->currentColor = hex;
    mode->SetSelectedColor(hex);
  }
  RefreshSwatches();
  if (onChanged) onChanged();
}

}  // namespace velkor
