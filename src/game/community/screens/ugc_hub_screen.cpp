/*
 * Runs the hub as a full screen, embedded in another screen's area, or as a bare upload dialog.
 * The embedded entry points set the content kind and its data, then go through Embed to Open and
 * Refresh, which rebuilds the header, lays it out by what is visible and starts filling the list.
 * EnsureConfig can redo the header later, once the service has its configuration. One confirmation
 * overlay serves questions, notices and busy messages; OpenConfirm stores the action that its yes
 * button runs.
 */
#include "game/community/screens/ugc_hub_screen.h"
#include "game/community/screens/ugc_hub_widgets.h"

#include <algorithm>

#include "engine/scene/register.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "engine/ui/widgets/text_field.h"
#include "game/community/screens/ugc_hub_host.h"
#include "game/community/ugc_service.h"
#include "game/menus/popups/file_list_popup.h"
#include "game/menus/widgets/ui_strings.h"

namespace velkor::community {

using ugc_hub::DestroyAll;
using ugc_hub::Show;

namespace {

const RegisterTypes<UgcHubScreen> registered;

// NOLINTBEGIN(readability-identifier-naming): the sizes go by the names of the screen's design
constexpr float DETAIL_PANE_WIDTH = 560;
constexpr float DETAIL_PANE_GAP = 16;
constexpr float EMBEDDED_LIST_BOTTOM = 16;
constexpr Vec2 DETAIL_DIALOG_SIZE{760, 720};
constexpr Vec2 CONFIRM_BOX_SIZE{560, 400};
constexpr Vec2 CONFIRM_YES_POS{90, 20};
constexpr Vec2 CONFIRM_NO_POS{-90, 20};
constexpr float CONFIRM_TOP = 44;
constexpr float CONFIRM_MESSAGE_HEIGHT = 80;
constexpr float CONFIRM_SUMMARY_HEIGHT = 56;
// Kept free at the foot of the box when the message takes the rest of the height.
constexpr float CONFIRM_BUTTON_ZONE = 84;
constexpr float EMBEDDED_ROW_GAP = 10;
constexpr float EMBEDDED_SEARCH_GAP = 12;
constexpr float UPLOAD_PREVIEW_WIDTH = 600;
constexpr float UPLOAD_PREVIEW_GAP = 12;
constexpr Vec2 CLOSE_SIZE{64, 64};
constexpr Vec2 CLOSE_POS{-8, -8};
constexpr Vec2 CLOSE_OVER_PREVIEW{40, 40};
constexpr Vec2 CLOSE_OVER_PREVIEW_POS{-2, -2};
constexpr float ANSWER_HEIGHT = 88;
constexpr float ANSWER_UNDER_PREVIEW_HEIGHT = 64;  ///< between the genres or rules and the box's edge
// NOLINTEND(readability-identifier-naming)

bool Visible(const auto& ref) { return ref && ref->Node().IsActiveSelf(); }

/// Stretched over its parent with no offsets.
void Fill(UiRect& rect) {
  rect.SetAnchors(Anchors::Stretch());
  rect.SetOffsets({}, {});
}

}  // namespace

void UgcHubScreen::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, panelRect, overlayImage, titleText, closeButton, uploadButton, uploadButtonLabel);
  VELKOR_FIELDS(fields, tabBar, chipBar, barItemTemplate, searchInput, sortButton, sortLabel);
  VELKOR_FIELDS(fields, listScroll, listContent, rowTemplate, cardContent, cardGrid, cardTemplate);
  VELKOR_FIELDS(fields, confirmOverlay, confirmMessageText, confirmSummaryInput, confirmChipBar, confirmYesButton,
                confirmNoButton, confirmYesLabel, confirmNoLabel, confirmCloseButton);
  VELKOR_FIELDS(fields, detailOverlay, detailThumb, detailTitle, detailMeta, detailSummary, detailActionButton,
                detailActionLabel, detailRateUpButton, detailRateUpLabel, detailCloseButton);
  VELKOR_FIELDS(fields, aircraftCategoryIcon, groundCategoryIcon, helicopterCategoryIcon, shipCategoryIcon);
}

