// The hub screen's list: which call each tab makes, the filters, the pages, the cards in their grid, the genre chips,
// the search, the sort menu, the sensitive chip and the messages of a list that is loading, empty or failed.

#include <algorithm>

#include "engine/base/text.h"
#include "engine/render/texture.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "engine/ui/widgets/text_field.h"
#include "game/community/screens/ugc_hub_screen.h"
#include "game/community/screens/ugc_hub_widgets.h"
#include "game/community/ugc_service.h"
#include "game/menus/popups/file_list_popup.h"
#include "game/menus/widgets/ui_strings.h"

namespace velkor::community {

using ugc_hub::Colour;
using ugc_hub::DestroyAll;
using ugc_hub::Show;

namespace {

// NOLINTBEGIN(readability-identifier-naming)
constexpr int CHIP_FONT_SIZE = 20;
constexpr float SENSITIVE_CHIP_WIDTH = 150;
constexpr float TEXT_CARD_MARGIN = 16;
constexpr float SORT_ENTRY_INSET = 16;
constexpr float SCROLL_PAGING_EDGE = 0.05f;  ///< of the normalised range, from the bottom
// NOLINTEND(readability-identifier-naming)

bool Approximately(float a, float b) {
  // Compares with a tolerance that grows with the larger value: around a width of 1000 the two may
  // differ by just under 0.001. The tiny absolute floor keeps two zeros equal, since the test is a
  // strict less-than.
  return std::abs(a - b) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::min());
}

}  // namespace

std::span<const SortEntry> UgcHubScreen::SortTable() const {
  if (_kind == ContentKind::Livery) return LIVERY_SORTS;
  return MISSION_SORTS;
}

// Returns a reference to the index of the kind on show, so the sort menu can write its choice
// through it while missions and liveries each remember their own. The clamp brings an index back
// into the table before it is used: with three entries, 5 becomes 2 and -1 becomes 0.
int& UgcHubScreen::CurrentSortIndex() {
  int& index = _kind == ContentKind::Livery ? _liverySortIndex : _sortIndex;
  index = std::clamp(index, 0, static_cast<int>(SortTable().size()) - 1);
  return index;
}

bool UgcHubScreen::IsCompatible(const UgcItem& item) const {
  return _kind == ContentKind::Livery ? UgcService::IsLiveryFormatCompatible(item)
                                      : UgcService::IsMissionFormatCompatible(item);
}

// --- Filling the list ----------------------------------------------------------------------------------------------

void UgcHubScreen::StartFill(bool append) {
  if (!append) _loadedItems.clear();
  StartTask(FillTabList(append));
}

