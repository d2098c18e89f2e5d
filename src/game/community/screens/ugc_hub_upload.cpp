// Uploads from the full hub screen: the pick list of the missions the editor saved on this device, the confirmation
// with its summary and rules, and the upload, which lands the player on their own uploads.

#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/community/screens/ugc_hub_screen.h"
#include "game/community/screens/ugc_hub_widgets.h"
#include "game/community/ugc_service.h"
#include "game/menus/popups/file_list_popup.h"
#include "game/menus/widgets/ui_strings.h"

namespace velkor::community {

using ugc_hub::DestroyAll;
using ugc_hub::Show;

namespace {

// NOLINTBEGIN(readability-identifier-naming)
constexpr int CHIP_FONT_SIZE = 20;
constexpr Color UNCHOSEN_CHIP_TEXT{0.85f, 0.85f, 0.85f, 1};
constexpr float RULES_FONT_SIZE = 20;
constexpr float RULES_BOTTOM = 80;
constexpr float RULES_INSET = 40;
constexpr float RULES_HEIGHT = 56;
// NOLINTEND(readability-identifier-naming)

/// Both rules of a first upload, one to a line.
std::string FirstUploadRules() {
  return UIStrings::Get(UgcHubScreen::PUBLIC_RULE) + "\n" + UIStrings::Get(UgcHubScreen::NSFW_RULE);
}

}  // namespace

// Names come from one comma-separated preference. Empty parts are dropped, so "a,,b" gives "a" and
// "b", and an unset or empty preference gives no names at all.
std::vector<std::string> UgcHubScreen::GetLocalSaveNames() {
  std::vector<std::string> names;
  const std::string joined = Preferences::GetString(SAVE_KEYS_PREFS);  // the parts point into it
  for (const auto part : Split(joined, ',')) {
    if (!part.empty()) names.emplace_back(part);
  }
  return names;
}

// For display only: "convoy.js" becomes "convoy", while "convoy.js.txt" and "convoy.JS" stay as
// they are. The save name itself must keep its ending, because DoUpload looks the script up under
// it.
std::string UgcHubScreen::StripJs(std::string_view name) {
  return std::string(name.ends_with(".js") ? name.substr(0, name.size() - 3) : name);
}

void UgcHubScreen::FillUploadPickList() {
  const auto names = GetLocalSaveNames();
  if (names.empty()) return ShowMessageRow(UIStrings::Get("Hub-NoLocalMissions"));
  ShowMessageRow(UIStrings::Get("Hub-ChooseMission"));
  for (const auto& name : names) {
    const auto row = MakeRow(name, "", /*dim=*/false);
    if (row->thumb) row->thumb->Node().SetActive(false);
    // The name is captured by value, since the list it comes from is gone by the time a button is
    // pressed.
    SetupTextAction(*row, UIStrings::Get("Hub-Upload"), true, [this, name] { StartTask(ShowUploadConfirm(name)); });
  }
}

// Opens the dialog for one save; nothing is sent until its button starts DoUpload. The name is
// taken by value so that the coroutine keeps its own copy across the wait.
Task<> UgcHubScreen::ShowUploadConfirm(std::string saveName) {
  const auto service = UgcService::Instance;
  if (!service) co_return;
  // The screen can be destroyed while the service answers. The reference then tests false, and no
  // member may be touched after that.
  const Ref<UgcHubScreen> self(this);
  const bool signedUp = co_await service->IsSignedUp();
  if (!self) co_return;
  if (!signedUp) co_return ShowNotice(ErrorText(std::string(UgcService::SIGN_UP_TO_UPLOAD)));
  // Cleared before the chips are built, because they all start unchosen. A genre left from an
  // earlier dialog would otherwise be sent without being shown.
  _confirmSelectedGenre.reset();
  // The summary field is read when the button is pressed, not when the dialog opens, so the upload
  // gets what the player typed last.
  OpenConfirm(UIStrings::FormatValues("Hub-UploadQuestion", {StripJs(saveName)}), UIStrings::Get("Hub-Upload"),
              /*withSummary=*/true, /*swapButtons=*/false,
              [this, saveName] { StartTask(DoUpload(saveName, std::string(Trim(confirmSummaryInput->Value())))); });
  BuildConfirmGenreChips();
  ShowUploadRules(FirstUploadRules());
}

// Sends a save as a mission. The script is read only now, so it is the save as it stands at
// confirmation, and a missing or empty one ends the upload before anything is sent.
Task<> UgcHubScreen::DoUpload(std::string saveName, std::string summary) {
  const auto service = UgcService::Instance;
  if (!service) co_return;
  const Ref<UgcHubScreen> self(this);
  std::string script = Preferences::GetString(saveName);
  if (script.empty()) co_return ShowMessageRow(UIStrings::FormatValues("Hub-SaveMissing", {saveName}));
  ShowMessageRow(UIStrings::FormatValues("Hub-Uploading", {StripJs(saveName)}));
  // The summary arrives trimmed, so one made of blanks only also gets the default.
  if (summary.empty()) summary = std::string(UgcService::DEFAULT_MISSION_SUMMARY);
  // With no genre chosen the tags stay unset instead of becoming an empty list; otherwise the list
  // holds exactly one genre.
  std::optional<std::vector<std::string>> tags;
  if (_confirmSelectedGenre) tags = std::vector{*_confirmSelectedGenre};
  const auto result = co_await service->UploadMission(saveName, std::move(script), std::move(summary), std::move(tags));
  // The upload has already run by this point. If the screen is gone or disabled, its outcome is
  // simply not shown.
  if (!self || !IsActiveAndEnabled()) co_return;
  if (result.error) co_return ShowMessageRow(UIStrings::FormatValues("Hub-UploadFailed", {ErrorText(*result.error)}));
  // Pick mode and tab are set before Refresh, so that it works from the new state. The notice
  // comes last, once the list has been asked to reload.
  _uploadPickMode = false;
  _tab = HubTab::MyUploads;
  Refresh();
  ShowNotice(UIStrings::Get("Hub-Uploaded"));
}

// Rebuilds the chips from the current genres. Old ones are destroyed first, so opening the dialog
// again doesn't double them, and the bar is hidden when there are no genres to offer.
void UgcHubScreen::BuildConfirmGenreChips() {
  DestroyAll(_confirmChipRows);
  Show(confirmChipBar, !_genreOptions.empty());
  for (const std::string& genre : _genreOptions) {
    const auto chip = MakeBarItem(*confirmChipBar, genre, /*active=*/false, CHIP_FONT_SIZE);
    _confirmChipRows.push_back(Ref(chip->Node()));
    OnClick(*chip->button, [this, genre] {
      // A click toggles: pressing the chosen genre clears the choice, pressing another replaces
      // it, so at most one is ever set.
      _confirmSelectedGenre = _confirmSelectedGenre == genre ? std::nullopt : std::optional(genre);
      // Every chip is recoloured, since one click can change two of them: the one chosen and the
      // one given up. References whose object is gone are skipped.
      for (const auto& object : _confirmChipRows) {
        const auto each = object ? object->GetComponent<FileListRow>() : Ref<FileListRow>();
        if (!each) continue;
        // Chips are told apart by their label, so the label has to show the genre's text unchanged
        // for the highlight to match.
        const bool chosen = _confirmSelectedGenre && each->label->GetText() == *_confirmSelectedGenre;
        if (each->bg) each->bg->color = chosen ? ACTIVE_BG : INACTIVE_CHIP_BG;
        each->label->color = chosen ? ACTIVE_TEXT : UNCHOSEN_CHIP_TEXT;
      }
    });
  }
}

// The rules text is made on the first call by cloning the dialog's message text beside it. Later
// calls keep that control and change only its words.
void UgcHubScreen::ShowUploadRules(std::string_view text) {
  if (!_uploadRulesText) {
    const auto box = confirmMessageText->Node().Parent();
    _uploadRulesText = Instantiate(confirmMessageText, box);
    _uploadRulesText->Node().SetName("UploadRules");
    _uploadRulesText->style.size = RULES_FONT_SIZE;
    _uploadRulesText->color = META_TEXT;
    auto& rect = UiRect::Of(_uploadRulesText->Node());
    // Both anchors lie at height 0 and span the parent's width, so the text follows the dialog's
    // width: 20 in from each side (half of RULES_INSET) and from 80 up to 136.
    rect.SetAnchors({{0, 0}, {1, 0}});
    rect.SetPivot({0.5f, 0});
    rect.SetOffsets({RULES_INSET / 2, RULES_BOTTOM}, {-RULES_INSET / 2, RULES_BOTTOM + RULES_HEIGHT});
  }
  _uploadRulesText->SetText(text);
  Show(_uploadRulesText, true);
}

// --- A livery's upload through the dialog ---------------------------------------------------------------------------

void UgcHubScreen::SetUploadPreview(const std::string& bytes) {
  // The former preview goes first, so bytes that don't decode leave no picture instead of the
  // previous livery's.
  ClearUploadPreview();
  auto image = Image::Decode(bytes);
  if (!image) return;
  _uploadPreviewTexture = Texture::Create(std::move(*image));
  // The image control is cloned from the detail view's thumbnail once and reused; only its texture
  // changes from one upload to the next.
  if (!_confirmPreview) {
    _confirmPreview = Instantiate(detailThumb, confirmMessageText->Node().Parent());
    _confirmPreview->Node().SetName("Preview");
  }
  _confirmPreview->texture = _uploadPreviewTexture;
  // The clone brings the thumbnail's tint with it; white shows the texture in its own colours.
  _confirmPreview->color = Color::WHITE;
}

// The screen owns the preview texture and must destroy it itself. Both references are dropped as
// well, so the control, which is kept, doesn't go on pointing at a destroyed texture. A second
// call finds nothing to do.
void UgcHubScreen::ClearUploadPreview() {
  if (_uploadPreviewTexture) Destroy(_uploadPreviewTexture);
  _uploadPreviewTexture = {};
  if (_confirmPreview) _confirmPreview->texture = {};
}

// Checks sign-in and looks for an earlier upload of this livery, then asks either to publish it or
// to update that upload. DoUploadLivery does the sending once the player confirms.
Task<> UgcHubScreen::PrepareLiveryUpload(CurrentLivery current, std::string logo) {
  // Each run takes a new number and compares it after every wait. If this run holds 4 and a later
  // one has raised the counter to 5, this one stops silently and leaves the dialog to the newer
  // run.
  const int seq = ++_dialogSeq;
  const Ref<UgcHubScreen> self(this);
  ShowDialogBusy(UIStrings::Get("Hub-Checking"), /*cancellable=*/true);
  const auto service = UgcService::Instance;
  if (!service) co_return ShowNotice(UIStrings::Get("Hub-NotAvailable"));
  co_await service->EnsureInitialized();
  if (!self || seq != _dialogSeq || !service) co_return;
  const bool signedUp = co_await service->IsSignedUp();
  // The service is tested again as well, because it is called once more below. The check after the
  // last call leaves it out.
  if (!self || seq != _dialogSeq || !service) co_return;
  if (!signedUp) co_return ShowNotice(ErrorText(std::string(UgcService::SIGN_UP_TO_UPLOAD)));
  const std::string vehicleId = _livery ? _livery->vehicleID : std::string();
  const auto found = co_await service->FindOwnLivery(current.name, vehicleId);
  if (!self || seq != _dialogSeq) co_return;
  if (found.error) co_return ShowNotice(UIStrings::FormatValues("Hub-UploadFailed", {ErrorText(*found.error)}));

  const std::optional<UgcItem>& earlier = found.value;
  // A value that is not a country counts as none, so it compares equal to an earlier upload that
  // has no country property.
  const std::string chosen = IsCountry(current.country) ? current.country : std::string();
  if (earlier) {
    const std::string published = UgcService::LiveryCountryOf(*earlier);
    // An update may not move a livery to another country: published without one and now carrying
    // one, or the reverse, is refused with a notice that names the published state.
    if (published != chosen) {
      co_return ShowNotice(IsCountry(published)
                               ? UIStrings::FormatValues("Hub-PublishedUnder", {current.name, CountryLabel(published)})
                               : UIStrings::FormatValues("Hub-PublishedWithout", {current.name}));
    }
  }
  // Everything is captured by value, including a copy of the earlier item, because this coroutine
  // and its search result have ended by the time the player answers.
  auto yes = [this, current, earlier, logo] {
    StartTask(DoUploadLivery(current, std::string(Trim(confirmSummaryInput->Value())), earlier, logo));
  };
  if (earlier) {
    const std::string question =
        IsCountry(chosen) ? UIStrings::FormatValues("Hub-UpdateLiveryIn", {current.name, CountryLabel(chosen)})
                          : UIStrings::FormatValues("Hub-UpdateLivery", {current.name});
    OpenConfirm(question, UIStrings::Get("Hub-Update"), /*withSummary=*/true, /*swapButtons=*/false, std::move(yes));
    // Starts from the published summary, so confirming without an edit keeps it. Unlike a
    // mission's, a summary that is left empty is passed on empty.
    confirmSummaryInput->SetValue(earlier->Summary, Notify::No);
    ShowUploadRules(UIStrings::Get(NSFW_RULE));
  } else {
    const std::string vehicleName = _livery ? _livery->vehicleName : std::string();
    const std::string question =
        IsCountry(chosen)
            ? UIStrings::FormatValues("Hub-UploadLiveryIn", {current.name, CountryLabel(chosen), vehicleName})
            : UIStrings::FormatValues("Hub-UploadLivery", {current.name, vehicleName});
    OpenConfirm(question, UIStrings::Get("Hub-Upload"), /*withSummary=*/true, /*swapButtons=*/false, std::move(yes));
    ShowUploadRules(FirstUploadRules());
  }
}

Task<> UgcHubScreen::DoUploadLivery(CurrentLivery current, std::string summary, std::optional<UgcItem> existing,
                                    std::string logo) {
  // A fresh number also retires any PrepareLiveryUpload still waiting, which would otherwise
  // replace the busy dialog with its own question.
  const int seq = ++_dialogSeq;
  const Ref<UgcHubScreen> self(this);
  ShowDialogBusy(UIStrings::FormatValues("Hub-Uploading", {current.name}), /*cancellable=*/false);
  const auto service = UgcService::Instance;
  if (!service || !_livery) co_return ShowNotice(UIStrings::Get("Hub-NotAvailable"));
  const std::string country = IsCountry(current.country) ? current.country : std::string();
  // Noted now, because the existing item is moved into the upload call below and can't be asked
  // afterwards which message fits.
  const bool update = existing.has_value();
  // The file is made here, as it is sent, so that it carries the author's name and tag as they are now.
  const auto packed = Liveries::Get().PackSharedFile({.vehicleID = _livery->vehicleID,
                                                      .vehicleName = _livery->vehicleName,
                                                      .name = current.name,
                                                      .author = UgcService::CurrentUsername().value_or(""),
                                                      .authorEntityId = service->MyTag(),
                                                      .country = country,
                                                      .livery = current.livery});
  if (!packed) co_return ShowNotice(UIStrings::Get("Hub-CannotShare"));
  std::optional<std::string> picture;
  // An empty logo means no picture, which is passed as unset and not as an empty one.
  if (!logo.empty()) picture = std::move(logo);
  const auto result = co_await service->UploadLivery(current.name, _livery->vehicleID, _livery->vehicleName,
                                                     packed->file, packed->contentHash, std::move(summary),
                                                     std::move(picture), country, std::move(existing));
  if (!self || seq != _dialogSeq || !IsActiveAndEnabled()) co_return;
  if (result.error) co_return ShowNotice(UIStrings::FormatValues("Hub-UploadFailed", {ErrorText(*result.error)}));
  ShowNotice(UIStrings::Get(update ? "Hub-UpdatedPublic" : "Hub-Uploaded"));
}

}  // namespace velkor::community