// The buttons are connected once here. What the detail and yes buttons do is looked up at the
// click, so another item or question just replaces the stored action.
void UgcHubScreen::Awake() {
  Listen(listScroll->scrolled, &UgcHubScreen::OnListScrolled);
  Listen(closeButton->clicked, &UgcHubScreen::Close);
  Listen(uploadButton->clicked, &UgcHubScreen::ToggleUploadPick);
  Listen(sortButton->clicked, &UgcHubScreen::OnSortClicked);
  Listen(detailCloseButton->clicked, [this] { Show(detailOverlay, false); });
  Listen(searchInput->endedEdit, &UgcHubScreen::OnSearchSubmitted);
  Listen(detailActionButton->clicked, [this] {
    if (_detailAction) _detailAction();
  });
  Listen(confirmYesButton->clicked, [this] {
    // Hidden before the action runs, so a dialog that the action opens stays on screen.
    Show(confirmOverlay, false);
    // Called through a copy: the action may call OpenConfirm, which assigns _confirmYes while the
    // old function is still running.
    if (const auto yes = _confirmYes) yes();
  });
  Listen(confirmNoButton->clicked, &UgcHubScreen::DismissConfirm);
  Listen(confirmCloseButton->clicked, &UgcHubScreen::DismissConfirm);
}

void UgcHubScreen::OnClick(Button& button, std::function<void()> action) {
  // Rebuilt bars connect new buttons again and again, so connections that have gone dead are swept
  // out before one is added.
  std::erase_if(_clicks, [](const Connection& click) { return !click; });
  _clicks.push_back(button.clicked.Connect(std::move(action)));
}

// --- Opening and closing -------------------------------------------------------------------------------------------

void UgcHubScreen::Open() {
  // Resets upload picking and both overlays; the tab and the sort are not touched here, so a
  // reopened screen goes on from them.
  Node().SetActive(true);
  _uploadPickMode = false;
  Show(confirmOverlay, false);
  Show(detailOverlay, false);
  Refresh();
}

void UgcHubScreen::OpenEmbedded(UiRect& area) {
  _kind = ContentKind::Mission;
  _livery.reset();
  Embed(area);
}

void UgcHubScreen::OpenEmbeddedLivery(UiRect& area, LiveryContext context) {
  _kind = ContentKind::Livery;
  _livery = std::move(context);
  // Filters and sort from an earlier vehicle must not carry over. Index 0 is the first entry of
  // the sort table, and Browse is the tab that liveries have in the embedded form. Embed comes
  // last because it fills the list from these fields.
  _liveryVehicleFilter.clear();
  _liveryCountryFilter.clear();
  _liverySortIndex = 0;
  _tab = HubTab::Browse;
  Embed(area);
}

void UgcHubScreen::OpenEmbeddedGallery(UiRect& area, std::vector<GalleryItem> items) {
  _kind = ContentKind::Gallery;
  _livery.reset();
  _galleryItems = std::move(items);
  _tab = HubTab::Browse;
  Embed(area);
}

void UgcHubScreen::OpenLiveryUploadDialog(LiveryContext livery, std::function<void()> closed) {
  Node().SetActive(true);
  _kind = ContentKind::Livery;
  _livery = std::move(livery);
  _onDialogClosed = std::move(closed);
  // Done on the first call only. The overlay moves to the screen's own node so that hiding the
  // panel cannot hide the dialog too.
  if (!_dialogOnly) {
    _dialogOnly = true;
    // Nothing but the dialog shows from now on, over the whole screen.
    if (overlayImage) overlayImage->SetEnabled(false);
    confirmOverlay->Node().SetParent(Ref(Node()), Keep::LocalPose);
    Fill(*confirmOverlay);
    Show(panelRect, false);
  }
  Show(detailOverlay, false);
  CurrentLivery current = _livery->currentLivery ? _livery->currentLivery() : CurrentLivery{};
  // A refusal ends the upload before a logo is captured. The notice still closes through
  // DismissConfirm, so the closed callback runs on this path as well.
  if (current.refusal) return ShowNotice(*current.refusal);
  std::string logo = _livery->captureLogo ? _livery->captureLogo() : std::string();
  // The preview is set before the logo is moved into the task, after which the string can no
  // longer be relied on.
  SetUploadPreview(logo);
  StartTask(PrepareLiveryUpload(std::move(current), std::move(logo)));
}