// Runs as a task that a newer fill may overtake. Begin hands out a sequence number, and after the
// waits the task compares it with the current one, so an older answer that arrives late does not
// overwrite a newer list. Each tab leaves its outcome in result, and the error or the items are
// shown in one place at the end.
Task<> UgcHubScreen::FillTabList(bool append) {
  const int seq = _paging.Begin(append);
  const auto service = UgcService::Instance;
  if (!service) {
    ShowMessageRow(UIStrings::Get("Hub-NotAvailable"));
    co_return;
  }
  // The gallery's entries are already in memory, so it is filled at once, without a loading
  // message, the config or a request for a page.
  if (_kind == ContentKind::Gallery) co_return FillGallery();
  // An appended page keeps the cards on show while it loads; the message row would clear them.
  if (!append) ShowMessageRow(UIStrings::Get("Hub-Loading"));

  co_await EnsureConfig();
  // While the task waited, a newer fill may have begun, the screen may have been closed or the
  // service may have gone, so all three are tested again before anything is touched.
  if (!_paging.IsCurrent(seq) || !IsActiveAndEnabled() || !service) co_return;

  UgcResult<std::vector<UgcItem>> result;
  switch (_tab) {
    case HubTab::MyUploads: {
      const bool signedUp = co_await service->IsSignedUp();
      if (!_paging.IsCurrent(seq) || !IsActiveAndEnabled() || !service) co_return;
      if (!signedUp) {
        ShowMessageRow(ErrorText(std::string(UgcService::SIGN_UP_TO_UPLOAD)));
        co_return;
      }
      result = co_await service->GetMyUploads();
      const bool liveries = _kind == ContentKind::Livery;
      // Keeps only the uploads of the kind this screen shows. With liveries on show, a mission
      // gives false != true and is erased.
      std::erase_if(result.value,
                    [liveries](const UgcItem& item) { return UgcService::IsLiveryItem(item) != liveries; });
      break;
    }
    case HubTab::Browse: {
      // Holds OnListScrolled back from asking for the same page again while this one is under way.
      _paging.pageLoading = true;
      auto page = co_await FetchPage(service.Get(), SortTable()[CurrentSortIndex()].sort, _paging.nextToken);
      // A page asked for by a fill that is no longer the last one changes nothing, its paging least of all.
      if (!_paging.Accept(seq, page.error ? nullptr : &page.value)) co_return;
      // Accept has read the page by now, so its items can be moved out; moved earlier, the paging
      // would be handed an emptied page.
      result = {page.error, std::move(page.value.Items)};
      break;
    }
    case HubTab::Featured: {
      result = co_await service->GetFeaturedMissions(ExcludeSensitive());
      // The featured call takes no genre, so the chosen one is applied here to what came back;
      // with none chosen everything stays.
      if (_activeGenre) {
        std::erase_if(result.value, [this](const UgcItem& item) { return !item.HasTag(*_activeGenre); });
      }
      break;
    }
  }
  if (!_paging.IsCurrent(seq) || !IsActiveAndEnabled() || !service) co_return;

  if (result.error) {
    ShowMessageRow(*result.error == UgcService::CONNECTION_NOTICE
                       ? ErrorText(*result.error)
                       : UIStrings::FormatValues("Hub-LoadFailed", {ErrorText(*result.error)}));
    co_return;
  }
  ShowFilledItems(result.value, append);
}

// Builds the query from the filters as they stand when the fill asks: country and vehicle count
// for liveries, the genre for missions. The token comes by value, so the coroutine keeps its own
// copy whatever happens to the paging meanwhile.
Task<UgcResult<UgcPage>> UgcHubScreen::FetchPage(UgcService* service, UgcSort sort, std::optional<std::string> token) {
  UgcQuery query;
  if (!_searchPhrase.empty()) query.phrase = _searchPhrase;
  query.sort = sort;
  query.excludeSensitive = ExcludeSensitive();
  if (_kind == ContentKind::Livery) {
    query.contentType = std::string(LIVERY_TYPE);
    if (!_liveryVehicleFilter.empty()) query.vehicleID = _liveryVehicleFilter;
    if (IsCountry(_liveryCountryFilter)) query.country = _liveryCountryFilter;
  } else {
    query.contentType = std::string(MISSION_TYPE);
    query.genre = _activeGenre;
  }
  co_return co_await service->Search(std::move(query), std::move(token), PAGE_SIZE);
}

