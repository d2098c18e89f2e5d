// The list of the livery's stamps, beside the vehicle: a header with the livery's country and its count, a row for each
// stamp that selects it and moves it up or down the order, and the button that adds one.

#include <algorithm>
#include <cmath>

#include "engine/base/text.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/livery/vehicle_decal_paint_mode.h"
#include "game/livery/vehicle_decal_paint_panel.h"
#include "game/livery/vehicle_decal_paintable.h"
#include "game/menus/widgets/thin_scrollbar.h"
#include "game/menus/widgets/ui_strings.h"

namespace velkor {
namespace {

// Builds the stamp list from the paint mode's state and fits it into the panel's height.
// BuildListFrame makes the lasting parts, the header and scrollbar; RefreshList then throws the
// rows away and builds them anew, and LayoutList places the frame, the bar and the add button
// around them. RefreshListHighlight is the lighter path, which recolours the existing rows and
// scrolls to the selected one. Rows carry their stamp's index, so a change in the stamps' count or
// order needs the full rebuild.
constexpr float HEADER_FLAG_X = 12;
constexpr Vec2 HEADER_FLAG_SIZE{66, 44};
constexpr float HEADER_CODE_X = 90;
constexpr float HEADER_COUNTRY_WIDTH = 200;
constexpr float HEADER_COUNT_RIGHT = 14;
constexpr Color NO_FLAG_TINT{1, 1, 1, 0.25f};
constexpr Color NO_COUNTRY_TEXT{1, 1, 1, 0.45f};

constexpr float ICON_X = 38;
constexpr float ICON_SIZE = 48;
constexpr float LABEL_X = 76;
constexpr float LABEL_RIGHT = 100;
// Equals LABEL_X + LABEL_RIGHT, 76 + 100; a change to either must be made here too, or
// FittedFontSize works with the wrong room.
constexpr float ROW_LABEL_ROOM = 176;  ///< of the content's width taken by the icon and the move buttons
constexpr float MOVE_SIZE = 40;
// Centres of the move buttons, measured from the row's right edge. At 40 wide they cover -90 to
// -50 and -46 to -6, within the 100 that LABEL_RIGHT keeps free.
constexpr float MOVE_UP_X = -70;
constexpr float MOVE_DOWN_X = -26;
constexpr float DIMMED = 0.25f;
// ListRowHeight + ListAddGap, 64 + 8.
constexpr float ADD_BUTTON_ROOM = 72;  ///< the add button and its gap under the list

Text& AddText(SceneObject& parent, std::string_view name, Font font, float size, Align align) {
  const Ref<UiRect> rect = UiRect::Create(name, Ref<SceneObject>(parent));
  Text& text = *rect->Node().AddComponent<Text>();
  text.wrap = false;
  // Texts let clicks through, so that the button beneath them gets the click.
  text.raycastTarget = false;
  text.style.font = font;
  text.style.size = size;
  text.style.align = align;
  return text;
}

/// Spans the parent's height from `left` to `right` before its right edge.
void SpanAcross(UiRect& rect, float left, float right) {
  rect.SetAnchors({{0, 0}, {1, 1}});
  // The right offset is negative as it runs inward: 76 and 100 in a row 340 wide leave 164 for the
  // label.
  rect.SetOffsets({left, 0}, {-right, 0});
}

}  // namespace

float VehicleDecalPaintPanel::ListContentHeight(int rows) {
  // There is one gap fewer than rows: 3 rows take 3 * 68 - 4 = 200. Without the test, no rows
  // would give -4.
  return rows >= 1 ? static_cast<float>(rows) * (ListRowHeight + ListRowGap) - ListRowGap : 0;
}

// Scrolls no further than needed. Row 5 spans 340 to 404, so a view of 300 at offset 0 moves to
// 104; row 1, above a view at offset 200, moves it to 68; a row in full view leaves the offset as
// it is.
float VehicleDecalPaintPanel::RevealOffset(int index, float offset, float viewHeight) {
  const float top = static_cast<float>(index) * (ListRowHeight + ListRowGap);
  if (top < offset) return top;
  if (top + ListRowHeight > offset + viewHeight) return top + ListRowHeight - viewHeight;
  return offset;
}

float VehicleDecalPaintPanel::FittedFontSize(float contentWidth, float preferredWidth, float size) {
  const float room = contentWidth - ROW_LABEL_ROOM;
  // A content width not yet laid out can leave no room at all; the size then stays as given
  // instead of dropping to the minimum.
  if (room <= 0 || room >= preferredWidth) return size;
  // Scales the size by room over width: 164 of room for a label 200 wide at size 26 gives 21.3, so
  // 21. At 300 wide it would be 14, which ListMinFontSize lifts to 20, and the label may then
  // still overrun.
  return std::max(std::floor(room * size / preferredWidth), ListMinFontSize);
}

// Each call creates another scrollbar and header, so this belongs to setup and not to a refresh.
void VehicleDecalPaintPanel::BuildListFrame() {
  if (!listPanel) return;
  listPanel->SetAnchors(Anchors::At({0, 1}));
  listPanel->SetPivot({0, 1});
  if (listScroll) {
    const Ref<UiRect> bar = ThinScrollbar::Create(listPanel->Node());
    bar->SetOffsets({-ListScrollbarWidth, 0}, {0, 0});
    listScroll->thumb = ThinScrollbar::HandleOf(*bar);
  }
  BuildHeader();
  if (addDecalButton) {
    UiRect& add = UiRect::Of(addDecalButton->Node());
    add.SetAnchors(Anchors::At({0, 1}));
    add.SetPivot({0, 1});
    add.SetSizeDelta({ListWidth, ListRowHeight});
  }
}

void VehicleDecalPaintPanel::BuildHeader() {
  if (!listPanel || !listPanel->Node().Parent()) return;
  // The header is the list's sibling and not its child, because LayoutList deactivates the list
  // panel when there are no stamps and the header must stay.
  SceneObject& parent = *listPanel->Node().Parent();
  const Ref<UiRect> header = UiRect::Create("List Header", Ref<SceneObject>(parent));
  // Takes the list's own index, so that siblings which come after the list also come after the
  // header.
  header->Node().SetSiblingIndex(listPanel->Node().SiblingIndex());
  header->SetAnchors(Anchors::At({0, 1}));
  header->SetPivot({0, 1});
  header->SetAnchoredPosition({ListLeft, -ListTop});
  header->SetSizeDelta({ListWidth, ListHeaderHeight});
  header->Node().AddComponent<UiImage>()->color = headerColor;
  _header = Ref<SceneObject>(header->Node());

  const Ref<UiRect> country = UiRect::Create("Country", _header);
  country->SetAnchors({{0, 0}, {0, 1}});
  country->SetPivot({0, 0.5f});
  country->SetOffsets({0, 0}, {HEADER_COUNTRY_WIDTH, 0});
  const Ref<UiImage> area = country->Node().AddComponent<UiImage>();
  // Invisible but still there to be clicked; the flag and the code above it ignore clicks, which
  // makes the whole strip one button.
  area->color = Color::CLEAR;
  const Ref<UiRect> flag = UiRect::Create("Flag", Ref<SceneObject>(country->Node()));
  flag->Place({0, 0.5f}, {HEADER_FLAG_X, 0}, HEADER_FLAG_SIZE);
  UiImage& flagImage = *flag->Node().AddComponent<UiImage>();
  flagImage.preserveAspect = true;
  flagImage.raycastTarget = false;
  _headerFlagImage = Ref(flagImage);
  Button& button = *country->Node().AddComponent<Button>();
  // The clear area is the face, so that the flag of a livery whose country cannot change is not dimmed.
  button.face = Ref<Graphic>(area);
  button.navigable = false;
  _headerCountryButton = Ref(button);
  Listen(button.clicked, &VehicleDecalPaintPanel::OnCountryClicked);

  Text& code = AddText(country->Node(), "Code", listFont, ListFontSize, Align::Left);
  SpanAcross(UiRect::Of(code.Node()), HEADER_CODE_X, 0);
  _headerCodeText = Ref(code);
  Text& count = AddText(*_header, "Count", listFont, ListFontSize, Align::Right);
  SpanAcross(UiRect::Of(count.Node()), HEADER_COUNTRY_WIDTH, HEADER_COUNT_RIGHT);
  _headerCountText = Ref(count);
}

void VehicleDecalPaintPanel::RefreshHeader() {
  // BuildHeader sets the header and its parts together, so testing `_header` covers the images and
  // texts used below.
  if (!_mode || !_header) return;
  const VehicleDecalPaintMode& mode = *_mode;
  const std::string country = mode.Country();
  if (country.empty()) {
    _headerFlagImage->sprite = {};
    _headerFlagImage->color = NO_FLAG_TINT;
    _headerCodeText->SetText(UIStrings::Get("Livery-Country"));
    _headerCodeText->color = NO_COUNTRY_TEXT;
  } else {
    _headerFlagImage->sprite = GameAssetCatalog::GetFlag(country);
    _headerFlagImage->color = Color::WHITE;
    _headerCodeText->SetText(ToUpper(country));
    _headerCodeText->color = countColor;
  }
  _headerCountryButton->interactable = !mode.IsLocked();
  const int stamps = mode.StampCount();
  _headerCountText->color = stamps >= VehicleDecalPaintMode::MaxStamps ? fullCountColor : metaTextColor;
  // Tested before the count, so a locked livery says that it is view-only even when it has no
  // stamps.
  if (mode.IsLocked()) {
    _headerCountText->SetText(UIStrings::Get("Livery-ViewOnly"));
  } else if (stamps == 0) {
    _headerCountText->SetText("");
  } else {
    _headerCountText->SetText(std::to_string(stamps) + " / " + std::to_string(VehicleDecalPaintMode::MaxStamps));
  }
}

void VehicleDecalPaintPanel::RefreshList() {
  // Runs before the test for a mode, so that the toolbar is also brought up to date when there is
  // none.
  RefreshToolbar();
  // At once, so that the layout that follows sees only the new rows.
  if (listContent) {
    // From the last to the first, as each removal would shift the indices of the children after
    // it.
    for (int i = listContent->ChildCount() - 1; i >= 0; --i) DestroyImmediate(listContent->Child(i));
  }
  // These point at images of the rows just destroyed and must be emptied before BuildRow appends
  // the new ones.
  rowIcons.clear();
  rowBackgrounds.clear();
  if (!_mode) return;
  RefreshHeader();
  for (int i = 0; i < _mode->StampCount(); ++i) BuildRow(i);
  if (listContent) SetUILayerRecursively(*listContent);
  LayoutList();
}

void VehicleDecalPaintPanel::BuildRow(int index) {
  const DecalStamp* stamp = _mode ? _mode->GetStamp(index) : nullptr;
  if (!stamp || !listContent) return;
  const Ref<UiRect> rect = UiRect::Create("Row " + std::to_string(index), listContent);
  rect->SetSizeDelta({0, ListRowHeight});
  rect->Node().AddComponent<LayoutElement>()->minSize = {0, ListRowHeight};
  const Ref<UiImage> background = rect->Node().AddComponent<UiImage>();
  background->color = RowColor(index);
  Button& select = *rect->Node().AddComponent<Button>();
  select.navigable = false;
  // The index is captured by value and fits only the present order of stamps. The mode is tested
  // at the click, since it may be gone by then.
  Listen(select.clicked, [this, index] {
    if (_mode) _mode->Select(index);
  });

  const Ref<UiRect> icon = UiRect::Create("Icon", Ref<SceneObject>(rect->Node()));
  icon->Place({0, 0.5f}, {ICON_X, 0}, {ICON_SIZE, ICON_SIZE});
  icon->SetPivot({0.5f, 0.5f});
  const Ref<UiImage> picture = icon->Node().AddComponent<UiImage>();
  picture->sprite = VehicleDecalPaintable::LoadDecalSprite(*stamp);
  picture->color = stamp->Tint();
  picture->preserveAspect = true;
  picture->raycastTarget = false;

  // A shape is numbered from one, so index 2 with the shape "Circle" reads "3. Circle"; other
  // stamps show their flag in capitals, "fr" as "FR".
  const std::string name = stamp->IsShape() ? std::to_string(index + 1) + ". " + stamp->shape : ToUpper(stamp->flag);
  Text& label = AddText(rect->Node(), "Label", listFont, ListFontSize, Align::Left);
  label.color = Color::WHITE;
  label.SetText(name);
  SpanAcross(UiRect::Of(label.Node()), LABEL_X, LABEL_RIGHT);
  // The width has to be measured with the text set and still at ListFontSize, as the fitted size
  // is scaled from that pair.
  label.style.size = FittedFontSize(UiRect::Of(*listContent).Width(), label.PreferredWidth(), ListFontSize);

  if (!_mode->IsLocked()) {
    // The helper borrows this call's locals and is used only within it; the click handler outlives
    // the call, so it copies index and direction.
    const auto addMove = [&](std::string_view which, float x, const Ref<Sprite>& sprite, int direction, bool usable) {
      const Ref<UiRect> move = UiRect::Create(which, Ref<SceneObject>(rect->Node()));
      move->Place({1, 0.5f}, {x, 0}, {MOVE_SIZE, MOVE_SIZE});
      move->SetPivot({0.5f, 0.5f});
      UiImage& image = *move->Node().AddComponent<UiImage>();
      image.sprite = sprite;
      image.preserveAspect = true;
      image.color = {1, 1, 1, usable ? 1 : DIMMED};
      // A move that is not possible stays as a dimmed picture without a button, and a click on it
      // falls through and selects the row.
      image.raycastTarget = usable;
      if (!usable) return;
      Button& button = *move->Node().AddComponent<Button>();
      button.navigable = false;
      Listen(button.clicked, [this, index, direction] {
        if (_mode) _mode->MoveStamp(index, direction);
      });
    };
    // Up means towards index 0. The first row cannot go up nor the last one down, so a single
    // stamp has both dimmed.
    addMove("Move Up", MOVE_UP_X, moveUpIcon, -1, index > 0);
    addMove("Move Down", MOVE_DOWN_X, moveDownIcon, +1, index < _mode->StampCount() - 1);
  }
  // Appended in building order, so entry i belongs to stamp i only while rows are built from 0
  // upwards with none skipped.
  rowBackgrounds.push_back(background);
  rowIcons.push_back(picture);
}

void VehicleDecalPaintPanel::LayoutList() {
  if (!listPanel || !_mode) return;
  const int stamps = _mode->StampCount();
  const bool addShown = addDecalButton && addDecalButton->Node().IsActiveSelf();
  const float panelHeight = panelRoot ? UiRect::Of(*panelRoot).Height() : 0;
  // Takes off the top, the bottom inset, the header with its gap and the add button. A panel 1080
  // high leaves 1080 - 185 - 40 - 68 - 72 = 715: ten rows, 676, fit, while eleven, 744, scroll.
  // The header counts here as ListRowHeight, which holds while ListHeaderHeight is equal to it.
  const float available =
      panelHeight - ListTop - ListBottomInset - (ListRowHeight + ListRowGap) - (addShown ? ADD_BUTTON_ROOM : 0);
  const float content = ListContentHeight(stamps);
  // The floor at zero covers a panel too low for the list, or no panel root, where `available` is
  // negative.
  _listViewHeight = std::max(0.0f, std::min(content, available));
  const float top = ListTop + ListHeaderHeight + ListRowGap;
  listPanel->SetAnchoredPosition({ListLeft, -top});
  listPanel->SetSizeDelta({ListWidth, _listViewHeight});
  listPanel->Node().SetActive(stamps > 0);
  // The bar shows only when the rows outgrow the frame, and the rows take its place otherwise.
  const bool scrolls = content > _listViewHeight + 0.5f;
  if (listScroll) {
    UiRect& window = UiRect::Of(listScroll->Node());
    window.Stretch({0, scrolls ? ListScrollbarWidth + ListScrollbarGap : 0, 0, 0});
    if (const auto bar = listPanel->Node().FindChild("VScrollbar")) bar->SetActive(scrolls);
  }
  if (addDecalButton) {
    UiRect& add = UiRect::Of(addDecalButton->Node());
    // With no stamps the button stands where the first row would, at 253; under three rows it
    // moves to 253 + 200 + 8 = 461.
    add.SetAnchoredPosition({ListLeft, stamps == 0 ? -top : -(top + _listViewHeight + ListAddGap)});
  }
  // The layout is settled first, so that the scroll to the selected row works on the new rows'
  // size.
  Layout::Rebuild(listPanel->Node());
  RevealSelectedRow();
}

void VehicleDecalPaintPanel::RevealSelectedRow() {
  if (!_mode || !_mode->HasSelection() || !listScroll) return;
  // Nothing to reveal when the rows fit the frame.
  if (ListContentHeight(_mode->StampCount()) <= _listViewHeight) return;
  const Vec2 offset = listScroll->Offset();
  const float wanted = RevealOffset(_mode->SelectedIndex, offset.y, _listViewHeight);
  if (wanted != offset.y) listScroll->SetOffset({offset.x, wanted});
}

Color VehicleDecalPaintPanel::RowColor(int index) const {
  if (_mode && index == _mode->SelectedIndex) return rowSelectedColor;
  return index % 2 == 0 ? rowEvenColor : rowOddColor;
}

void VehicleDecalPaintPanel::RefreshListHighlight() {
  // Recomputes the rows' colours without tracking which was selected before, so a row that loses
  // the selection gets its even or odd shade back.
  for (int i = 0; i < std::ssize(rowBackgrounds); ++i) {
    if (rowBackgrounds[i]) rowBackgrounds[i]->color = RowColor(i);
  }
  RevealSelectedRow();
}

}  // namespace velkor