std::string UgcHubScreen::ErrorText(const std::string& error) {
  // The service's own notices, by their English words; what the server says comes as it is.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> NOTICES{{
      {UgcService::CONNECTION_NOTICE, "Hub-ErrorConnection"},
      {UgcService::SIGN_UP_TO_UPLOAD, "Hub-ErrorSignUp"},
      {UgcService::UPLOADS_CLOSED, "Hub-ErrorUploadsClosed"},
      {UgcService::HUB_ERROR, "Hub-ErrorHub"},
      {UgcService::NO_FILE, "Hub-ErrorNoFile"},
      {UgcService::BAD_ITEM_ID, "Hub-ErrorBadId"},
      {UgcService::BAD_ADDRESS, "Hub-ErrorBadAddress"},
  }};
  // The match is exact, so a service notice without a row in this table is shown untranslated,
  // like a server message.
  for (const auto& [notice, key] : NOTICES) {
    if (error == notice) return UIStrings::Get(key);
  }
  return error;
}

void UgcHubScreen::Close() {
  // Inactive before the signal goes out, so a listener that reopens the screen is not undone by
  // this call.
  Node().SetActive(false);
  closed();
}

void UgcHubScreen::Refresh() {
  // Makes the answers of earlier fills stale at once, also on the paths below that show the upload
  // files or the vehicle picker and start no new fill.
  ++_paging.refreshSeq;
  HideVehiclePicker();
  CloseSortMenu();
  RebuildTabs();
  RebuildGenreChips();

  // The layout further down reads which controls are visible, so the buttons, bars and search
  // field are shown or hidden before it runs.
  Show(uploadButton, !_embedded && UgcService::UploadsOpen);
  uploadButton->SetLabelKey(_uploadPickMode ? "Menu-Back" : "Hub-UploadMission");

  const bool search = SearchVisible();
  Show(searchInput, search);
  searchInput->SetLabelKey(_kind == ContentKind::Livery ? "Hub-SearchLiveries" : "Hub-SearchMissions");
  Show(sortButton, search);
  sortButton->SetLabel(UIStrings::FormatValues("Hub-Sort", {UIStrings::Get(SortTable()[CurrentSortIndex()].labelKey)}));

  _embedded ? LayoutEmbeddedHeader() : LayoutHeader();
  if (search) RebuildHeaderChips();

  // Picking a file to upload comes before the vehicle picker, and both replace the normal fill of
  // the list.
  if (_uploadPickMode) {
    FillUploadPickList();
    return;
  }
  if (_picker == Picker::Vehicle) return FillPicker();
  StartFill(/*append=*/false);
}

bool UgcHubScreen::SearchVisible() const {
  return !_uploadPickMode && _tab != HubTab::MyUploads && _kind != ContentKind::Gallery;
}

void UgcHubScreen::ToggleUploadPick() {
  _uploadPickMode = !_uploadPickMode;
  Refresh();
}

// --- The embedded forms --------------------------------------------------------------------------------------------

void UgcHubScreen::Embed(UiRect& area) {
  // The common end of the three embedded entry points. It may run again for another area or
  // content kind, so what depends on these is redone on each call.
  _picker = Picker::None;
  HideVehiclePicker();
  auto& list = UiRect::Of(listScroll->Node());
  // The change from full screen to embedded form happens once. The list's right margin must be
  // read here, before SetDetailPane widens it; read later, it could include the pane. A right
  // offset of -24 gives an inset of 24.
  if (!_embedded) {
    _embedded = true;
    if (overlayImage) overlayImage->SetEnabled(false);
    Show(titleText, false);
    Show(uploadButton, false);
    Show(closeButton, false);
    Fill(*panelRect);
    list.SetOffsetMin({list.OffsetMin().x, EMBEDDED_LIST_BOTTOM});
    _listRightInset = -list.OffsetMax().x;
  }
  Node().SetParent(Ref<SceneObject>(area.Node()), Keep::LocalPose);
  auto& self = UiRect::Of(Node());
  Fill(self);
  Node().SetLocalScale({1, 1, 1});

  // Liveries and the gallery show their detail beside the list, missions in a floating dialog.
  _sidePane = _kind != ContentKind::Mission;
  _sidePane ? DockDetailPane() : FloatDetailDialog();
  // Needs the new parent set above, since MoveOverFrame finds the frame through it.
  MoveOverFrame(*confirmOverlay);
  Open();
}