// Puts one page on show. The new cards are made from items alone, while _loadedItems gathers the
// whole list and decides whether it counts as empty.
void UgcHubScreen::ShowFilledItems(const std::vector<UgcItem>& items, bool append) {
  const auto service = UgcService::Instance;
  if (!append) ClearCards();
  _loadedItems.insert(_loadedItems.end(), items.begin(), items.end());

  if (_kind == ContentKind::Livery) {
    // Set before ApplyCardColumns measures the grid, because a pane beside the list can change the
    // width left for the cards.
    if (!append) SetDetailPane(!_loadedItems.empty());
    ApplyCardColumns(LIVERY_COLUMNS);
    UseCardGrid(true);
    if (!append) {
      // A new list starts at its top: a filter chosen at the foot of a long list would otherwise open the next list
      // somewhere down its middle.
      listScroll->ScrollToTop();
      ClearRows();
      if (_loadedItems.empty()) {
        const std::string country = IsCountry(_liveryCountryFilter) ? CountryLabel(_liveryCountryFilter) : "";
        const std::string vehicle = _liveryVehicleFilter.empty() ? "" : VehicleFilterName();
        AddTextCard(EmptyLiveryMessage(_searchPhrase, country, vehicle), {}, DIM_TEXT);
      }
    }
    for (const UgcItem& item : items) AddItemCard(item, service.Get());
    // An appended page leaves the player's selection alone; a fresh list opens a card by itself.
    if (!append) SelectInitialCard();
    return;
  }

  // Tested on the whole list, so an appended page that comes back empty does not replace the cards
  // already on show.
  if (_loadedItems.empty()) {
    ShowMessageRow(EmptyMissionMessage(_tab, _searchPhrase));
    return;
  }
  ApplyCardColumns(MISSION_COLUMNS);
  UseCardGrid(true);
  if (!append) listScroll->ScrollToTop();
  for (const UgcItem& item : items) AddItemCard(item, service.Get());
  // Missions page by this card, liveries by scrolling in OnListScrolled. It is added after the
  // items, so it stands at the end of the grid.
  if (_paging.hasMorePages && _tab == HubTab::Browse) AddLoadMoreCard();
}

void UgcHubScreen::AddLoadMoreCard() {
  const auto card = AddTextCard(UIStrings::Get("Hub-LoadMore"), {}, DIM_TEXT);
  OnClick(*card->button, [this, card] {
    // The card leaves before the next page is added, or it would sit between the old cards and the
    // new ones. It is also struck from _cardObjects, so ClearCards does not meet an object
    // destroyed earlier. ShowFilledItems adds a fresh one if still more pages follow.
    std::erase(_cardObjects, Ref(card->Node()));
    card->Node().SetActive(false);
    Destroy(Ref(card->Node()));
    StartFill(/*append=*/true);
  });
  // AddTextCard turned the button off because it was given no click handler. The handler could
  // only be attached afterwards, as it needs the card it removes.
  card->button->interactable = true;
}

// --- Search, sort, chips -------------------------------------------------------------------------------------------

void UgcHubScreen::OnSearchSubmitted(const std::string& text) {
  std::string trimmed(Trim(text));
  if (trimmed == _searchPhrase) return;
  _searchPhrase = std::move(trimmed);
  Refresh();
}

void UgcHubScreen::OnListScrolled() {
  // With an edge of 0.05, a position of 0.04 is near enough to the foot to ask for the next page
  // and 0.06 is not.
  if (listScroll->NormalizedPosition().y > SCROLL_PAGING_EDGE) return;
  // Scrolling pages the livery list alone, and only while that list is on show, not an upload pick
  // or an open picker.
  if (_kind != ContentKind::Livery || _uploadPickMode || _picker != Picker::None) return;
  if (!_paging.hasMorePages || _paging.pageLoading) return;
  StartFill(/*append=*/true);
}

Ref<FileListRow> UgcHubScreen::MakeBarItem(UiRect& parent, std::string_view label, bool active, int fontSize) {
  const auto item = Instantiate(barItemTemplate, Ref<SceneObject>(parent.Node()));
  item->Node().SetActive(true);
  item->label->SetText(label);
  if (fontSize > 0) item->label->style.size = static_cast<float>(fontSize);
  if (active) Colour(*item, ACTIVE_BG, ACTIVE_TEXT);
  return item;
}

// Removes the header chips as well and gives the search field its full width back, so
// RebuildHeaderChips has to run after this, not before.
void UgcHubScreen::RebuildGenreChips() {
  DestroyAll(_chipObjects);
  DestroyAll(_headerChips);
  RestoreSearchWidth();
  const bool show =
      _kind == ContentKind::Mission && !_uploadPickMode && _tab != HubTab::MyUploads && !_genreOptions.empty();
  Show(chipBar, show);
  if (!show) return;
  // The leading nullopt is the chip for all genres. It compares equal to an _activeGenre that is
  // not set, which marks that chip active while no genre is chosen.
  std::vector<std::optional<std::string>> genres{std::nullopt};
  genres.insert(genres.end(), _genreOptions.begin(), _genreOptions.end());
  for (const auto& genre : genres) {
    const auto chip =
        MakeBarItem(*chipBar, genre ? *genre : UIStrings::Get("Hub-All"), genre == _activeGenre, CHIP_FONT_SIZE);
    _chipObjects.push_back(Ref(chip->Node()));
    OnClick(*chip->button, [this, genre] {
      _activeGenre = genre;
      Refresh();
    });
  }
}

