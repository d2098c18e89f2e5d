// The hub screen's detail of one item, and what the player can do with an item: get it, update it, remove it from the
// device, like it, or take an own livery off the hub. Each flow's texts are the player's; each refills the list after,
// so the cards follow what is installed.

#include <algorithm>

#include "engine/render/texture.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "game/community/screens/ugc_hub_screen.h"
#include "game/community/screens/ugc_hub_widgets.h"
#include "game/community/ugc_service.h"
#include "game/menus/popups/file_list_popup.h"
#include "game/menus/widgets/ui_strings.h"

namespace velkor::community {

using ugc_hub::Show;

namespace {

// NOLINTBEGIN(readability-identifier-naming)
constexpr float ACTION_LABEL_PADDING = 16;
// Half of this goes to each side in PlaceStrip, so the texts are 40 narrower than the box.
constexpr float DETAIL_TEXT_INSET = 40;  ///< the box's width less the pads on both sides
// Measured from the picture's height alone. The picture itself starts DETAIL_PAD below the top, so
// the visible gap is smaller than this by that pad.
constexpr float DETAIL_TITLE_GAP = 30;
constexpr float DETAIL_SUMMARY_GAP = 8;
// Height kept free at the bottom of the box; the summary's strip ends above it.
constexpr float DETAIL_BUTTON_ZONE = 86;
constexpr float DETAIL_TITLE_HEIGHT = 48;
constexpr float DETAIL_META_HEIGHT = 34;
constexpr Color ACTION_BG{0.22f, 0.22f, 0.22f, 1};
// NOLINTEND(readability-identifier-naming)

bool Visible(const auto& ref) { return ref && ref->Node().IsActive(); }

/// A text set in a strip of the box, `fromTop` below its top.
void PlaceStrip(UiRect& rect, float fromTop, float height) {
  // Anchored to the top edge across the full width, where offsets downwards are negative. With
  // fromTop 100 and height 48, the strip runs from -148 to -100, with 20 free on either side.
  rect.SetAnchors({{0, 1}, {1, 1}});
  rect.SetPivot({0.5f, 1});
  rect.SetOffsets({DETAIL_TEXT_INSET / 2, -fromTop - height}, {-DETAIL_TEXT_INSET / 2, -fromTop});
}

}  // namespace

// The test for late answers: the id alone is not enough, since it stays set after the overlay is
// closed.
bool UgcHubScreen::DetailShows(const std::string& itemId) const {
  return detailOverlay && detailOverlay->Node().IsActive() && _detailItemId == itemId;
}

// The item is taken by value because the coroutine outlives the call that started it. The id is
// stored first, so that an answer still on its way for the former item already fails DetailShows.
Task<> UgcHubScreen::ShowDetail(UgcItem item) {
  const auto service = UgcService::Instance;
  _detailItemId = item.Id;
  detailTitle->SetText(item.Name);
  detailMeta->SetText(DetailMeta(item));
  detailSummary->SetText(item.Summary.empty() ? UIStrings::Get("Hub-NoDescription") : item.Summary);
  RefreshRateLabels(item);
  RefreshDetailAction(item, service.Get(), IsCompatible(item));

  // Own uploads cannot be liked, nor can anything without a service; the button is hidden then and
  // the likes are not loaded below.
  const bool likeable = service && !service->IsOwnUpload(item);
  Show(detailRateUpButton, likeable);
  _likeClick = detailRateUpButton->clicked.Connect([this, item] { StartTask(ToggleLike(item)); });

  // The former item's picture is cleared at once, so the placeholder shows until the new one
  // arrives, or stays if none does.
  detailThumb->texture = {};
  detailThumb->color = THUMB_PLACEHOLDER;
  Show(detailOverlay, true);
  if (_sidePane) SetDetailPane(true);
  // RefreshDetailAction has already placed the buttons, but before the like button was shown or
  // hidden. This pass places them again with the final set.
  LayoutDetail();
  // A picture or likes that come after another item was opened belong to that item, not to this one: even when
  // the two share a name, the id tells them apart.
  UgcService::LoadThumb(item, [self = Ref<UgcHubScreen>(this), id = item.Id](Ref<Texture> picture) {
    if (!self || !picture || !self->DetailShows(id)) return;
    self->detailThumb->texture = picture;
    self->detailThumb->color = Color::WHITE;
  });
  if (!likeable) co_return;
  // The labels drawn above may not yet know the player's own likes, so they are drawn again after
  // loading, provided the same item is still open.
  co_await service->LoadMyLikes();
  if (DetailShows(item.Id)) RefreshRateLabels(item);
}

std::string UgcHubScreen::DetailMeta(const UgcItem& item) const {
  const auto service = UgcService::Instance;
  // The status belongs to the player's own uploads. On the other tabs it stays empty and is passed
  // as no value, so the line has no status part.
  const std::string status = _tab == HubTab::MyUploads ? StatusLabel(item) : std::string();
  return DetailMetaLine(item.AuthorLabel(), service ? service->DownloadsOf(item) : 0,
                        status.empty() ? std::nullopt : std::optional<std::string_view>(status));
}

void UgcHubScreen::RefreshRateLabels(const UgcItem& item) {
  const auto service = UgcService::Instance;
  const bool liked = service && service->IsLikedByMe(item);
  const long long likes = service ? service->LikesOf(item) : 0;
  detailRateUpButton->SetLabel(UIStrings::FormatValues(liked ? "Hub-Liked" : "Hub-Likes", {FormatCount(likes)}));
  if (const auto face = detailRateUpButton->GetComponent<UiImage>()) face->color = liked ? ACTIVE_BG : BUTTON_BG;
  detailRateUpLabel->color = liked ? ACTIVE_TEXT : Color::WHITE;
}

// Chooses among four labels: an installed item offers an update if there is one and removal
// otherwise, while an item not installed offers a get, worded differently when this game cannot
// read it. Without a service the button stays visible but cannot be pressed.
void UgcHubScreen::RefreshDetailAction(const UgcItem& item, UgcService* service, bool compatible) {
  const bool installed = UgcService::IsGotten(item);
  const bool update = installed && UgcService::IsUpdateAvailable(item);
  if (installed) {
    detailActionButton->SetLabelKey(update ? "Hub-Update" : "Hub-Remove");
  } else {
    detailActionButton->SetLabelKey(compatible ? "Hub-Get" : "Hub-GetNeedsUpdate");
  }
  detailActionButton->interactable = service != nullptr;
  // In the livery hub, a livery known to be the player's own gets no button at all.
  Show(detailActionButton, !(_kind == ContentKind::Livery && service && service->IsKnownOwnLivery(item)));
  // The update flag is captured as it was when the label was set, so a press on a button that read
  // as an update is never taken for a removal.
  _detailAction = [this, item, update] { StartTask(RunDetailAction(item, update)); };
  // The action button may just have appeared or vanished, which changes how many buttons share the
  // row.
  LayoutDetailButtons();
}

Task<> UgcHubScreen::RunDetailAction(UgcItem item, bool updateNoted) {
  // Read before any work, because a successful get changes the answer, and the notice at the end
  // is meant for a get and not for an update.
  const bool isGet = !UgcService::IsGotten(item);
  // Installed and with no update noted when the label was drawn, the press means removal, which
  // waits for a confirmation.
  if (!isGet && !updateNoted) {
    OpenConfirm(RemoveMessage(item), UIStrings::Get("Hub-Remove"), false, false, [this, item] {
      UgcService::RemoveItem(item);
      // This runs when the player confirms, possibly after the detail was closed. The item is
      // removed and the list refilled either way; only the button's redraw needs the overlay.
      if (Visible(detailOverlay)) RefreshDetailAction(item, UgcService::Instance.Get(), IsCompatible(item));
      RefillAfterChange();
    });
    co_return;
  }
  if (isGet && !updateNoted) {
    if (!co_await GetWithGate(item)) co_return;
  } else {
    co_await UpdateGottenItem(item);
  }
  if (!Visible(detailOverlay)) co_return;
  RefreshDetailAction(item, UgcService::Instance.Get(), IsCompatible(item));
  RefillAfterChange();
  if (isGet) NotifyLiveryGotten(item);
}

void UgcHubScreen::RefillAfterChange() {
  // While the player is picking something to upload, the refill is left out. Otherwise the list
  // starts again from the beginning instead of growing.
  if (IsActiveAndEnabled() && !_uploadPickMode) StartFill(/*append=*/false);
}

Task<> UgcHubScreen::ToggleLike(UgcItem item) {
  const auto service = UgcService::Instance;
  if (!service) co_return;
  // Blocked for the length of the request. The wish sent is the opposite of the present state, so
  // a second press in between could ask for the same change again or undo it.
  detailRateUpButton->interactable = false;
  const UgcError error = co_await service->SetLiked(item, !service->IsLikedByMe(item));
  if (detailRateUpButton) detailRateUpButton->interactable = true;
  if (error) {
    ShowNotice(UIStrings::FormatValues("Hub-LikeFailed", {ErrorText(*error)}));
    co_return;
  }
  if (DetailShows(item.Id)) RefreshRateLabels(item);
  // The card is brought up to date even when the detail now shows another item; the labels above
  // are redrawn only for the item still open.
  RefreshCardMeta(item);
}

// --- Getting, updating, removing -----------------------------------------------------------------------------------

Task<bool> UgcHubScreen::GetWithGate(UgcItem item) {
  // Checked before the daily limit, so an unreadable livery gets the message about a newer version
  // even when the limit is used up. Other kinds of item are not stopped here.
  if (UgcService::IsLiveryItem(item) && !IsCompatible(item)) {
    ShowNotice(UIStrings::Get("Hub-NewerLivery"));
    co_return false;
  }
  if (!co_await PassLiveryGetGate(item)) co_return false;
  const auto service = UgcService::Instance;
  if (!service) co_return false;
  if (const UgcError error = co_await service->GetItem(item)) {
    ShowNotice(UIStrings::FormatValues("Hub-DownloadFailed", {ErrorText(*error)}));
    co_return false;
  }
  // Counted after the download has succeeded, so refused and failed attempts take nothing from the
  // day's allowance.
  if (UgcService::IsLiveryItem(item)) UgcService::RecordLiveryGet();
  co_return true;
}

// Only checks the allowance; the callers record the get themselves once it has worked. Items other
// than liveries pass without a limit.
Task<bool> UgcHubScreen::PassLiveryGetGate(UgcItem item) {
  if (!UgcService::IsLiveryItem(item)) co_return true;
  // The limit is the number of gets allowed: if it were 10, the tenth would pass with 9 recorded,
  // and the next would be refused with 10.
  if (UgcService::LiveryGetsToday() >= UgcService::LiveryGetDailyLimit) {
    ShowNotice(UIStrings::FormatValues("Hub-DailyLimit", {std::to_string(UgcService::LiveryGetDailyLimit)}));
    co_return false;
  }
  co_return true;
}

Task<> UgcHubScreen::UpdateGottenItem(UgcItem item) {
  // An update fetches the same kind of file as a get, so a livery this game cannot read is refused as its get is.
  if (UgcService::IsLiveryItem(item) && !IsCompatible(item)) {
    ShowNotice(UIStrings::Get("Hub-NewerLivery"));
    co_return;
  }
  if (!co_await PassLiveryGetGate(item)) co_return;
  const auto service = UgcService::Instance;
  if (!service) co_return;
  if (const UgcError error = co_await service->UpdateItem(item)) {
    ShowNotice(UIStrings::FormatValues("Hub-UpdateFailed", {ErrorText(*error)}));
  } else if (UgcService::IsLiveryItem(item)) {
    UgcService::RecordLiveryGet();  // an update fetches the file again, as a get does
  }
}

Task<> UgcHubScreen::GetFromCard(UgcItem item) {
  // A get that was refused or failed has already shown its notice and changed nothing on the card,
  // so there is no refresh.
  if (!co_await GetWithGate(item)) co_return;
  if (!IsActiveAndEnabled()) co_return;
  Refresh();
  NotifyLiveryGotten(item);
}

Task<> UgcHubScreen::UpdateFromCard(UgcItem item) {
  co_await UpdateGottenItem(item);
  // Unlike a get, an update gives no result back, so the list is refreshed after a failure as
  // well.
  if (IsActiveAndEnabled()) Refresh();
}

std::string UgcHubScreen::RemoveMessage(const UgcItem& item) const {
  return UIStrings::FormatValues(_kind == ContentKind::Livery ? "Hub-RemoveLivery" : "Hub-RemoveItem", {item.Name});
}

void UgcHubScreen::SetupCardAction(FileListRow& card, const UgcItem& item) {
  // Hidden first, so each early return below leaves the card without a button.
  Show(card.actionButton, false);
  if (_tab == HubTab::MyUploads) return;
  const auto service = UgcService::Instance;
  // Must come before the test for a known own livery: a livery that passes both would otherwise
  // return with no button and could not be taken off the hub from its card.
  if (_kind == ContentKind::Livery && service && service->IsOwnUpload(item)) {
    SetupTrashAction(
        card, UIStrings::FormatValues("Hub-TakeOff", {item.Name}), UIStrings::Get("Hub-DeleteMenu"), [this, item] {
          // This opens from the confirmation of the trash button, so deleting for everyone takes
          // two agreements, the second with its buttons swapped.
          OpenConfirm(UIStrings::FormatValues("Hub-DeleteForEveryone", {item.Name}), UIStrings::Get("Hub-YesDelete"),
                      /*withSummary=*/false, /*swapButtons=*/true, [this, item] { StartTask(DeleteUpload(item)); });
        });
    return;
  }
  if (_kind == ContentKind::Livery && service && service->IsKnownOwnLivery(item)) return;
  if (UgcService::IsGotten(item) && UgcService::IsUpdateAvailable(item)) {
    SetupTextAction(card, UIStrings::Get("Hub-Update"), true, [this, item] { StartTask(UpdateFromCard(item)); });
  } else if (UgcService::IsGotten(item)) {
    SetupTrashAction(card, RemoveMessage(item), UIStrings::Get("Hub-Remove"), [this, item] {
      UgcService::RemoveItem(item);
      Refresh();
    });
  } else {
    // The card offers the get without looking at compatibility. For a livery this game cannot
    // read, GetWithGate answers the press with a notice.
    SetupTextAction(card, UIStrings::Get("Hub-Get"), true, [this, item] { StartTask(GetFromCard(item)); });
  }
}

Task<> UgcHubScreen::DeleteUpload(UgcItem item) {
  const auto service = UgcService::Instance;
  if (!service) co_return;
  // Taken before the wait, because the screen can be destroyed while the server answers. It must
  // be tested before any member is used, which is why it stands first in the condition below.
  const Ref<UgcHubScreen> self(this);
  const UgcError error = co_await service->DeleteOwnUpload(item);
  if (!self || !IsActiveAndEnabled()) co_return;
  if (error) co_return ShowNotice(UIStrings::FormatValues("Hub-DeleteFailed", {ErrorText(*error)}));
  Refresh();
}

void UgcHubScreen::SetupTextAction(FileListRow& row, const std::string& label, bool prominent,
                                   std::function<void()> action) {
  if (!row.actionButton) return;
  Show(row.actionButton, true);
  Show(row.actionIcon, false);
  if (row.actionLabel) {
    Show(row.actionLabel, true);
    row.actionLabel->SetText(label);
    row.actionLabel->color = prominent ? Color::WHITE : SUBTLE_ICON;
    auto& button = UiRect::Of(row.actionButton->Node());
    const float wanted = row.actionLabel->PreferredWidth() + ACTION_LABEL_PADDING;
    // The button only ever grows: a label 90 wide wants 106, so a button of 80 is widened to 106
    // and one of 120 keeps its width.
    if (button.Width() < wanted) button.SetWidth(wanted);
  }
  // A label that is not prominent gets a fully transparent face, so just its text is seen.
  if (const auto face = row.actionButton->GetComponent<UiImage>()) face->color = ACTION_BG.WithAlpha(prominent ? 1 : 0);
  OnClick(*row.actionButton, std::move(action));
}

void UgcHubScreen::SetupTrashAction(FileListRow& row, const std::string& confirmation, const std::string& yesLabel,
                                    const std::function<void()>& confirmed) {
  if (!row.actionButton) return;
  Show(row.actionButton, true);
  // Label and icon share one button, so each setup hides the other's part as well as showing its
  // own.
  Show(row.actionLabel, false);
  Show(row.actionIcon, true);
  if (row.actionIcon) row.actionIcon->color = SUBTLE_ICON;
  if (const auto face = row.actionButton->GetComponent<UiImage>()) face->color = ACTION_BG.WithAlpha(0);
  // A press only opens the question; confirmed runs on agreement. The lambda holds copies of the
  // texts and the action, since the parameters are references that end with this call.
  OnClick(*row.actionButton,
          [this, confirmation, yesLabel, confirmed] { OpenConfirm(confirmation, yesLabel, false, false, confirmed); });
}

// --- Layout --------------------------------------------------------------------------------------------------------

void UgcHubScreen::LayoutDetail() {
  auto& box = UiRect::Of(*detailThumb->Node().Parent());
  // Pending layout is settled first, otherwise the width and height read below could be those from
  // before the pane was shown or resized.
  Layout::Flush();
  const float width = box.Width() - 2 * DETAIL_PAD;
  // The picture keeps a 16 to 9 shape, rounded to a whole number with halves going to the even
  // one: a width of 480 gives 270, and 600 gives 337.5 and so 338.
  const float thumbHeight = static_cast<float>(RoundHalfEven(width * 9.0 / 16.0));
  auto& thumb = UiRect::Of(detailThumb->Node());
  thumb.SetAnchors(Anchors::At({0.5f, 1}));
  thumb.SetPivot({0.5f, 1});
  thumb.SetSizeDelta({width, thumbHeight});
  thumb.SetAnchoredPosition({0, -DETAIL_PAD});

  auto& title = UiRect::Of(detailTitle->Node());
  const float titleTop = thumbHeight + DETAIL_TITLE_GAP;
  PlaceStrip(title, titleTop, DETAIL_TITLE_HEIGHT);
  const float metaTop = titleTop + DETAIL_TITLE_HEIGHT;
  PlaceStrip(UiRect::Of(detailMeta->Node()), metaTop, DETAIL_META_HEIGHT);
  const float summaryTop = metaTop + DETAIL_META_HEIGHT + DETAIL_SUMMARY_GAP;
  // The summary takes what is left. With a picture 270 high, the title starts at 300, the meta
  // line at 348 and the summary at 390; a box 700 high leaves it 700 - 390 - 86 = 224. In a box
  // too low for that, the height stops at zero.
  PlaceStrip(UiRect::Of(detailSummary->Node()), summaryTop,
             std::max(0.0f, box.Height() - summaryTop - DETAIL_BUTTON_ZONE));
  LayoutDetailButtons();
}

void UgcHubScreen::LayoutDetailButtons() {
  auto& box = UiRect::Of(*detailThumb->Node().Parent());
  std::vector<Ref<Button>> buttons;
  for (const auto& button : {detailActionButton, detailRateUpButton, detailCloseButton}) {
    // Asks for the button's own flag, not whether it can be seen, because ShowDetail first gets
    // here while the overlay may still be hidden, and then no button would count.
    if (button && button->Node().IsActiveSelf()) buttons.push_back(button);
  }
  const int count = static_cast<int>(buttons.size());
  // The width depends on how many buttons are shown, so the row is worked out anew whenever one
  // appears or goes.
  const float width = DetailButtonWidth(count, box.Width(), _sidePane);
  for (int index = 0; index < count; ++index) {
    auto& rect = UiRect::Of(buttons[index]->Node());
    rect.SetAnchors(Anchors::At({0.5f, 0}));
    rect.SetPivot({0.5f, 0});
    rect.SetSizeDelta({width, DETAIL_BUTTON_HEIGHT});
    rect.SetAnchoredPosition({DetailButtonCentre(index, count, width), DETAIL_PAD});
  }
}

}  // namespace velkor::community