void UgcHubScreen::DockDetailPane() {
  detailOverlay->Node().SetParent(Ref<SceneObject>(panelRect->Node()), Keep::LocalPose);
  detailOverlay->SetAnchors({{1, 0}, {1, 1}});
  // With an inset of 24 the pane runs from 584 to 24 units left of the panel's right edge. Its top
  // offset is kept for now; LayoutEmbeddedHeader later aligns it with the top of the list.
  detailOverlay->SetOffsets({-(_listRightInset + DETAIL_PANE_WIDTH), EMBEDDED_LIST_BOTTOM},
                            {-_listRightInset, detailOverlay->OffsetMax().y});
  Fill(UiRect::Of(*detailThumb->Node().Parent()));
  Show(detailCloseButton, false);
}

void UgcHubScreen::SetDetailPane(bool visible) {
  // The floating dialog lies over the list and takes no room from it, so there is nothing to do.
  if (!_sidePane) return;
  Show(detailOverlay, visible);
  auto& list = UiRect::Of(listScroll->Node());
  // With an inset of 24 the list ends 560 + 16 + 24 = 600 units from the right edge while the pane
  // shows, and 24 without it.
  const float right = visible ? DETAIL_PANE_WIDTH + DETAIL_PANE_GAP + _listRightInset : _listRightInset;
  list.SetOffsetMax({-right, list.OffsetMax().y});
}

void UgcHubScreen::FloatDetailDialog() {
  // Also undoes DockDetailPane when the same screen goes from liveries or the gallery back to
  // missions: the box gets its fixed size again and its close button returns.
  MoveOverFrame(*detailOverlay);
  auto& box = UiRect::Of(*detailThumb->Node().Parent());
  box.Place({0.5f, 0.5f}, {}, DETAIL_DIALOG_SIZE);
  Show(detailCloseButton, true);
}

void UgcHubScreen::MoveOverFrame(UiRect& overlay) {
  // Embedded, the frame is the parent of the area that holds the screen, so the overlay can cover
  // more than the area. Without such a parent the overlay stays where it is. In full screen the
  // frame is the screen's own node.
  const auto frame = _embedded ? Node().Parent() ? Node().Parent()->Parent() : Ref<SceneObject>() : Ref(Node());
  if (!frame) return;
  overlay.Node().SetParent(frame, Keep::LocalPose);
  // Over the frame whatever lays out the frame's children.
  auto element = overlay.Node().GetComponent<LayoutElement>();
  // An existing element is used again, so embedding the screen repeatedly does not pile up
  // components.
  if (!element) element = overlay.Node().AddComponent<LayoutElement>();
  element->ignore = true;
  Fill(overlay);
  // Placed after the frame's other children, so that it comes on top of them.
  overlay.Node().SetSiblingIndex(frame->ChildCount());
}

// --- The header ----------------------------------------------------------------------------------------------------

void UgcHubScreen::CacheHeaderLayout() {
  // Measured once, from the positions the layout starts with. LayoutHeader moves these rows, so a
  // second measurement would take the moved places for the original distances.
  if (_header.cached) return;
  _header.cached = true;
  const float tabY = tabBar->AnchoredPosition().y, chipY = chipBar->AnchoredPosition().y;
  auto& search = UiRect::Of(searchInput->Node());
  const float searchY = search.AnchoredPosition().y;
  _header.top = tabY;
  _header.tabAdvance = tabY - chipY;
  _header.chipAdvance = chipY - searchY;
  _header.searchAdvance = searchY - UiRect::Of(listScroll->Node()).OffsetMax().y;
  _header.sortOffset = UiRect::Of(sortButton->Node()).AnchoredPosition().y - searchY;
  _header.closeX = UiRect::Of(closeButton->Node()).AnchoredPosition().x;
}