void UgcHubScreen::RestoreSearchWidth() {
  if (!_searchRightEdgeCached) return;
  auto& search = UiRect::Of(searchInput->Node());
  search.SetOffsetMax({_searchRightEdge, search.OffsetMax().y});
}

// Makes a chip with the sort button's anchors, pivot and height, so the two line up. rightOffset
// is the room already taken by earlier chips and their gaps; with a pivot at the right edge, 0
// puts the chip's right edge one gap left of the sort button.
Ref<FileListRow> UgcHubScreen::MakeHeaderChip(float width, float rightOffset) {
  auto& sort = UiRect::Of(sortButton->Node());
  const auto chip = Instantiate(barItemTemplate, sortButton->Node().Parent());
  chip->Node().SetActive(true);
  chip->Node().SetSiblingIndex(sortButton->Node().SiblingIndex() + 1);
  auto& rect = UiRect::Of(chip->Node());
  rect.SetAnchors(sort.GetAnchors());
  rect.SetPivot(sort.Pivot());
  rect.SetSizeDelta({width, sort.SizeDelta().y});
  const Vec2 at = sort.AnchoredPosition();
  rect.SetAnchoredPosition({at.x - sort.Width() - HEADER_CHIP_GAP - rightOffset, at.y});
  if (chip->bg) {
    if (const auto face = sortButton->GetComponent<UiImage>()) chip->bg->color = face->color;
  }
  return chip;
}

void UgcHubScreen::RebuildHeaderChips() {
  DestroyAll(_headerChips);
  auto& search = UiRect::Of(searchInput->Node());
  // The edge is read once, before the field is first narrowed. Reading it again later would take
  // the narrowed edge for the full one and shrink the field further with each rebuild.
  if (!_searchRightEdgeCached) {
    _searchRightEdgeCached = true;
    _searchRightEdge = search.OffsetMax().x;
  }
  // Adds up the room taken so far, each chip with its gap. With the sensitive chip alone it ends
  // at 150 plus one gap, and the search field's right edge moves left by that much.
  float right = _kind == ContentKind::Livery ? AddLiveryFilters(0) : 0;
  if (_sensitiveExists) {
    const auto chip = MakeHeaderChip(SENSITIVE_CHIP_WIDTH, right);
    chip->label->SetText(UIStrings::Get(_showSensitive ? "Hub-SensitiveYes" : "Hub-SensitiveNo"));
    chip->label->style.size = sortLabel->style.size;
    chip->label->color = sortLabel->color;
    if (_showSensitive) Colour(*chip, ACTIVE_BG, ACTIVE_TEXT);
    OnClick(*chip->button, [this] {
      _showSensitive = !_showSensitive;
      Refresh();
    });
    _headerChips.push_back(Ref(chip->Node()));
    right += SENSITIVE_CHIP_WIDTH + HEADER_CHIP_GAP;
  }
  if (!_headerChips.empty()) search.SetOffsetMax({_searchRightEdge - right, search.OffsetMax().y});
}

void UgcHubScreen::OnSortClicked() {
  if (_sortMenuRoot && _sortMenuRoot->Node().IsActiveSelf()) return CloseSortMenu();
  BuildSortMenu();
}

void UgcHubScreen::CloseSortMenu() { Show(_sortMenuRoot, false); }

void UgcHubScreen::BuildSortMenu() {
  if (!_sortMenuRoot) {
    _sortMenuRoot = UiRect::Create("SortMenu", Ref<SceneObject>(panelRect->Node()));
    auto& shade = *_sortMenuRoot->Node().AddComponent<UiImage>();
    // Invisible, but it gives the button a surface that catches clicks beside the box, which close
    // the menu.
    shade.color = Color::CLEAR;
    Listen(_sortMenuRoot->Node().AddComponent<Button>()->clicked, &UgcHubScreen::CloseSortMenu);
    _sortMenuBox = UiRect::Create("Box", Ref<SceneObject>(_sortMenuRoot->Node()));
    _sortMenuBox->Node().AddComponent<UiImage>()->color = SORT_MENU_BG;
    auto& column = *_sortMenuBox->Node().AddComponent<ColumnLayout>();
    column.padding = {SORT_MENU_PADDING, SORT_MENU_PADDING, SORT_MENU_PADDING, SORT_MENU_PADDING};
    column.spacing = SORT_MENU_SPACING;
    column.stretch = true;
  }
  DestroyAll(_sortMenuItems);
  const auto table = SortTable();
  const int current = CurrentSortIndex();
  for (int index = 0; index < std::ssize(table); ++index) {
    const auto entry =
        MakeBarItem(*_sortMenuBox, UIStrings::Get(table[index].labelKey), index == current, CHIP_FONT_SIZE);
    UiRect::Of(entry->Node()).SetSizeDelta({0, SORT_MENU_ROW_HEIGHT});
    entry->label->style.align = Align::Left;
    UiRect::Of(entry->label->Node()).SetOffsetMin({SORT_ENTRY_INSET, 0});
    OnClick(*entry->button, [this, index] {
      CurrentSortIndex() = index;
      Refresh();
    });
    _sortMenuItems.push_back(Ref(entry->Node()));
  }
  // The box hangs from the sort button's lower right corner, a little below it.
  Layout::Flush();
  auto& panel = *panelRect;
  auto& sort = UiRect::Of(sortButton->Node());
  const Rect button = sort.ScreenRect();
  const Vec2 corner = panel.ScreenToLocal({button.x + button.width, button.y});
  _sortMenuBox->SetAnchors(Anchors::At({0.5f, 0.5f}));
  // With its upper right corner as the pivot, the box grows left and down from that point, however
  // many entries it has.
  _sortMenuBox->SetPivot({1, 1});
  _sortMenuBox->SetSizeDelta({static_cast<float>(SORT_MENU_WIDTH), SortMenuHeight(static_cast<int>(table.size()))});
  _sortMenuBox->SetAnchoredPosition(corner - Vec2{0, static_cast<float>(SORT_MENU_PADDING)});
  _sortMenuRoot->Node().SetSiblingIndex(panel.Node().ChildCount());
  _sortMenuRoot->Node().SetActive(true);
}

// --- Cards and rows ------------------------------------------------------------------------------------------------

std::string UgcHubScreen::CardCountsOf(const UgcItem& item, const UgcService* service) const {
  const long long likes = service ? service->LikesOf(item) : 0;
  const long long downloads = service ? service->DownloadsOf(item) : 0;
  // A status is asked for on the uploads tab alone; elsewhere the empty string becomes nullopt and
  // the counts stand by themselves.
  const std::string status = _tab == HubTab::MyUploads ? StatusLabel(item) : std::string();
  return CardCounts(likes, downloads, status.empty() ? std::nullopt : std::optional<std::string_view>(status));
}

void UgcHubScreen::AddItemCard(const UgcItem& item, UgcService* service) {
  const auto card = Instantiate(cardTemplate, Ref<SceneObject>(cardContent->Node()));
  card->Node().SetActive(true);
  card->Node().SetName(item.Name);
  _cardObjects.push_back(Ref(card->Node()));
  const bool compatible = IsCompatible(item);
  card->label->SetText(compatible ? item.Name : UIStrings::FormatValues("Hub-NeedsUpdate", {item.Name}));
  card->label->color = compatible ? Color::WHITE : DIM_TEXT;
  card->meta->SetText(UIStrings::FormatValues("Hub-By", {item.AuthorLabel()}));
  if (_kind == ContentKind::Livery) AddCardFlag(*card, UgcService::LiveryCountryOf(item));
  if (card->meta2) card->meta2->SetText(CardCountsOf(item, service));
  if (card->thumb) {
    card->thumb->texture = {};
    card->thumb->color = THUMB_PLACEHOLDER;
    // The picture may arrive after the card was destroyed, so the callback holds the thumb, not
    // the screen, and tests it first. A missing picture leaves the placeholder in place.
    UgcService::LoadThumb(item, [thumb = card->thumb](Ref<Texture> picture) {
      if (!thumb || !picture) return;
      thumb->texture = picture;
      thumb->color = Color::WHITE;
    });
  }
  RegisterCard(card, item.Id, [this, item] { StartTask(ShowDetail(item)); });
  SetupCardAction(*card, item);
}