void UgcHubScreen::LayoutHeader() {
  CacheHeaderLayout();
  // Positions go down as y falls, and a hidden row gives its space to the next. With tabs at -100,
  // chips at -160, search at -220 and the list's top at -290, hiding the chips puts the search at
  // -160 and the list's top at -230.
  float y = _header.top;
  if (Visible(tabBar)) y -= _header.tabAdvance;
  if (Visible(chipBar)) {
    chipBar->SetAnchoredPosition({chipBar->AnchoredPosition().x, y});
    y -= _header.chipAdvance;
  }
  auto& search = UiRect::Of(searchInput->Node());
  auto& sort = UiRect::Of(sortButton->Node());
  search.SetAnchoredPosition({search.AnchoredPosition().x, y});
  sort.SetAnchoredPosition({sort.AnchoredPosition().x, y + _header.sortOffset});
  if (Visible(searchInput)) y -= _header.searchAdvance;
  auto& list = UiRect::Of(listScroll->Node());
  list.SetOffsetMax({list.OffsetMax().x, y});
  auto& close = UiRect::Of(closeButton->Node());
  // Without the upload button beside it, the close button moves to x 0.
  close.SetAnchoredPosition({Visible(uploadButton) ? _header.closeX : 0, close.AnchoredPosition().y});
}

void UgcHubScreen::LayoutEmbeddedHeader() {
  // Uses the bars' real heights and fixed gaps instead of the cached distances, starting at the
  // top of the area. With no tabs, a chip bar 44 high puts the search at -54, and a search field
  // 48 high puts the list's top at -114.
  float y = 0;
  if (Visible(tabBar)) {
    tabBar->SetAnchoredPosition({tabBar->AnchoredPosition().x, 0});
    y -= tabBar->Height() + EMBEDDED_ROW_GAP;
  }
  if (Visible(chipBar)) {
    chipBar->SetAnchoredPosition({chipBar->AnchoredPosition().x, y});
    y -= chipBar->Height() + EMBEDDED_ROW_GAP;
  }
  auto& list = UiRect::Of(listScroll->Node());
  auto& search = UiRect::Of(searchInput->Node());
  auto& sort = UiRect::Of(sortButton->Node());
  // The search field starts at the list's left edge.
  search.SetOffsetMin({list.OffsetMin().x, search.OffsetMin().y});
  search.SetAnchoredPosition({search.AnchoredPosition().x, y});
  sort.SetAnchoredPosition({sort.AnchoredPosition().x, y});
  if (Visible(searchInput)) y -= search.Height() + EMBEDDED_SEARCH_GAP;
  list.SetOffsetMax({list.OffsetMax().x, y});
  // The docked detail begins level with the list, so it has to follow each change of the header's
  // height.
  if (_sidePane) detailOverlay->SetOffsetMax({detailOverlay->OffsetMax().x, y});
}

// Browse is in every result, so a single tab means there is nothing to choose and RebuildTabs
// hides the bar.
std::vector<UgcHubScreen::HubTab> UgcHubScreen::VisibleTabs() const {
  std::vector<HubTab> tabs;
  if (_featuredExists && _kind == ContentKind::Mission) tabs.push_back(HubTab::Featured);
  tabs.push_back(HubTab::Browse);
  if (!_embedded && UgcService::UploadsOpen) tabs.push_back(HubTab::MyUploads);
  return tabs;
}

void UgcHubScreen::RebuildTabs() {
  DestroyAll(_tabObjects);
  const auto tabs = VisibleTabs();
  Show(tabBar, tabs.size() > 1);
  if (tabs.size() <= 1) return;
  for (const HubTab each : tabs) {
    // While a file is being picked no tab is marked, as the list belongs to none of them.
    const bool active = each == _tab && !_uploadPickMode;
    // TABS is indexed by the enum's value, so its order has to match HubTab.
    const auto item = MakeBarItem(*tabBar, UIStrings::Get(TABS[static_cast<int>(each)]), active, 0);
    _tabObjects.push_back(Ref(item->Node()));
    // The tab is captured by value because the loop variable is gone by the time of a click. A
    // click also leaves upload picking, even on the tab that was open before.
    OnClick(*item->button, [this, each] {
      _uploadPickMode = false;
      _tab = each;
      Refresh();
    });
  }
}

// --- The hub's configuration ---------------------------------------------------------------------------------------

Task<> UgcHubScreen::EnsureConfig() {
  if (!UgcService::Instance) co_return;
  const auto service = UgcService::Instance;
  co_await service->EnsureInitialized();
  // Tested again after the wait, since the service can go away while the coroutine is suspended.
  if (!service) co_return;
  const bool featured = !service->FeaturedIds.empty();
  const bool sensitive = !service->SensitiveIds.empty();
  // Compared before the copies below are overwritten; afterwards no difference would be left to
  // find.
  const bool changed = service->Genres != _genreOptions || featured != _featuredExists || sensitive != _sensitiveExists;
  _genreOptions = service->Genres;
  _featuredExists = featured;
  _sensitiveExists = sensitive;
  // The new values are kept even when the screen is inactive, and the Refresh of the next Open
  // builds the header from them. An active screen gets its header redone here without restarting
  // the list.
  if (!changed || !IsActiveAndEnabled()) co_return;
  RebuildTabs();
  RebuildGenreChips();
  _embedded ? LayoutEmbeddedHeader() : LayoutHeader();
  if (SearchVisible()) RebuildHeaderChips();
}

// --- The confirmation and notice dialog ----------------------------------------------------------------------------

void UgcHubScreen::OpenConfirm(const std::string& message, const std::string& yesLabel, bool withSummary,
                               bool swapButtons, std::function<void()> yes) {
  confirmMessageText->SetText(message);
  // Set before LayoutConfirm, which gives the message less height when the summary field is
  // visible.
  Show(confirmSummaryInput, withSummary);
  confirmSummaryInput->SetValue("", Notify::No);
  LayoutConfirm();
  // Hidden again for each dialog, so one that needs the chips or the rules must show them after
  // this call.
  Show(confirmChipBar, false);
  Show(_uploadRulesText, false);

  auto& yesRect = UiRect::Of(confirmYesButton->Node());
  auto& noRect = UiRect::Of(confirmNoButton->Node());
  // No action means a notice: the remaining button stands in the middle and reads OK instead of
  // Cancel.
  if (!yes) {
    noRect.SetAnchoredPosition({0, CONFIRM_NO_POS.y});
  } else if (swapButtons) {
    yesRect.SetAnchoredPosition(CONFIRM_NO_POS);
    noRect.SetAnchoredPosition(CONFIRM_YES_POS);
  } else {
    yesRect.SetAnchoredPosition(CONFIRM_YES_POS);
    noRect.SetAnchoredPosition(CONFIRM_NO_POS);
  }
  Show(confirmYesButton, static_cast<bool>(yes));
  Show(confirmNoButton, true);
  Show(confirmCloseButton, true);
  confirmYesButton->SetLabel(yesLabel);
  confirmNoButton->SetLabelKey(yes ? "Menu-Cancel" : "Menu-OK");
  // Moved only now, because the placing and labels above still test whether there is an action.
  _confirmYes = std::move(yes);

  confirmOverlay->Node().SetSiblingIndex(confirmOverlay->Node().Parent()->ChildCount());
  Show(confirmOverlay, true);
}

void UgcHubScreen::ShowNotice(const std::string& message) { OpenConfirm(message, "", false, false, {}); }

void UgcHubScreen::ShowDialogBusy(const std::string& message, bool cancellable) {
  ShowNotice(message);
  confirmNoButton->SetLabelKey("Menu-Cancel");
  // A busy message that cannot be cancelled has no button at all, so it stays until other code
  // replaces or hides it.
  Show(confirmNoButton, cancellable);
  Show(confirmCloseButton, cancellable);
}