// Turns a copy of the item card into a plain message: picture and action are hidden, and the label
// is stretched over the whole card. It is not passed to RegisterCard, so SelectInitialCard cannot
// choose it. An empty click leaves its button off.
Ref<FileListRow> UgcHubScreen::AddTextCard(const std::string& text, std::function<void()> click, Color color) {
  const auto card = Instantiate(cardTemplate, Ref<SceneObject>(cardContent->Node()));
  card->Node().SetActive(true);
  _cardObjects.push_back(Ref(card->Node()));
  card->meta->SetText("");
  if (card->meta2) card->meta2->SetText("");
  Show(card->thumb, false);
  Show(card->actionButton, false);
  card->label->SetText(text);
  card->label->color = color;
  card->label->style.align = Align::Center;
  card->label->wrap = true;
  auto& label = UiRect::Of(card->label->Node());
  label.SetAnchors(Anchors::Stretch());
  label.SetOffsets({TEXT_CARD_MARGIN, TEXT_CARD_MARGIN}, {-TEXT_CARD_MARGIN, -TEXT_CARD_MARGIN});
  card->button->interactable = static_cast<bool>(click);
  if (click) OnClick(*card->button, std::move(click));
  return card;
}

Ref<FileListRow> UgcHubScreen::MakeRow(const std::string& label, const std::string& meta, bool dim) {
  const auto row = Instantiate(rowTemplate, Ref<SceneObject>(listContent->Node()));
  row->Node().SetActive(true);
  _rowObjects.push_back(Ref(row->Node()));
  row->label->SetText(label);
  row->label->color = dim ? DIM_TEXT : Color::WHITE;
  row->meta->SetText(meta);
  Show(row->meta, !meta.empty());
  row->meta->color = META_TEXT;
  Show(row->actionButton, false);
  if (row->thumb) row->thumb->color = THUMB_PLACEHOLDER;
  return row;
}

void UgcHubScreen::ShowMessageRow(const std::string& message) {
  UseCardGrid(false);
  SetDetailPane(false);
  ClearRows();
  ClearCards();
  const auto row = MakeRow(message, "", /*dim=*/true);
  Show(row->thumb, false);
  row->button->interactable = false;
}

void UgcHubScreen::ClearRows() { DestroyAll(_rowObjects); }

// Shows one container and points the scroll view at it. If the view is there already, the scroll
// position stays as it was, which keeps the player's place when a page is appended.
void UgcHubScreen::UseCardGrid(bool cards) {
  Show(listContent, !cards);
  Show(cardContent, cards);
  const Ref<SceneObject> shown((cards ? cardContent : listContent)->Node());
  if (listScroll->content == shown) return;
  // The view keeps one offset for whichever content it scrolls: the one put aside goes back to its top with it, or
  // the other would come back under an offset that is not its own, its cards out of sight.
  listScroll->ScrollToTop();
  listScroll->content = shown;
}

// Sizes the grid and also the card template, so it has to run before cards are instantiated, as
// they take their layout from the template. Nothing is done while columns and width are unchanged.
void UgcHubScreen::ApplyCardColumns(int columns) {
  Layout::Flush();
  const float width = cardContent->Width() <= 0 ? FALLBACK_GRID_WIDTH : cardContent->Width();
  if (columns == _cardColumns && Approximately(width, _cardGridWidth)) return;
  _cardColumns = columns;
  _cardGridWidth = width;
  const CardCell cell =
      CardCellFor(width, cardGrid->padding.left, cardGrid->padding.right, cardGrid->spacing.x, columns);
  cardGrid->columns = columns;
  cardGrid->cellSize = {static_cast<float>(cell.width), static_cast<float>(cell.thumbHeight) + CARD_TEXT_HEIGHT};
  const auto th = static_cast<float>(cell.thumbHeight);
  if (cardTemplate->thumb) UiRect::Of(cardTemplate->thumb->Node()).SetHeight(th);
  const auto placeAt = [](const Ref<Text>& text, float fromTop) {
    if (!text) return;
    auto& rect = UiRect::Of(text->Node());
    rect.SetAnchoredPosition({rect.AnchoredPosition().x, -fromTop});
  };
  // The offsets run down from the card's top, past the picture: with a thumb height of 200 the
  // label lies at y = -206, the meta line at -244 and the second one at -272.
  placeAt(cardTemplate->label, th + 6);
  placeAt(cardTemplate->meta, th + 44);
  placeAt(cardTemplate->meta2, th + 72);
  Layout::MarkDirty(cardContent->Node());
}

// --- Selection -----------------------------------------------------------------------------------------------------

void UgcHubScreen::RegisterCard(Ref<FileListRow> card, std::string key, std::function<void()> showDetail) {
  SelectableCard record{card, std::move(key), {}};
  // One function serves both the click and SelectInitialCard, so either way the card is selected
  // and its details are filled. The record handed to SelectCard has an empty open, since
  // SelectCard uses the card and key alone.
  record.open = [this, card, key = record.key, showDetail = std::move(showDetail)] {
    SelectCard({card, key, {}});
    showDetail();
  };
  OnClick(*card->button, record.open);
  _selectableCards.push_back(std::move(record));
}

void UgcHubScreen::SelectCard(const SelectableCard& card) {
  _selectedKey = card.key;
  if (!_sidePane) return;
  // The colours to go back to are read from the template, which selecting a card does not change.
  if (_selectedCard && cardTemplate) {
    if (_selectedCard->bg && cardTemplate->bg) _selectedCard->bg->color = cardTemplate->bg->color;
    if (cardTemplate->meta) _selectedCard->meta->color = cardTemplate->meta->color;
    if (_selectedCard->meta2 && cardTemplate->meta2) _selectedCard->meta2->color = cardTemplate->meta2->color;
    if (_selectedCard->actionIcon) _selectedCard->actionIcon->color = SUBTLE_ICON;
  }
  _selectedCard = card.card;
  if (!_selectedCard) return;
  if (_selectedCard->bg) _selectedCard->bg->color = SELECTED_CARD_BG;
  _selectedCard->meta->color = Color::WHITE;
  if (_selectedCard->meta2) _selectedCard->meta2->color = Color::WHITE;
  if (_selectedCard->actionIcon) _selectedCard->actionIcon->color = Color::WHITE;
}

void UgcHubScreen::SelectInitialCard() {
  if (!_sidePane || _selectableCards.empty()) return;
  // After a reload the card chosen before is opened again if it is still in the list, otherwise
  // the first one.
  const auto found = std::ranges::find(_selectableCards, _selectedKey, &SelectableCard::key);
  // The function is copied out of the list, so it stays intact even if running it changes
  // _selectableCards.
  const auto open = (found != _selectableCards.end() ? *found : _selectableCards.front()).open;
  open();
}

void UgcHubScreen::ClearCards() {
  DestroyAll(_cardObjects);
  _selectableCards.clear();
  // The reference goes because its card is destroyed, but _selectedKey stays, which lets
  // SelectInitialCard find the same entry in the next list.
  _selectedCard = {};
}

void UgcHubScreen::RefreshCardMeta(const UgcItem& item) {
  for (const SelectableCard& card : _selectableCards) {
    if (card.key == item.Id && card.card && card.card->meta2)
      card.card->meta2->SetText(CardCountsOf(item, UgcService::Instance.Get()));
  }
}

}  // namespace velkor::community