void UgcHubScreen::DismissConfirm() {
  Show(confirmOverlay, false);
  // Inside the hub only the overlay closes. In the bare dialog form there is nothing behind it, so
  // the whole screen ends with it, and a step that kept the earlier _dialogSeq no longer matches.
  if (!_dialogOnly) return;
  ++_dialogSeq;
  ClearUploadPreview();
  Node().SetActive(false);
  // The callback is taken out before it is called, so it runs once and may open the dialog again
  // with a callback of its own.
  if (auto done = std::exchange(_onDialogClosed, {})) done();
}

// Works downwards from the top of the box, with start as the first free unit, so the offsets are
// negative. It reads the visibility of the summary field, which has to be settled before the call.
void UgcHubScreen::LayoutConfirm() {
  auto& box = UiRect::Of(*confirmMessageText->Node().Parent());
  Vec2 size = CONFIRM_BOX_SIZE;
  float start = CONFIRM_TOP;
  if (_uploadPreviewTexture && _confirmPreview) {
    // The picture on top, at 16:9 across the box less its margins, and the dialog below it.
    const float height = static_cast<float>(RoundHalfEven(UPLOAD_PREVIEW_WIDTH * 9.0 / 16.0));
    auto& preview = UiRect::Of(_confirmPreview->Node());
    preview.SetAnchors(Anchors::At({0.5f, 1}));
    preview.SetPivot({0.5f, 1});
    preview.SetSizeDelta({UPLOAD_PREVIEW_WIDTH, height});
    preview.SetAnchoredPosition({0, -CONFIRM_TOP});
    Show(_confirmPreview, true);
    start = height + UPLOAD_PREVIEW_GAP + CONFIRM_TOP;
    size = {UPLOAD_BOX_WIDTH, start + UPLOAD_BOX_BELOW_PREVIEW};
  } else {
    Show(_confirmPreview, false);
  }
  // Above the picture the close button keeps to the strip over it.
  if (confirmCloseButton) {
    auto& close = UiRect::Of(confirmCloseButton->Node());
    const bool picture = Visible(_confirmPreview);
    close.SetSizeDelta(picture ? CLOSE_OVER_PREVIEW : CLOSE_SIZE);
    close.SetAnchoredPosition(picture ? CLOSE_OVER_PREVIEW_POS : CLOSE_POS);
  }
  // Under a picture the genres or the rules leave the answers only the strip at the foot of the box.
  for (const auto& answer : {confirmYesButton, confirmNoButton}) {
    if (answer)
      UiRect::Of(answer->Node()).SetHeight(Visible(_confirmPreview) ? ANSWER_UNDER_PREVIEW_HEIGHT : ANSWER_HEIGHT);
  }
  box.SetSizeDelta(size);
  const bool summary = Visible(confirmSummaryInput);
  auto& message = UiRect::Of(confirmMessageText->Node());
  // Without a summary the message takes what is left above the answers: 400 - 44 - 84 = 272. With
  // one it gets 80, ending at 124, and the field runs from 130 to 186 when start is 44.
  const float height = summary ? CONFIRM_MESSAGE_HEIGHT : size.y - start - CONFIRM_BUTTON_ZONE;
  message.SetAnchors({{0, 1}, {1, 1}});
  message.SetPivot({0.5f, 1});
  message.SetOffsets({24, -start - height}, {-24, -start});
  if (confirmSummaryInput) {
    auto& input = UiRect::Of(confirmSummaryInput->Node());
    input.SetAnchors({{0, 1}, {1, 1}});
    input.SetOffsets({24, -start - 86 - CONFIRM_SUMMARY_HEIGHT}, {-24, -start - 86});
  }
  // At 200 when start is 44, which is 14 units below the end of the summary field.
  if (confirmChipBar) confirmChipBar->SetAnchoredPosition({confirmChipBar->AnchoredPosition().x, -start - 156});
}

}  // namespace velkor::community
